/*
 * Keeps one tenant's asset categories and asset register, and finds or makes the three chart
 * accounts that go with them. A save runs its input through a check function, fills a companion
 * row through a write function, stores it and then queues it for sync, the write and the queueing
 * in one transaction. Queueing reads the row back from its table, so it has to come after the
 * write. Deleting only sets a mark on the row. Lists and clash tests pass over marked rows, while
 * look-ups by id still find them.
 */
#include "domain/assets/fixed_asset_service.h"

#include "database/app_database.h"
#include "database/document_number_indexes.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/journal_posting.h"
#include "domain/assets/asset_exceptions.h"
#include "domain/assets/asset_rules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString categoriesTable = QStringLiteral("fixed_asset_categories");
const QString assetsTable = QStringLiteral("fixed_assets");

// A missing text and one of blanks both come out absent, so an optional column holds real text or
// nothing: "  SN 7 " is kept as "SN 7", "   " as no value.
std::optional<QString> trimmedOrAbsent(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

// Goes through whole seconds, so the clock's milliseconds are dropped: 10:15:30.842 becomes
// 10:15:30.000.
QDateTime stampNow()
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}

// Code and name in the one spelling that is both compared and stored: trimmed, the code in
// capitals. Handing this pair on keeps the clash test and the write from working on different
// texts.
struct CheckedCategory {
    QString code;
    QString name;
};

// In the order the form reads; the first misfit is the one reported. A method the stored row
// already has (a value older files or other devices hold) is kept as it is; only a new choice
// must be one of the three.
CheckedCategory checkedCategory(const AssetCategoryInput& input, const std::optional<QString>& storedMethod = std::nullopt)
{
    const QString name = input.nameEn.trimmed();
    const QString code = input.code.trimmed().toUpper();
    const QString& method = input.depreciationMethod;
    if (name.isEmpty())
        throw AssetCategoryValidationException(QStringLiteral("nameRequired"));
    if (code.isEmpty())
        throw AssetCategoryValidationException(QStringLiteral("assetCategoryCodeRequired"));
    // Without a stored method the last comparison is true for every text, as a QString never
    // equals an empty optional, so a new category is held to the three known methods.
    if (method != CategoryDepreciationMethod::straightLine && method != CategoryDepreciationMethod::decliningBalance
        && method != CategoryDepreciationMethod::none && method != storedMethod)
        throw AssetCategoryValidationException(QStringLiteral("assetMethodInvalid"));
    // Life runs from 1 to 1200 months, a hundred years. With the method none it is not looked at,
    // and whatever the form holds is stored.
    if (method != CategoryDepreciationMethod::none && (input.usefulLifeMonths < 1 || input.usefulLifeMonths > 1200))
        throw AssetCategoryValidationException(QStringLiteral("assetUsefulLifeInvalid"));
    // Zero is allowed, 100 is not. The isfinite test is needed because NaN makes both range
    // comparisons false and would slip past them.
    if (!std::isfinite(input.salvagePercent) || input.salvagePercent < 0.0 || input.salvagePercent >= 100.0)
        throw AssetCategoryValidationException(QStringLiteral("assetSalvageInvalid"));
    // A factor that is no number cannot be stored whatever the method.
    if (!std::isfinite(input.decliningFactor)
        || (method == CategoryDepreciationMethod::decliningBalance && (input.decliningFactor < 1.0 || input.decliningFactor > 4.0)))
        throw AssetCategoryValidationException(QStringLiteral("assetDecliningFactorInvalid"));
    // Both members are QString, so a swap would compile unnoticed: the order must follow the
    // struct, code first.
    return {code, name};
}

