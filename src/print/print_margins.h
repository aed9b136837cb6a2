#pragma once

#include "database/pos_settings_store.h"

#include "base/page_format.h"

#include <QString>

#include <optional>

class AppDatabase;

// Left and right print margins in millimetres laid over a page format's own; unset keeps it.
struct PrintMargins {
    std::optional<double> left;
    std::optional<double> right;

    static constexpr double kMaxMm = 25;

    // Trimmed number; empty, invalid or negative is unset, above 25 is 25.
    static std::optional<double> parse(const QString& text);
    bool isEmpty() const { return !left && !right; }
    // The set sides replace the format's left and right margins, together at most two thirds
    // of the page width so that something is always printable.
    PageFormat applyTo(const PageFormat& format) const;

    bool operator==(const PrintMargins&) const = default;
};

PrintMargins loadPrintMargins(AppDatabase& db);
// Local to this computer: not queued for the cloud.
void savePrintMargins(AppDatabase& db, const PrintMargins& margins, const QString& tenantId);

// The whole percent, or none for automatic; stays on this computer.
void saveReceiptScale(AppDatabase& db, std::optional<int> percent);
bool loadShowDecimalsSetting(AppDatabase& db);
