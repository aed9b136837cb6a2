#pragma once

#include "database/schema_tables.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;

// The business phone lives in the "phone" row of pos_settings; with several such rows the
// one with the lowest id counts, for reading and for saving.
std::optional<PosSetting> businessPhoneRow(AppDatabase& db);

// On file when the row exists and its value is not blank.
bool phoneIsOnFile(const std::optional<PosSetting>& row);

// Writes the E.164 number to the phone row (inserting it when there is none) and queues the
// change for the cloud, both in one transaction: a failed queueing leaves no phone behind.
// It does not ask for a push.
void saveBusinessPhone(AppDatabase& db, const QString& e164, const QString& tenantId);

// The phone row, now and after every write to pos_settings; onError gets a failed read.
std::shared_ptr<LiveQuery> watchBusinessPhone(AppDatabase& db, std::function<void(std::optional<PosSetting>)> onRow,
                                              std::function<void(std::exception_ptr)> onError);