// Throws on the first misfit and touches no data, so it can run before a transaction or inside
// one. Life is ranged for straight line only and the rate for written down value only. Unlike a
// category, an asset gets no allowance for another method its row may already hold.
void checkAsset(const FixedAssetInput& input)
{
    const QString& method = input.depreciationMethod;
    if (input.name.trimmed().isEmpty())
        throw FixedAssetValidationException(QStringLiteral("nameRequired"));
    if (!input.categoryId || input.categoryId->isEmpty())
        throw FixedAssetValidationException(QStringLiteral("assetCategoryRequired"));
    if (method != AssetDepreciationMethod::straightLine && method != AssetDepreciationMethod::writtenDownValue
        && method != AssetDepreciationMethod::none)
        throw FixedAssetValidationException(QStringLiteral("assetMethodInvalid"));
    if (!std::isfinite(input.originalCost) || input.originalCost < 0.0)
        throw FixedAssetValidationException(QStringLiteral("assetCostInvalid"));
    // The comparison with the cost is left out when the cost is 0, as even a salvage of 0 would
    // fail it (0 >= 0). With a cost of 1000, a salvage of 999.99 passes and 1000 does not.
    if (!std::isfinite(input.salvageValue) || input.salvageValue < 0.0
        || (input.originalCost > 0.0 && input.salvageValue >= input.originalCost))
        throw FixedAssetValidationException(QStringLiteral("assetSalvageTooHigh"));
    if (method == AssetDepreciationMethod::straightLine && (input.usefulLifeMonths < 1 || input.usefulLifeMonths > 1200))
        throw FixedAssetValidationException(QStringLiteral("assetUsefulLifeInvalid"));
    // A rate that is no number cannot be stored whatever the method.
    if (!std::isfinite(input.wdvRatePercent)
        || (method == AssetDepreciationMethod::writtenDownValue && (input.wdvRatePercent <= 0.0 || input.wdvRatePercent > 100.0)))
        throw FixedAssetValidationException(QStringLiteral("assetWdvRateInvalid"));
    // The acquisition goes back to the start of its day, so its hour does not matter: acquired on
    // 10 March at 15:00 and used from 09:00 that day passes, used from 23:00 on 9 March does not.
    if (input.putToUseDate < input.acquisitionDate.date().startOfDay())
        throw FixedAssetValidationException(QStringLiteral("assetPutToUseBeforeAcquisition"));
}

// Shared by create and update. Code and name come from the checked pair, not from the raw input,
// so the stored spelling is the one the clash test saw.
void writeCategoryPolicy(FixedAssetCategoriesCompanion& row, const AssetCategoryInput& input, const CheckedCategory& checked)
{
    row.code = checked.code;
    row.nameEn = checked.name;
    row.depreciationMethod = input.depreciationMethod;
    row.usefulLifeMonths = input.usefulLifeMonths;
    row.salvagePercent = input.salvagePercent;
    row.decliningFactor = input.decliningFactor;
    row.assetCoaAccountId = input.assetCoaAccountId;
    row.accumDepCoaAccountId = input.accumDepCoaAccountId;
    row.depExpenseCoaAccountId = input.depExpenseCoaAccountId;
    row.description = trimmedOrAbsent(input.description);
    row.isActive = input.isActive;
}

// Code and status are not set here. registerAsset sets both itself, and an update therefore keeps
// the code given at registration even when the form sends another one.
void writeAssetDetails(FixedAssetsCompanion& row, const FixedAssetInput& input)
{
    row.name = input.name.trimmed();
    row.categoryId = input.categoryId;
    row.acquisitionDate = input.acquisitionDate;
    row.putToUseDate = input.putToUseDate;
    row.originalCost = input.originalCost;
    row.salvageValue = input.salvageValue;
    row.depreciationMethod = input.depreciationMethod;
    row.usefulLifeMonths = input.usefulLifeMonths;
    row.wdvRatePercent = input.wdvRatePercent;
    row.locationId = input.locationId;
    row.custodianEmployeeId = input.custodianEmployeeId;
    row.serialNo = trimmedOrAbsent(input.serialNo);
    row.modelNo = trimmedOrAbsent(input.modelNo);
    row.manufacturer = trimmedOrAbsent(input.manufacturer);
    row.narration = trimmedOrAbsent(input.narration);
}

} // namespace

// The database is held by reference, so it must outlive the service. The tenant id is bound into
// every query below.
FixedAssetService::FixedAssetService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

// Inactive categories are listed too; only deleted ones are left out.
std::vector<FixedAssetCategory> FixedAssetService::categories()
{
    return m_db.fixedAssetCategories().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                                    .args = {m_tenantId},
                                                    .orderBy = QStringLiteral("\"code\" ASC")});
}

