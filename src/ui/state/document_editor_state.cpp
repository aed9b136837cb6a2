/*
 * Holds what the invoice editors share: the lists to choose from, the money figures, the currency,
 * the checkout and the draft print. readLists fills the lists and defaults; the figures are then
 * computed on each call from subtotal(), taxTotal() and the typed discount and paid texts, so they
 * follow every edit. checkout tests rights and entries, saves through saveDocument and reports the
 * outcome through callbacks. Dialogs, saves and previews can outlast the editor, so the code
 * around them holds a copy of the shared m_alive flag and tests it before using members again.
 */
#include "ui/state/document_editor_state.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "base/signed_money.h"
#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_suggestion.h"
#include "domain/settings/feature_flags.h"
#include "domain/trade/trade_rules.h"
#include "print/invoice_loaders.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/state/entry_line_figures.h"
#include "ui/state/notices.h"

#include <algorithm>
#include <stdexcept>

namespace {

// QString::number ignores the locale, so the text has a plain dot and no grouping: 1234.5 gives
// "1234.50".
QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

DocumentEditorState::DocumentEditorState(DocumentEditorSetup setup)
    : m_setup(std::move(setup))
{
}

// Copies of the pointer keep the flag itself alive after the editor is gone, so code still holding
// one reads false instead of touching freed members.
DocumentEditorState::~DocumentEditorState()
{
    *m_alive = false;
}

std::shared_ptr<AppDatabase> DocumentEditorState::database() const
{
    // Throws rather than returning null, so callers that must survive a signed-out state call this
    // inside a try block.
    if (!m_setup.database)
        throw std::runtime_error("No active database. Please select an account.");
    return m_setup.database();
}

QDateTime DocumentEditorState::now() const
{
    return m_setup.clock ? m_setup.clock() : QDateTime::currentDateTime();
}

void DocumentEditorState::changedNow() const
{
    // The callback is optional; without one a change passes silently.
    if (onChanged)
        onChanged();
}

const Account* DocumentEditorState::chosenParty() const
{
    // Gives null when no party is chosen and also when the chosen one is not in the loaded list.
    // The pointer refers into parties, so it must not be kept across a reload or an append.
    for (const Account& account : parties) {
        if (partyId && account.id == *partyId)
            return &account;
    }
    return nullptr;
}

// --- Figures ---------------------------------------------------------------------------------

double DocumentEditorState::discountAmount() const
{
    // The typed number is read as a percentage or as a flat amount depending on discountIsPercent,
    // so flipping that flag changes the figure without the text changing.
    return invoiceDiscountAmount(subtotal(), discountIsPercent ? QString(DiscountType::percent) : QString(DiscountType::flat),
                                 typedEntryNumber(discountText));
}

double DocumentEditorState::total() const
{
    return invoiceTotal(subtotal(), discountAmount(), taxTotal());
}

InvoiceTender DocumentEditorState::tender() const
{
    // Parsed anew on each call against the current total, so settled(), creditDue() and the
    // payment status cannot lag behind an edited line or discount.
    return InvoiceTender::parse(paidText.trimmed(), total());
}

double DocumentEditorState::settled() const
{
    return tender().settled();
}

double DocumentEditorState::creditDue() const
{
    return tender().credit();
}

double DocumentEditorState::change() const
{
    // Negative while less than the total has been received: 80 received on a total of 100 gives
    // -20.
    return tender().received() - total();
}

QString DocumentEditorState::money(double amount) const
{
    return signedMoneyText(currencySymbol, amount);
}

// --- Loading ---------------------------------------------------------------------------------

QString DocumentEditorState::readLists(AppDatabase& db)
{
    // All queries run before the first member is assigned, so a query that throws leaves the
    // editor with its earlier lists intact rather than a mix of old and new.
    const QString tenantId = tenant();
    const bool b2b = loadSettingIsOn(db, QStringLiteral("b2b_mode"));
    const QString open = QStringLiteral(" AND \"is_deleted\" = 0 AND \"is_blocked\" = 0");
    // In b2b mode customers and vendors are both offered, whatever the editor's own party type.
    // The clause adds no placeholder, so the tenant stays the only argument.
    const QString partyTypes
        = b2b ? QStringLiteral("\"type\" IN ('customer', 'vendor')") : QStringLiteral("\"type\" = '%1'").arg(m_setup.partyType);
    // Every list is the signed-in tenant's: another business's parties or stores are no choice here.
    const auto partyRows
        = db.accounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND ") + partyTypes + open, .args = {tenantId}});
    const auto bankRows = db.accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = 'bank'") + open, .args = {tenantId}});
    const auto warehouseRows = db.warehouses().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}});
    const auto productRows
        = db.products().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0 AND \"is_active\" = 1"),
                                     .args = {tenantId},
                                     .orderBy = QStringLiteral("\"name_en\" ASC")});
    const auto taxRow
        = db.posSettings().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"setting_key\" = 'default_tax_rate'"),
                                           .args = {tenantId},
                                           .orderBy = QStringLiteral("\"id\" ASC"),
                                           .limit = 1});
    // This symbol stays when no base currency is found or reading it throws; the failure is only
    // logged, so the lists still load.
    QString symbol = QStringLiteral("AFN");
    try {
        if (const auto base = getBaseCurrency(db, tenantId))
            symbol = base->symbol;
    } catch (const std::exception& error) {
        logDebug(m_setup.logTag, QStringLiteral("base currency not read: ") + QString::fromUtf8(error.what()));
    }

    parties = QList<Account>(partyRows.begin(), partyRows.end());
    bankAccounts = QList<Account>(bankRows.begin(), bankRows.end());
    warehouses = QList<Warehouse>(warehouseRows.begin(), warehouseRows.end());
    products = QList<Product>(productRows.begin(), productRows.end());
    // The search is reset from the member list, so this must follow the assignment of products.
    m_search.reset(products);
    // Without a settings row the rate is 0; a row without a value is read as empty text.
    defaultTaxRate = taxRow ? typedEntryNumber(taxRow->settingValue.value_or(QString())) : 0.0;
    currencySymbol = symbol;
    // A warehouse already chosen survives a reload. Otherwise the first one marked as default is
    // taken, or the first of the list when none is marked; with no warehouses the id stays unset.
    if (!warehouseId && !warehouses.isEmpty()) {
        const auto preferred = std::find_if(warehouses.begin(), warehouses.end(), [](const Warehouse& w) { return w.isDefault; });
        warehouseId = preferred != warehouses.end() ? preferred->id : warehouses.first().id;
    }
    // Returned separately because currencySymbol is overwritten by takeCurrency when another
    // currency is chosen, while callers may still need the base symbol, as tellSaved does.
    return symbol;
}

