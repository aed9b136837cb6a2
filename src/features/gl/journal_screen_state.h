#pragma once

#include "base/reference_labels.h"
#include "domain/accounting/exchange_journal_service.h"
#include "features/gl/gl_environment.h"
#include "features/gl/gl_queries.h"
#include "features/gl/journal_voucher_form_state.h"
#include "print/journal_voucher_pdf.h"
#include "session/fiscal_year_view.h"
#include "session/report_fiscal_year_range.h"
#include "ui/theme/breakpoints.h"

#include <QHash>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LiveQuery;
class JournalEditState;

// A line of a listed entry with the account it is on.
struct JournalLineWithAccount {
    JournalLine line;
    QString code; // "—" when the chart account is gone
    QString name;
    std::optional<QString> typeLabel;
    bool highlighted = false;
    // "Cash: Till", or the name alone without a type.
    QString labeled() const;
};

struct JournalWithLines {
    JournalEntry entry;
    std::vector<JournalLineWithAccount> lines;
};

// An account the voucher pickers offer, with the party account behind it.
struct JournalPickableAccount {
    CoaAccount account;
    std::optional<Account> party;
    // An untranslated English word: the party's type, else the chart account's type.
    QString groupLabel() const;
};

// The translated type of a line's account: the party's type wins; an unknown party type gives
// none even with a chart type.
std::optional<QString> journalAccountTypeLabel(const TranslateFunction& translate, const std::optional<QString>& chartType,
                                               const std::optional<QString>& partyType);

// One line as a card sees it.
struct JournalCardLine {
    QString label;
    double debit = 0.0;
    double credit = 0.0;
    std::optional<double> originalAmount;
    QString currencyCode;
    bool isFxLine = false; // on the exchange gain and loss account 4300
};

struct JournalEntryCardData {
    QString dateText;
    std::optional<QString> refLabel; // the book only
    QString title;
    QString debitText;
    QString creditText;
    QString debitCurrency; // empty: no chip
    QString creditCurrency;
    std::optional<QString> editedLabel;
    bool operator==(const JournalEntryCardData&) const = default;
};

// What a card shows of an entry. The 4300 lines are no leg; a compound entry shows its base
// sums, a two-legged one each side's own amount and currency.
JournalEntryCardData journalCardData(const QString& baseCode, const QString& dateText, const std::optional<QString>& description,
                                     const std::optional<QString>& editedLabel, const std::vector<JournalCardLine>& lines,
                                     const std::optional<QString>& refLabel);

// The colours of the journal screen by key ("bg", "cardBg", "bdr", "txt", "mut", "accent",
// "cyan500", "em400", "debitTint", "creditTint", "saveBlue").
using JournalPalette = QHash<QString, QRgb>;
JournalPalette journalPalette(bool dark);

// The journal screen without widgets. Voucher mode lists the vouchers of the chosen or working
// fiscal year; book mode pages the journal book with its filters. Both share one remembered
// direction.
class JournalScreenState {
public:
    static constexpr int kPageSize = kJournalPageSize;
    static constexpr int kNarrowBelow = breakpoint::oneRow;
    static inline const QString kSortPrefKey = QStringLiteral("sort_asc__JournalScreenState");
    static inline const QString kModule = QStringLiteral("journal");

    JournalScreenState(GlEnvironment environment, bool bookMode, TranslateFunction translate = {});
    ~JournalScreenState();

    const GlEnvironment& environment() const { return m_env; }
    bool bookMode() const { return m_bookMode; }
    bool loading() const { return m_loading; }

    // Everything at start: a failure leaves what was read and ends the loading state.
    void loadAll();
    void loadAccounts();
    void loadUserNames();
    // Voucher mode: the period's vouchers, back to the first page. Book mode: the book's page.
    void loadPeriodEntries();
    void loadBookPage();
    void loadSortPref();
    // Book mode: follows the kinds the book can be narrowed to; the callback tells each change.
    void watchReferenceTypes(std::function<void()> onChange);