// Finds deleted categories as well. deleteCategory relies on it: its row already carries the mark
// when queueCategory reads it.
std::optional<FixedAssetCategory> FixedAssetService::categoryOf(const QString& id)
{
    return m_db.fixedAssetCategories().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {id, m_tenantId}});
}

// Expects the code in capitals, as checkedCategory returns it. The comparison is made with Qt's
// case conversion and not in SQL, because NOCASE folds ASCII letters only: "BÜRO" and "Büro" clash
// here. exceptId leaves out the row being changed, which would otherwise clash with itself.
void FixedAssetService::assertCategoryUnique(const QString& code, const QString& name, const QString& exceptId)
{
    const QString lowerName = name.toLower();
    // Goes row by row, code before name within a row. If an earlier row shares the name and a
    // later one the code, the name is what gets reported.
    for (const FixedAssetCategory& other : m_db.fixedAssetCategories().select(
             Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"id\" <> ?"),
                   .args = {m_tenantId, exceptId},
                   .orderBy = QStringLiteral("rowid")})) {
        if (other.code.toUpper() == code)
            throw DuplicateAssetCategoryException(code, DuplicateAssetCategoryException::Clash::categoryCode);
        if (other.nameEn.toLower() == lowerName)
            throw DuplicateAssetCategoryException(name, DuplicateAssetCategoryException::Clash::categoryName);
    }
}

QString FixedAssetService::createCategory(const AssetCategoryInput& input)
{
    // Checked before the transaction opens, so a misfit costs no database work.
    const CheckedCategory checked = checkedCategory(input);
    return m_db.transaction([&] {
        // Inside the writing transaction, so two saves of this file cannot both pass.
        assertCategoryUnique(checked.code, checked.name, QString());
        const QString id = AppDatabase::newId();
        auto row = FixedAssetCategoriesCompanion::insert(id, m_tenantId, checked.code, checked.name);
        writeCategoryPolicy(row, input, checked);
        m_db.fixedAssetCategories().insert(row);
        queueCategory(id, QStringLiteral("create"));
        return id;
    });
}

void FixedAssetService::updateCategory(const QString& id, const AssetCategoryInput& input)
{
    m_db.transaction([&] {
        const std::optional<FixedAssetCategory> stored = categoryOf(id);
        // Input is checked even when there is no row to change, so a faulty form is still refused
        // with its own reason. Sound input ends here without a write.
        if (!stored) {
            checkedCategory(input);
            return;
        }
        // Passing the stored method lets a row with some other method have its name or accounts
        // changed without being forced onto one of the three.
        const CheckedCategory checked = checkedCategory(input, stored->depreciationMethod);
        assertCategoryUnique(checked.code, checked.name, id);
        FixedAssetCategoriesCompanion row;
        writeCategoryPolicy(row, input, checked);
        row.updatedAt = stampNow();
        m_db.fixedAssetCategories().update(row, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {id, m_tenantId});
        queueCategory(id, QStringLiteral("update"));
    });
}

void FixedAssetService::deleteCategory(const QString& id)
{
    m_db.transaction([&] {
        FixedAssetCategoriesCompanion row;
        row.isDeleted = true;
        row.updatedAt = stampNow();
        // The update gives the number of rows it changed. For an id that is no category of this
        // tenant that is 0, and nothing is queued. The record goes out as an update because the
        // row lives on with its mark.
        if (m_db.fixedAssetCategories().update(row, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {id, m_tenantId}) > 0)
            queueCategory(id, QStringLiteral("update"));
    });
}

std::vector<FixedAsset> FixedAssetService::assets()
{
    return m_db.fixedAssets().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                           .args = {m_tenantId},
                                           .orderBy = QStringLiteral("\"code\" ASC")});
}

// Returns deleted assets too, unlike assets(). queueAssetRow needs that to read a row deleteAsset
// has just marked.
std::optional<FixedAsset> FixedAssetService::asset(const QString& id)
{
    return m_db.fixedAssets().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {id, m_tenantId}});
}