Currency DocumentEditorState::currencyFor(AppDatabase& db, const std::optional<QString>& chosen,
                                          const std::optional<QString>& party) const
{
    // An explicit choice wins; the party's suggested currency is looked up only without one. With
    // neither, resolveCurrency receives no id.
    std::optional<QString> target = chosen;
    if (!target && party)
        target = suggestDefaultCurrencyId(db, *party, m_setup.partyType, tenant());
    return resolveCurrency(db, tenant(), target);
}

std::optional<Product> DocumentEditorState::offeredProduct(const QString& productId) const
{
    const auto known
        = std::find_if(products.begin(), products.end(), [&productId](const Product& p) { return p.id == productId; });
    // Returns a copy, which stays valid when products is replaced. Only the loaded list is
    // searched, so a deleted or inactive product yields nothing.
    return known != products.end() ? std::optional<Product>(*known) : std::nullopt;
}

void DocumentEditorState::takeCurrency(const Currency& currency)
{
    // The base currency is kept as an absent id with a rate of exactly 1.0, whatever exchange rate
    // its record holds. Code reading currencyId must take "none" as the base currency.
    currencyId = currency.isBase ? std::nullopt : std::optional<QString>(currency.id);
    currencySymbol = currency.symbol;
    rate = currency.isBase ? 1.0 : currency.exchangeRate;
}

