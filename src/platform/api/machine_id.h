#pragma once

#include <QString>

class CredentialStore;

// The id of this installation for the cloud service: a UUID version 4 made once per user
// account and kept in the credential store under machine_id. Throws std::runtime_error when
// a new id cannot be stored, so no request goes out with an id that will not last.
QString getOrCreateMachineId(CredentialStore& credentials);
