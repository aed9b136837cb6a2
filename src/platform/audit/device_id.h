#pragma once

#include <QString>

class AppDatabase;

// This computer's id for the open business, kept in the business preference "device_id" and
// made on first use: audit entries, sign-in records and the sync worker's requests carry it.
// Two first calls give one id, also from two connections: the id is written only where none
// is stored yet, and read back. Database errors reach the caller.
QString getOrCreateDeviceId(AppDatabase& db);
