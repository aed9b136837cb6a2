#pragma once

class AppDatabase;

// Start-up repairs of the settings table. Both are harmless when repeated, and both queue
// what they change so other devices drop the same rows.

// Moves every legacy "business_address" value to "address" (unless "address" already
// holds one) and deletes the legacy rows.
void repairLegacyBusinessAddressKey(AppDatabase& db);

// Leaves one row per key (exact text, any tenant): the one with the smallest id, filled
// from the first later row with a value when its own is blank. Answers the rows deleted.
int repairDuplicatePosSettings(AppDatabase& db);