    // The fiscal years as the screen shows them, every time it is drawn. A selection that is
    // no longer a closed year is dropped; answers true when the working year changed since
    // last time, so that the voucher list must be read again.
    bool applyFiscalYearView(const FiscalYearView& view);
    const FiscalYearView& fiscalYearView() const { return m_fyView; }
    const std::optional<FiscalYear>& selectedYear() const { return m_selectedYear; }
    // A year from the filter bar, none for the working year: back to the first page, read again.
    void selectYear(const std::optional<FiscalYear>& year);
    // The voucher form is shown in voucher mode for the working year only.
    bool showsForm() const { return !m_bookMode && !m_selectedYear; }

    const std::vector<CoaAccount>& accounts() const { return m_accounts; }
    const QHash<QString, Account>& partyByCoa() const { return m_partyByCoa; }
    const std::vector<JournalWithLines>& entries() const { return m_entries; }
    const QHash<QString, QString>& userNames() const { return m_userNames; }

    // The pickers' accounts: chart accounts of unblocked party accounts and 3900, by group and name.
    std::vector<JournalPickableAccount> pickables() const;
    std::optional<QString> nameFor(const QString& coaAccountId) const;
    static double rateFor(const std::vector<Currency>& currencies, const std::optional<QString>& currencyId);

    // Order of both lists.
    bool ascending() const { return m_ascending; }
    void toggleSort();
    static QString entrySortLabel(const JournalWithLines& entry);

    // The list as shown: voucher mode filters by the fiscal-year view, orders by label and cuts
    // out the page; book mode shows the page read.
    struct ListView {
        std::vector<const JournalWithLines*> shown;
        int count = 0;
        int page = 0;
        int pageCount = 1;
        bool pager() const { return count > kPageSize; }
    };
    ListView listView() const;
    int page() const { return m_page; }
    void setPage(int page);

    // Book filters; each change goes back to the first page and reads it.
    const std::optional<QDateTime>& bookFrom() const { return m_bookFrom; }
    const std::optional<QDateTime>& bookTo() const { return m_bookTo; }
    const std::optional<CoaAccount>& bookAccount() const { return m_bookAccount; }
    const std::optional<QString>& bookRefType() const { return m_bookRefType; }
    const QStringList& refTypes() const { return m_refTypes; }
    qint64 bookTotal() const { return m_bookTotal; }
    const std::optional<double>& bookDebit() const { return m_bookDebit; }
    const std::optional<double>& bookCredit() const { return m_bookCredit; }
    void setBookRange(std::optional<QDateTime> from, std::optional<QDateTime> to);
    void setBookAccount(std::optional<CoaAccount> account);
    void setBookRefType(std::optional<QString> type);
    JournalBookFilter bookFilter() const;

    // The card of an entry, in the colours of the palette.
    std::vector<JournalCardLine> cardLines(const JournalWithLines& entry, const std::vector<Currency>& currencies) const;
    JournalEntryCardData cardData(const JournalWithLines& entry, const std::vector<Currency>& currencies) const;
    std::optional<QString> editedLabel(const JournalEntry& entry) const;
    static QString currencyCodeFor(const std::optional<QString>& currencyId, const std::vector<Currency>& currencies);

    // The voucher form of voucher mode.
    JournalVoucherForm& form() { return m_form; }
    const JournalVoucherForm& form() const { return m_form; }
    bool canAdd() const;
    // A debit account picked: a party account's single currency moves both sides to it.
    void debitAccountChanged(const QString& coaAccountId);
    // An account made from a picker: read the accounts again and pick it on its side.
    void accountCreated(const QString& coaAccountId, bool debitSide);

    // What a save came to: the message to show (none after a refused right, whose check has told
    // the user), the error's text after a failed post, and the difference posted.
    struct SaveOutcome {
        bool posted = false;
        std::optional<QString> messageKey;
        QString error;
        double difference = 0.0;
        QString entryId;
        // With the print box ticked: what the voucher print shows.
        std::optional<JournalVoucherValues> print;
    };
    SaveOutcome saveEntry(const std::vector<Currency>& currencies);
    // The screen's one road to the posting service; a 4300 it creates joins the accounts.
    double postJournalEntry(const ExchangeVoucherSide& credit, const ExchangeVoucherSide& debit, const QDateTime& date,
                            const QString& entryId, const QString& narration, bool isNew = true);