QString FixedAssetService::nextAssetCode()
{
    // The tenant's highest trailing run of digits, deleted codes included, read from its index
    // (made at the file's open, createDocumentNumberIndexes). A run too long for a whole number
    // counts as 0.
    static const QString highest = QStringLiteral("SELECT ") + fixedAssetCodeSequenceExpression()
        + QStringLiteral(" FROM \"fixed_assets\" WHERE \"tenant_id\" = ? ORDER BY ") + fixedAssetCodeSequenceExpression()
        + QStringLiteral(" DESC LIMIT 1");
    const SqlResult found = m_db.customSelect(highest, {m_tenantId});
    // No asset yet gives number 1. Codes ending in 7 and 12 give 13, whatever stands before the
    // digits. Asking reserves nothing: a second call with no registration in between gives the
    // same code.
    return assetCodeNumber(found.empty() ? 1 : found.scalar().toInt() + 1);
}

// Deleted assets do not count as a clash, so a typed code may take up one of theirs, although
// nextAssetCode still numbers past it.
void FixedAssetService::assertAssetCodeUnique(const QString& code)
{
    // Codes are stored in capitals; one pulled from another device is compared without regard to case.
    const SqlResult taken = m_db.customSelect(
        QStringLiteral("SELECT 1 FROM \"fixed_assets\" WHERE \"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"code\" = ? COLLATE NOCASE LIMIT 1"),
        {m_tenantId, code});
    // The exception type is shared with the categories; the Clash value tells an asset code apart.
    if (!taken.rows.empty())
        throw DuplicateAssetCategoryException(code, DuplicateAssetCategoryException::Clash::assetCode);
}

QString FixedAssetService::registerAsset(const FixedAssetInput& input)
{
    checkAsset(input);
    return m_db.transaction([&] {
        // Numbering and the clash test run where the row is written: two saves of this file never
        // share a code. Another device may still have given the same one while offline; its row
        // keeps its own id.
        QString code = input.code.trimmed().toUpper();
        // A typed " van-3 " is "VAN-3" by now, and a blank asks for the next number. Either one
        // then goes through the same clash test.
        if (code.isEmpty())
            code = nextAssetCode();
        assertAssetCodeUnique(code);
        const QString id = AppDatabase::newId();
        auto row = FixedAssetsCompanion::insert(id, m_tenantId, code, input.name.trimmed());
        writeAssetDetails(row, input);
        // Registered is the one status in which the cost may still change (updateAsset) and the
        // asset may be deleted (deleteAsset).
        row.status = QString(AssetStatus::registered);
        m_db.fixedAssets().insert(row);
        queueAssetRow(id, QStringLiteral("create"));
        return id;
    });
}

void FixedAssetService::updateAsset(const QString& id, const FixedAssetInput& input)
{
    m_db.transaction([&] {
        const std::optional<FixedAsset> stored = asset(id);
        if (!stored)
            throw FixedAssetValidationException(QStringLiteral("assetNotFound"));
        // Judged before the input, so a disposed asset is refused for that reason whatever the
        // form holds.
        if (stored->status == AssetStatus::disposed)
            throw FixedAssetValidationException(QStringLiteral("assetDisposedReadOnly"));
        checkAsset(input);
        // Past registered the cost is fixed while the other details stay open. The comparison is
        // exact, so the stored figure must come back untouched: 1000.004 sent back as 1000.00
        // counts as a change.
        if (stored->status != AssetStatus::registered && input.originalCost != stored->originalCost)
            throw FixedAssetValidationException(QStringLiteral("assetCostLockedAfterAcquisition"));
        FixedAssetsCompanion row;
        writeAssetDetails(row, input);
        row.updatedAt = stampNow();
        m_db.fixedAssets().update(row, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {id, m_tenantId});
        queueAssetRow(id, QStringLiteral("update"));
    });
}

void FixedAssetService::deleteAsset(const QString& id)
{
    m_db.transaction([&] {
        const std::optional<FixedAsset> stored = asset(id);
        if (!stored)
            return;
        if (stored->status != AssetStatus::registered)
            throw FixedAssetValidationException(QStringLiteral("assetDeleteNeedsDisposal"));
        FixedAssetsCompanion row;
        row.isDeleted = true;
        row.updatedAt = stampNow();
        m_db.fixedAssets().update(row, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {id, m_tenantId});
        queueAssetRow(id, QStringLiteral("update"));
    });
}

