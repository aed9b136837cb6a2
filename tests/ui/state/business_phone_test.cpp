/*
 * Follows the business phone number from the entry card to the database and back.
 * BusinessPhoneGateState checks the typed text and turns it into international form,
 * saveBusinessPhone writes the settings row together with a sync record, and watchBusinessPhone
 * reports the row again so that the gate opens. The database tests share a fixture that adds phone
 * rows directly, which lets them set up duplicate and blank rows that the save path would not
 * produce.
 */
#include "platform/business_files/business_phone.h"
#include "support/business_file.h"
#include "ui/state/business_phone_gate_state.h"

#include <gtest/gtest.h>

namespace {

// Returns a reference into kPhoneCountries, not a copy. An unknown code throws, so a mistyped one
// fails the test at once.
const PhoneCountry& countryOf(const char* iso)
{
    for (const PhoneCountry& c : kPhoneCountries) {
        if (c.iso == QLatin1String(iso))
            return c;
    }
    throw std::logic_error("no such country");
}

class BusinessPhoneTest : public BusinessFileTest {
protected:
    // Inserts a row without going through saveBusinessPhone, so no sync record is queued. A
    // nullopt value stores a null setting, which differs from an empty text.
    void addPhoneRow(const QString& id, std::optional<QString> value, const char* tenant = "t-old")
    {
        PosSettingsCompanion row = PosSettingsCompanion::insert(id, tenant, QStringLiteral("phone"));
        row.settingValue = std::move(value);
        db().posSettings().insert(row);
    }
};

TEST_F(BusinessPhoneTest, SavingANewPhoneWritesTheRowAndQueuesItsUpdate)
{
    saveBusinessPhone(db(), QStringLiteral("+93791234567"), QStringLiteral("tenant-1"));

    const auto row = businessPhoneRow(db());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->tenantId, "tenant-1");
    EXPECT_EQ(row->settingValue, QStringLiteral("+93791234567"));
    EXPECT_EQ(row->id.size(), 36);

    const auto records = db().syncRecords().select();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].operation, "update") << "also for a row just inserted";
    EXPECT_EQ(records[0].entityTable, "pos_settings");
    EXPECT_EQ(records[0].recordId, row->id);
    EXPECT_EQ(records[0].tenantId, "tenant-1");
    // The payload holds the id, key and value but no tenant; the tenant travels in the record's
    // own field. The comparison is on exact text, so key order and spacing count too.
    EXPECT_EQ(records[0].payload,
              QStringLiteral("{\"id\":\"%1\",\"setting_key\":\"phone\",\"setting_value\":\"+93791234567\"}").arg(row->id));
}

TEST_F(BusinessPhoneTest, TheLowestIdDecidesAndIsTheOneUpdated)
{
    // The higher id goes in first, so a lookup that went by insertion order would pick b-row and
    // fail.
    addPhoneRow(QStringLiteral("b-row"), QStringLiteral("+93700000000"));
    addPhoneRow(QStringLiteral("a-row"), QStringLiteral("  "));
    EXPECT_FALSE(phoneIsOnFile(businessPhoneRow(db()))) << "the blank a-row counts, not b-row";

    // Only a-row may change. It keeps its tenant t-old although tenant-2 is passed in, which shows
    // that the tenant argument is used for new rows only.
    saveBusinessPhone(db(), QStringLiteral("+923001234567"), QStringLiteral("tenant-2"));
    const auto a = db().posSettings().findByKey(QStringLiteral("a-row"));
    const auto b = db().posSettings().findByKey(QStringLiteral("b-row"));
    EXPECT_EQ(a->settingValue, QStringLiteral("+923001234567"));
    EXPECT_EQ(a->tenantId, "t-old") << "other columns stay";
    EXPECT_EQ(b->settingValue, QStringLiteral("+93700000000"));
    EXPECT_EQ(db().posSettings().count(), 2);
    EXPECT_EQ(db().syncRecords().select().front().recordId, "a-row");
}

TEST_F(BusinessPhoneTest, AFailedQueueingLeavesNoPhoneBehind)
{
    // With the table gone, queueing the sync record fails. The settings row must vanish with it,
    // so both writes have to share one transaction; otherwise a phone would be on file locally
    // that was never queued.
    db().dropTable(QStringLiteral("sync_records"));
    EXPECT_THROW(saveBusinessPhone(db(), QStringLiteral("+93791234567"), QStringLiteral("t")), DatabaseException);
    EXPECT_FALSE(businessPhoneRow(db()));
}