    // The edit dialog's state for an entry, or the error to show instead: a closed year holds its
    // date ("fiscalYearReadOnlyHint" with the year), or a leg is missing ("entryMissingLeg").
    struct EditOpening {
        std::unique_ptr<JournalEditState> state;
        QString error;
    };
    EditOpening openEdit(const JournalWithLines& entry) const;
    bool canEdit() const;
    bool canDelete() const;
    // The reminder of a voucher needs the add right; a refusal tells the user itself.
    bool guardAdd() const;

    // What an action of the edit dialog came to: the message key to show (none after a refused
    // right), the error's text, and for an update the difference and what a print would show.
    struct EditOutcome {
        bool done = false;
        std::optional<QString> messageKey;
        QString error;
        double difference = 0.0;
        JournalVoucherValues print;
    };
    // Reverses the voucher and posts it again under its id, all in one transaction.
    EditOutcome doUpdate(JournalEditState& edit);
    // The verification stays on this computer: no outbox record, no push.
    bool doToggleVerified(JournalEditState& edit);
    // After the user confirmed: reverses, removes and queues the delete.
    EditOutcome doDelete(JournalEditState& edit);
    // The dialog's unsaved fields as a print shows them, or the message key that refuses it.
    std::optional<QString> previewRefusal(const JournalEditState& edit) const;
    JournalVoucherValues voucherValues(const JournalEditState& edit, double difference) const;
    JournalVoucherValues voucherValues(const JournalVoucherForm& fields, const QDateTime& date, const QString& entryId,
                                       double difference) const;
    // Both writes or neither; answers the posted difference.
    double updateJournalEntry(const QString& entryId, const ExchangeVoucherSide& debit, const ExchangeVoucherSide& credit,
                              const QDateTime& date, const QString& narration);
    // The code and the party's balance in the currency that a printed side shows.
    JournalVoucherSide acctInfo(const QString& coaAccountId, const std::optional<QString>& currencyId) const;

    // The hint of the read-only view: a document's entry is changed in its document.
    static QString readOnlyHintKey(const JournalEntry& entry);

private:
    QString translate(const QString& key) const;
    JournalLineWithAccount lineOf(const JournalLine& line) const;
    void bookFiltersChanged(const std::function<void()>& change);
    ExchangeVoucher voucherOf(const ExchangeVoucherSide& credit, const ExchangeVoucherSide& debit, const QDateTime& date,
                              const QString& entryId, const QString& narration, bool isNew) const;
    void reloadQuietly();

    GlEnvironment m_env;
    bool m_bookMode;
    TranslateFunction m_translate;
    bool m_loading = true;
    std::vector<CoaAccount> m_accounts;
    QHash<QString, Account> m_partyByCoa;
    std::vector<JournalWithLines> m_entries;
    FiscalYearRangeLatch m_fyLatch;
    std::optional<FiscalYear> m_selectedYear;
    FiscalYearView m_fyView;
    bool m_ascending = false;
    int m_page = 0;
    qint64 m_bookTotal = 0;
    std::optional<QDateTime> m_bookFrom;
    std::optional<QDateTime> m_bookTo;
    std::optional<CoaAccount> m_bookAccount;
    std::optional<QString> m_bookRefType;
    QStringList m_refTypes;
    std::optional<double> m_bookDebit;
    std::optional<double> m_bookCredit;
    std::shared_ptr<LiveQuery> m_refTypesSub;
    QHash<QString, QString> m_userNames;
    // The page on screen and the filter it was read with, so a step reads from its edge.
    std::optional<JournalBookCursor> m_cursor;
    std::optional<JournalBookFilter> m_cursorFilter;
    JournalVoucherForm m_form;
};
