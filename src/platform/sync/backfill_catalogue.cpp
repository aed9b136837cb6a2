#include "platform/sync/backfill_catalogue.h"

#include <stdexcept>

namespace {

// The entries come from the table descriptions' backfill: lines; two tables add what their
// columns cannot say.
std::vector<PayloadSpec> build()
{
    std::vector<PayloadSpec> specs = generatedBackfillSpecs();
    for (PayloadSpec& spec : specs) {
        if (spec.id == QLatin1StringView("account_groups"))
            spec.shape = PayloadShape::GroupNames;
        else if (spec.id == QLatin1StringView("journal_entries"))
            spec.shape = PayloadShape::JournalEntry;
    }
    return specs;
}

} // namespace

const std::vector<PayloadSpec>& backfillCatalogue()
{
    static const std::vector<PayloadSpec> catalogue = build();
    return catalogue;
}

const PayloadSpec& payloadSpec(const QString& id)
{
    for (const PayloadSpec& spec : backfillCatalogue())
        if (spec.id == id)
            return spec;
    throw std::out_of_range("no backfill payload for " + id.toStdString());
}