TEST_F(BusinessPhoneTest, WhatCountsAsAPhoneOnFile)
{
    const struct {
        const char* name;
        std::optional<QString> value;
        bool onFile;
    } cases[] = {
        {"a null value", std::nullopt, false},
        {"an empty value", QString(), false},
        {"only spaces", QStringLiteral("   "), false},
        {"a number", QStringLiteral("+93791234567"), true},
    };
    EXPECT_FALSE(phoneIsOnFile(std::nullopt)) << "no row";
    for (const auto& c : cases) {
        PosSetting row;
        row.settingValue = c.value;
        EXPECT_EQ(phoneIsOnFile(row), c.onFile) << c.name;
        // The gate state must judge a value just as phoneIsOnFile does, blank texts included, or
        // the card would show while a phone is on file or the other way round.
        BusinessPhoneGateState state;
        state.setPhoneValue(c.value);
        EXPECT_EQ(state.gated(), !c.onFile) << c.name;
    }
}

TEST_F(BusinessPhoneTest, TheLiveQueryAnswersAgainOnceThePhoneIsSaved)
{
    BusinessPhoneGateState state;
    EXPECT_FALSE(state.gated()) << "before the first answer the content shows";
    int answers = 0;
    // The first answer arrives before this call returns, which is why answers is already 1 right
    // after it. Both callbacks capture locals by reference; answers and state are declared before
    // live and so are destroyed after it.
    auto live = watchBusinessPhone(
        db(),
        [&](const std::optional<PosSetting>& row) {
            ++answers;
            state.setPhoneValue(row ? row->settingValue : std::nullopt);
        },
        [&](std::exception_ptr) { state.setQueryFailed(); });
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(state.gated());

    // The leading 0 of the national form is dropped and the country prefix added: 0791234567
    // becomes +93791234567.
    state.setText(QStringLiteral("0791234567"));
    const auto e164 = state.beginSave();
    ASSERT_EQ(e164, QStringLiteral("+93791234567"));
    // The second answer is delivered within this call, with no event loop in between. The tenant
    // is empty here because the gate looks only at the value.
    saveBusinessPhone(db(), *e164, QString());
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(state.gated());
    EXPECT_TRUE(state.saving()) << "saving stays set; the card goes with the gate";
}

TEST(BusinessPhoneGateState, ChecksTheNumberAndKeepsTheCardsState)
{
    BusinessPhoneGateState state;
    EXPECT_EQ(state.country().iso, "AF");
    EXPECT_EQ(state.hint(), "791234567");

    const struct {
        const char* typed;
        std::optional<QString> errorKey;
    } cases[] = {{"", QStringLiteral("phoneRequired")}, {"12345", QStringLiteral("phoneAfLength")}, {"0791234567", std::nullopt}};
    // A fresh state per case keeps an earlier error or a running save from leaking in. beginSave
    // either returns a number and sets saving, or sets an error key and leaves saving off.
    for (const auto& c : cases) {
        BusinessPhoneGateState s;
        s.setText(QString::fromLatin1(c.typed));
        const auto e164 = s.beginSave();
        EXPECT_EQ(s.errorKey(), c.errorKey) << c.typed;
        EXPECT_EQ(e164.has_value(), !c.errorKey) << c.typed;
        EXPECT_EQ(s.saving(), !c.errorKey) << c.typed;
    }

    state.setText(QStringLiteral("12345"));
    EXPECT_FALSE(state.beginSave());
    EXPECT_TRUE(state.errorText().contains(QStringLiteral("791234567"))) << state.errorText().toStdString();
    state.setText(QStringLiteral("123456"));
    EXPECT_FALSE(state.errorKey()) << "typing again removes the message";

    // The text is still 123456, so this second refusal puts back an error for the country change
    // to clear.
    EXPECT_FALSE(state.beginSave());
    state.chooseCountry(countryOf("PK"));
    EXPECT_FALSE(state.errorKey()) << "another country clears the error";
    EXPECT_EQ(state.hint(), "3001234567");

    state.setText(QStringLiteral("03001234567"));
    EXPECT_EQ(state.beginSave(), QStringLiteral("+923001234567"));
    // While a save runs, the country choice is ignored, so the card cannot come to disagree with
    // the number being written.
    state.chooseCountry(countryOf("AF"));
    EXPECT_EQ(state.country().iso, "PK") << "no country change while saving";
    EXPECT_FALSE(state.beginSave()) << "no second save while one runs";
    // A failed save unlocks the card and keeps the typed text, so the user can try again without
    // retyping.
    state.saveFailed();
    EXPECT_FALSE(state.saving());
    EXPECT_EQ(state.text(), "03001234567");
}

} // namespace