Product DocumentEditorState::standInProduct(const QString& productId, const QString& nameEn,
                                            const std::optional<QString>& nameAr) const
{
    // Builds a product in memory from an id and names alone, with zero prices and stock; nothing
    // here writes it to the database.
    Product substitute;
    substitute.id = productId;
    substitute.tenantId = tenant();
    substitute.nameEn = nameEn;
    substitute.nameAr = nameAr;
    substitute.purchasePrice = 0.0;
    substitute.sellingPrice = 0.0;
    substitute.discountRate = 0.0;
    substitute.quantity = 0.0;
    substitute.lowQuantityThreshold = 5.0;
    substitute.productType = QStringLiteral("finished_goods");
    substitute.trackImei = false;
    substitute.isActive = true;
    substitute.isDeleted = false;
    substitute.createdAt = now();
    // Copied instead of calling now() again, so both times are equal.
    substitute.updatedAt = substitute.createdAt;
    return substitute;
}

std::optional<UnitOption> DocumentEditorState::itemUnit(const QList<UnitOption>& units, const std::optional<QString>& unitId,
                                                        double factor)
{
    // The unit id is tried first, then the factor, then the first unit offered. With factors 1 and
    // 12 and no unit id, a factor of 12 picks the second unit and a factor of 5 falls back to the
    // first.
    auto unit = std::find_if(units.begin(), units.end(), [&unitId](const UnitOption& o) { return unitId && o.unitId == unitId; });
    if (unit == units.end())
        unit = std::find_if(units.begin(), units.end(), [factor](const UnitOption& o) { return o.factor == factor; });
    if (unit != units.end())
        return *unit;
    if (!units.isEmpty())
        return units.first();
    return std::nullopt;
}

void DocumentEditorState::takeStoredPayment(const QString& method, const std::optional<QString>& bankAccount, double amountPaid,
                                            const QString& discountType, double discountAmount, double storedSubtotal)
{
    // A stored method other than cash or bank is mapped to one of these two, judged by whether a
    // bank account was stored.
    if (method == InvoicePaymentMethod::cash || method == InvoicePaymentMethod::bank)
        paymentMethod = method;
    else
        paymentMethod = bankAccount ? QStringLiteral("bank") : QStringLiteral("cash");
    bankAccountId = bankAccount;
    paidText = twoDecimals(amountPaid);
    discountIsPercent = discountType == DiscountType::percent;
    // The discount arrives as an amount, but in percent mode the field holds a percentage: 15 off
    // a subtotal of 300 becomes "5.00". The test on the subtotal avoids dividing by zero.
    const double discount = discountIsPercent && storedSubtotal > 0.0 ? discountAmount / storedSubtotal * 100.0 : discountAmount;
    discountText = twoDecimals(discount);
}

// --- Party -----------------------------------------------------------------------------------

bool DocumentEditorState::canQuickAddParty() const
{
    return m_setup.permissions && can(*m_setup.permissions, PermAction::add, QStringLiteral("accounts.ledger"));
}

void DocumentEditorState::openQuickAddParty()
{
    if (!m_setup.permissions || !guardPermission(*m_setup.permissions, PermAction::add, QStringLiteral("accounts.ledger")))
        return;
    if (!m_setup.newAccount)
        return;
    // Copied before the call because newAccount may return after the editor is destroyed; the
    // local copy can then still be read.
    const auto alive = m_alive;
    const auto id = m_setup.newAccount(context, m_setup.partyType);
    // No id means no account was added. The flag is tested before any member is used again.
    if (!id || !*alive)
        return;
    std::optional<Account> account;
    // The account already exists at this point, so a failed read is logged and the current choice
    // of party is left as it was.
    try {
        account = database()->accounts().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*id, tenant()}});
    } catch (const std::exception& error) {
        logDebug(m_setup.logTag,
                 QStringLiteral("the new %1 was not read back: ").arg(m_setup.partyType) + QString::fromUtf8(error.what()));
    }
    if (!account)
        return;
    // Appended before partyId is set, so chosenParty() finds the new account at once.
    parties.append(*account);
    partyId = account->id;
    applyCurrency(std::nullopt, partyId);
    changedNow();
}

