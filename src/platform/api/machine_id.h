#pragma once

#include <QString>

class AppDatabase;
class CredentialStore;

// The id of this installation for the cloud service: a UUID version 4 made once per user
// account and kept in the credential store under machine_id. When no keyring answers, the id
// lives in the business file's preferences instead (the file is encrypted; said once in the
// log), and without an open business in memory for the run; a keyring that answers later is
// given the same id and used from then on. Never throws for a missing keyring.
QString getOrCreateMachineId(CredentialStore& credentials, AppDatabase* business = nullptr);

// The preference of a business file that holds the installation id without a keyring.
inline constexpr char kMachineIdPreference[] = "machine_id";