// Call it after the change has been written, since the payload is the row as read at that moment.
void FixedAssetService::queueAsset(const QString& id)
{
    m_db.transaction([&] { queueAssetRow(id, QStringLiteral("update")); });
}

// Reads the whole row again, because a companion holds only the columns its caller set. It belongs
// after the write and in the same transaction, so row and record stand or fall together. With no
// such row nothing is queued.
void FixedAssetService::queueCategory(const QString& id, const QString& operation)
{
    if (const auto row = categoryOf(id))
        queueSyncRecord(m_db, operation, syncPayload(*row), id, categoriesTable, m_tenantId);
}

void FixedAssetService::queueAssetRow(const QString& id, const QString& operation)
{
    if (const auto row = asset(id))
        queueSyncRecord(m_db, operation, syncPayload(*row), id, assetsTable, m_tenantId);
}

// getOrCreateCoaAccount returns the account without telling whether it made it, so the look for
// the code has to come first.
CoaAccount FixedAssetService::ensureAccount(const QString& code, const QString& name, const QString& type, const QString& nature)
{
    const bool existed = !m_db
                              .customSelect(QStringLiteral("SELECT 1 FROM \"coa_accounts\" WHERE \"tenant_id\" = ? AND "
                                                           "\"account_code\" = ? LIMIT 1"),
                                            {m_tenantId, code})
                              .rows.empty();
    // Here nature comes before type, the other way round than in this method's own parameters. All
    // are texts, so a mix-up would compile.
    const CoaAccount account = getOrCreateCoaAccount(m_db, code, name, nature, m_tenantId, type);
    if (existed)
        return account;
    // Categories name these accounts by id, so other devices must have the row itself.
    CoaAccountsCompanion sent;
    sent.id = account.id;
    sent.accountCode = account.accountCode;
    sent.nameEn = account.nameEn;
    sent.accountType = account.accountType;
    sent.accountNature = account.accountNature;
    sent.isSystem = account.isSystem;
    queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(sent), account.id, QStringLiteral("coa_accounts"), m_tenantId);
    return account;
}

AssetLedgerAccounts FixedAssetService::ensureLedgerAccounts()
{
    // Made once in a book's life, looked up at every posting: when all three are there, one read
    // finds them (the oldest of each code, as every look-up settles), without a savepoint and two
    // reads a code.
    std::optional<CoaAccount> asset;
    std::optional<CoaAccount> accumDep;
    std::optional<CoaAccount> expense;
    for (CoaAccount& account : m_db.coaAccounts().select(
             Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_code\" IN ('1500', '1590', '5500')"),
                   .args = {m_tenantId},
                   .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC")})) {
        // The query lets through three codes only, so what is neither 1500 nor 1590 is 5500. A
        // code added to the query needs its own branch, or it would land in expense.
        std::optional<CoaAccount>& slot = account.accountCode == QLatin1StringView("1500")   ? asset
                                          : account.accountCode == QLatin1StringView("1590") ? accumDep
                                                                                             : expense;
        // Rows come oldest first, so the first of each code takes the slot and later duplicates
        // are passed over.
        if (!slot)
            slot = std::move(account);
    }
    if (asset && accumDep && expense)
        return {std::move(*asset), std::move(*accumDep), std::move(*expense)};
    // Reached when even one account is missing. All three then go through ensureAccount, which
    // finds those present and makes and queues the rest in one transaction.
    return m_db.transaction([&] {
        AssetLedgerAccounts accounts;
        accounts.asset = ensureAccount(QStringLiteral("1500"), QStringLiteral("Fixed Assets"), QString(ChartAccountType::asset),
                                       QString(LedgerDirection::debit));
        // An asset account that grows on the credit side, as it stands against 1500: a cost of
        // 1000 there and 300 here leave a book value of 700.
        accounts.accumDep = ensureAccount(QStringLiteral("1590"), QStringLiteral("Accumulated Depreciation"),
                                          QString(ChartAccountType::asset), QString(LedgerDirection::credit));
        accounts.expense = ensureAccount(QStringLiteral("5500"), QStringLiteral("Depreciation"), QString(ChartAccountType::expense),
                                         QString(LedgerDirection::debit));
        return accounts;
    });
}