// --- Save ------------------------------------------------------------------------------------

DocumentEditorState::CheckoutResult DocumentEditorState::checkout()
{
    // Editing and adding need different rights, both checked against the editor's own module
    // before anything is validated or stored.
    const PermAction action = isEdit() ? PermAction::edit : PermAction::add;
    if (!m_setup.permissions || !guardPermission(*m_setup.permissions, action, m_setup.module))
        return CheckoutResult::refused;
    if (!entriesReady())
        return CheckoutResult::refused;
    // A bank account is demanded only when money is actually settled: a bank invoice with nothing
    // paid passes without one.
    if (paymentMethod == InvoicePaymentMethod::bank && settled() > 0.0 && (!bankAccountId || bankAccountId->isEmpty())) {
        notices().warning(kv::t(QStringLiteral("selectBankAccount")));
        return CheckoutResult::refused;
    }

    // Set and announced before the save begins, so listeners can show the busy state while it
    // runs.
    saving = true;
    changedNow();
    const auto alive = m_alive;
    SavedDocument saved;
    Currency currency;
    try {
        const auto db = database();
        currency = resolveCurrency(*db, tenant(), currencyId);
        saved = saveDocument(*db, currency);
    } catch (const std::exception&) {
        // The save may have outlived the editor, so neither members nor notices are touched in
        // that case.
        if (!*alive)
            return CheckoutResult::failed;
        saving = false;
        changedNow();
        // std::current_exception() has an exception to return only while the handler runs, so it
        // must be called inside this block.
        tellSaveFailed(std::current_exception());
        return CheckoutResult::failed;
    }

    if (m_setup.schedulePush)
        m_setup.schedulePush();
    // The document is stored even if the editor has gone, so the caller is still told it was
    // saved.
    if (!*alive)
        return CheckoutResult::saved;
    afterSave(saved, currency);
    // afterSave may itself end the editor, hence a second test before onSaved is read.
    if (*alive && onSaved)
        onSaved(saved.id);
    return CheckoutResult::saved;
}

void DocumentEditorState::tellSaved(const QString& title, const QString& number, const QString& baseSymbol,
                                    std::optional<double> convertedAt, const QStringList& more) const
{
    // The figures the save stored: one cents rule for the status, the part paid and the credit.
    const TenderFigures figures = tender().figures();
    const double paid = figures.settled;
    const double sum = total();
    const QString& status = figures.status;
    QStringList details;
    details << kv::t(QStringLiteral("total")) + QStringLiteral("  ") + money(sum);
    // The converted line appears only when a rate is given: a total of 200 at 1.5 shows 300.00 @
    // 1.5000 after the base symbol.
    if (convertedAt)
        details << QStringLiteral("≈ ") + baseSymbol + twoDecimals(sum * *convertedAt) + QStringLiteral(" @ ")
                + QString::number(*convertedAt, 'f', 4);
    if (status == PaymentStatus::paid)
        details << kv::t(QStringLiteral("paidInFull"));
    else if (status == PaymentStatus::partial)
        details << kv::t(QStringLiteral("partialPaidOfTotal"),
                         {{QStringLiteral("paid"), money(paid)}, {QStringLiteral("total"), money(sum)}});
    else
        details << kv::t(QStringLiteral("unpaid"));
    // The caller's extra lines follow the total, conversion and payment status.
    details << more;
    notices().success(title, kv::t(QStringLiteral("invoiceWithNumber"), {{QStringLiteral("number"), number}}), details);
}

