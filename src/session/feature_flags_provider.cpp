/*
 * Loads the settings rows into one map and derives the switches, the custom field labels and the
 * field count from it. Reading the map also places a live query on pos_settings; a later write
 * invalidates the map, and the providers that depend on it follow. That watch is created by the
 * first read, and a read that finds another database replaces it.
 */
#include "session/feature_flags_provider.h"

#include "database/app_database.h"
#include "session/app_state.h"

#include <memory>

namespace {

// The live query that drops the rows when the settings change, for the database it watches.
struct FlagWatch {
    // A weak pointer, so that watching for changes does not keep a closed business's database
    // alive.
    std::weak_ptr<AppDatabase> database;
    std::shared_ptr<LiveQuery> query;
};

FlagWatch& flagWatch()
{
    static FlagWatch watch;
    return watch;
}

FeatureFlagMap readFlags()
{
    std::shared_ptr<AppDatabase> db;
    try {
        db = dbProvider().get();
    } catch (const std::exception&) {
        // With no business open the old watch is dropped as well, so the next database read gets a
        // fresh one.
        flagWatch() = {};
        return {};
    }
    FlagWatch& watch = flagWatch();
    // Repeated reads of the same database keep their watch. An expired pointer locks to null and
    // so counts as a different database.
    if (watch.database.lock() != db) {
        watch.database = db;
        // The callback's first call is ignored, because the rows are loaded below anyway and
        // invalidating them would only repeat the read. The flag is shared so that copies of the
        // callback see the same one.
        auto first = std::make_shared<bool>(true);
        watch.query = db->addLiveQuery({QStringLiteral("pos_settings")}, [first] {
            if (*first) {
                *first = false;
                return;
            }
            featureFlagRowsProvider().invalidate();
        });
    }
    return loadFeatureFlagRows(*db);
}

// Creates the provider on the first call and keeps it in the caller's static slot. It is never
// deleted, so the returned reference stays valid.
Provider<bool>& flagProvider(Provider<bool>*& slot, bool (*rule)(const FeatureFlagMap&, const QString&), const char* key)
{
    if (!slot) {
        const QString name = QString::fromLatin1(key);
        slot = new Provider<bool>([rule, name] { return rule(featureFlagRowsProvider().get(), name); });
        slot->dependsOn(featureFlagRowsProvider());
    }
    return *slot;
}

} // namespace

// Depends on the database provider too, so opening another business drops the rows even when no
// setting was written.
Provider<FeatureFlagMap>& featureFlagRowsProvider()
{
    static Provider<FeatureFlagMap>* provider = [] {
        auto* p = new Provider<FeatureFlagMap>(readFlags);
        p->dependsOn(dbProvider());
        return p;
    }();
    return *provider;
}

// Each expansion defines one function with a slot of its own; sharing a slot would make every
// switch return the first provider created.
#define KV_FLAG_PROVIDER(name, rule, key)                                                                                        \
    Provider<bool>& name()                                                                                                       \
    {                                                                                                                            \
        static Provider<bool>* slot = nullptr;                                                                                   \
        return flagProvider(slot, rule, key);                                                                                    \
    }

// Category is the one switch judged by settingIsNotOff; the other seven use settingIsOn.
KV_FLAG_PROVIDER(useImeiProvider, settingIsOn, "use_imei")
KV_FLAG_PROVIDER(useBatchProvider, settingIsOn, "use_batch")
KV_FLAG_PROVIDER(useExpiryProvider, settingIsOn, "use_expiry")
KV_FLAG_PROVIDER(showCategoryProvider, settingIsNotOff, "show_category")
KV_FLAG_PROVIDER(showBrandProvider, settingIsOn, "show_brand")
KV_FLAG_PROVIDER(showManufacturerProvider, settingIsOn, "show_manufacturer")
KV_FLAG_PROVIDER(showGenericNameProvider, settingIsOn, "show_generic_name")
KV_FLAG_PROVIDER(showTaxProvider, settingIsOn, "invoice_show_tax")

#undef KV_FLAG_PROVIDER

QStringList customFieldLabelsOf(const FeatureFlagMap& flags)
{
    QStringList labels;
    // Reads custom_field1_label to custom_field3_label and yields three entries whatever is
    // stored. With " Colour ", a blank and a missing row the result is "Colour", "Custom Field 2",
    // "Custom Field 3".
    for (int i = 1; i <= 3; ++i) {
        const QString stored = flags.value(QStringLiteral("custom_field%1_label").arg(i)).trimmed();
        labels << (stored.isEmpty() ? QStringLiteral("Custom Field %1").arg(i) : stored);
    }
    return labels;
}

int miscCustomFieldsCountOf(const FeatureFlagMap& flags)
{
    bool ok = false;
    // A missing row reads as "0". Text that is not a whole number, such as "2.5" or "abc", clears
    // ok and also gives 0, while "3" gives 3.
    const int count = flags.value(QStringLiteral("misc_custom_fields_count"), QStringLiteral("0")).toInt(&ok);
    return ok ? count : 0;
}

Provider<QStringList>& customFieldLabelsProvider()
{
    static Provider<QStringList>* provider = [] {
        auto* p = new Provider<QStringList>([] { return customFieldLabelsOf(featureFlagRowsProvider().get()); });
        p->dependsOn(featureFlagRowsProvider());
        return p;
    }();
    return *provider;
}

Provider<int>& miscCustomFieldsCountProvider()
{
    static Provider<int>* provider = [] {
        auto* p = new Provider<int>([] { return miscCustomFieldsCountOf(featureFlagRowsProvider().get()); });
        p->dependsOn(featureFlagRowsProvider());
        return p;
    }();
    return *provider;
}