// --- Draft print -----------------------------------------------------------------------------

InvoiceDocInput DocumentEditorState::draftFrame(const PageFormat& format, const QString& languageCode, const Account* party,
                                                const std::optional<QDateTime>& cutOff,
                                                const std::optional<QString>& excludedDocumentId) const
{
    InvoiceDocInput input;
    input.ref = m_setup.printRef ? m_setup.printRef() : InvoicePrintRef{};
    // The print reference is completed field by field, keeping whatever printRef supplied. This
    // must come before the balance and user name are loaded, since both read through it.
    if (!input.ref.db)
        input.ref.db = database();
    if (input.ref.tenantId.isEmpty())
        input.ref.tenantId = tenant();
    if (!input.ref.userId)
        input.ref.userId = user();
    // Without a party there is no account to compute a balance for, so balance, address and phone
    // keep their defaults.
    if (party) {
        PreviousBalanceRequest request;
        request.cutOff = cutOff;
        request.currencyId = currencyId;
        request.accountId = party->id;
        request.partyType = m_setup.partyType;
        request.excludedDocumentId = excludedDocumentId;
        request.tenantId = tenant();
        input.previousBalance = loadPreviousBalance(input.ref.database(), request);
        input.partyAddress = party->address;
        input.partyPhone = party->phone;
    }
    // Carries the part settled, not the raw amount received, which can exceed the total when
    // change is due.
    input.amountPaid = settled();
    input.currencyId = currencyId;
    input.discount = discountAmount();
    input.invoiceDate = date;
    input.languageCode = languageCode;
    input.pageFormat = format;
    input.partyLabel = m_setup.partyLabel;
    input.partyLabelKey = m_setup.partyLabelKey;
    input.paymentStatus = tender().paymentStatus();
    input.subtotal = subtotal();
    input.tax = taxTotal();
    input.title = m_setup.documentTitle;
    input.titleKey = m_setup.documentTitleKey;
    input.total = total();
    input.userName = loadInvoiceUserName(input.ref, std::nullopt);
    return input;
}

QByteArray DocumentEditorState::buildDraftPdf(const PageFormat& format, const QString& languageCode) const
{
    return buildInvoiceDocPdf(draftDocInput(format, languageCode));
}

void DocumentEditorState::openPreview(const std::function<void(const DraftBuilder& build, const QString& title)>& open) const
{
    const auto alive = m_alive;
    try {
        // Copied into the builder because m_setup cannot be read once the editor is destroyed.
        const std::string closed = m_setup.closedText.toStdString();
        const DraftBuilder build = [this, alive, closed](const PageFormat& format, const QString& language) {
            // The preview may call the builder long after this function returns, for instance with
            // another page format. A live editor prints its current input; a destroyed one raises
            // the closed text instead of being used through this.
            if (!*alive)
                throw std::runtime_error(closed);
            return buildDraftPdf(format, language);
        };
        open(build, kv::t(QStringLiteral("printPreview")));
    } catch (const std::exception&) {
        // Covers a failure while opening; notices() belongs to the editor, so it is used only
        // while that exists.
        if (*alive)
            notices().error(kv::t(QStringLiteral("couldNotOpenPrintPreview")), exceptionText(std::current_exception()));
    }
}

DocumentEditorNotices appDocumentEditorNotices()
{
    DocumentEditorNotices notices;
    notices.warning = [](const QString& title) { appNotices().warning(title); };
    // The exception prefix is stripped here, so callers can pass exception text as it comes.
    notices.error
        = [](const QString& title, const QString& message) { appNotices().error(title, withoutExceptionPrefix(message)); };
    notices.success = [](const QString& title, const QString& message, const QStringList& details) {
        AppNotifyOptions options;
        options.message = message;
        options.details = details;
        appNotices().success(title, options);
    };
    return notices;
}
