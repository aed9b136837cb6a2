/*
 * Collects the visible wording of eight ledger views, on screen and on paper, in Dari and Pashto,
 * and checks which word heads the credit side. The fixture fills one database, and a helper for
 * each view builds its widget, PDF or column model over that data or fixed values and returns the
 * texts found. The single test walks a table of those helpers for each language and compares their
 * texts with two catalogue words, one that must appear and one that must not. The language reaches
 * the views through a global translate hook, set just before a view is built and cleared right
 * after, and through an argument for the prints.
 */
#include "features/gl/coa_journal_screen.h"
#include "features/gl/coa_screen.h"
#include "features/gl/journal_screen.h"
#include "features/gl/journal_voucher_card.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/accounting/currency_ledger.h"
#include "features/reports/audit_reports_state.h"
#include "print/journal_voucher_pdf.h"
#include "print/pdf_read_back.h"
#include "session/translation_cache.h"
#include "ui/state/currency_ledger_card_state.h"
#include "ui/widgets/account_statement_print.h"
#include "ui/widgets/currency_ledger_card.h"

#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <functional>

namespace credit_side_words_test {

namespace {

// The account row, the ledger postings, the ledger card and the printed statement all find each
// other by this id, so they must share it.
const QString customer = QStringLiteral("acc-customer-Karim");

// The books of one day: the standard chart, a sale posted against it and a customer's ledger
// with a row on each side, so every ledger below has a credit side to head.
class CreditSideWordsTest : public GlFileTest {
protected:
    // The order matters: the chart must be seeded before coaIdOf can find accounts 1000 and 4000,
    // and the currency and customer rows go in before the ledger postings that name their ids.
    void SetUp() override
    {
        GlFileTest::SetUp();
        testTheme();
        // The chart screen seeds the standard chart of a new business.
        {
            // The screen lives for this block alone. Events are processed before it goes, so that
            // work queued by showing it gets its turn.
            auto chart = std::make_unique<CoaScreen>(env());
            chart->show();
            QApplication::processEvents();
        }
        db().transaction([&] {
            auto afn = CurrenciesCompanion::insert(QStringLiteral("afn"), tenant, QStringLiteral("AFN"), QStringLiteral("Af"),
                                                   QStringLiteral("Afghani"));
            afn.isBase = true;
            db().currencies().insert(afn);
            db().accounts().insert(AccountsCompanion::insert(customer, tenant, QStringLiteral("customer"), QStringLiteral("Karim")));
        });
        // Gives account 4000 an entry behind its balance, which chartEntries opens later.
        posting(QStringLiteral("je-sale"), at(2026, 3, 5), coaIdOf(QStringLiteral("1000")), coaIdOf(QStringLiteral("4000")), 100);
        // One posting on each side, 250 debit and 75 credit, which nets to 175 on the debit side.
        for (const auto& [amount, direction] : {std::pair{250.0, "debit"}, std::pair{75.0, "credit"}}) {
            CurrencyLedgerPosting row;
            row.amount = amount;
            row.currencyId = QStringLiteral("afn");
            row.direction = QString::fromLatin1(direction);
            row.entityId = customer;
            row.entityType = QStringLiteral("customer");
            row.referenceType = QStringLiteral("adjustment");
            row.tenantId = tenant;
            row.entryDate = at(2026, 3, 5);
            postCurrencyLedgerEntry(db(), row);
        }
    }
    void TearDown() override
    {
        // The test clears the hook itself after each view, but an exception thrown while a view is
        // built would skip that. Clearing it here as well keeps one language from leaking into the
        // tests that follow.
        kv::setTranslateHook({});
        GlFileTest::TearDown();
    }

    static QDateTime at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(10, 0)); }

    // The ids of the seeded chart are not chosen by this fixture, so they are looked up by account
    // code within the tenant. This works only once the chart has been seeded.
    QString coaIdOf(const QString& code)
    {
        return db()
            .customSelect(QStringLiteral("SELECT id FROM coa_accounts WHERE tenant_id = ? AND account_code = ?"), {tenant, code})
            .scalar()
            .toText();
    }

    GlEnvironment journalEnv()
    {
        // Starts from the common environment and replaces just the two sources below: a single
        // base currency at rate 1, under the same id as the stored one, and a fiscal year view
        // that echoes the selected year.
        GlEnvironment e = env();
        e.currencies = [] {
            return std::vector<Currency>{testCurrency(QStringLiteral("afn"), QStringLiteral("AFN"), 1.0, true)};
        };
        e.fiscalYearView = [](const std::optional<FiscalYear>& selected) {
            FiscalYearView view;
            view.selectedYear = selected;
            return view;
        };
        return e;
    }

    // Gathers labels at any depth, hidden ones included. Text on buttons or painted by a widget
    // itself is not seen, so a heading must be a QLabel to count.
    static QStringList labelTexts(const QWidget& root)
    {
        QStringList texts;
        for (const QLabel* label : root.findChildren<QLabel*>()) {
            // A label's default format is automatic, so its format alone does not tell that it
            // holds markup; the text is examined too. Tags are stripped because the headings are
            // later compared as whole words.
            const QString text = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
                                     ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                     : label->text();
            texts << text.trimmed();
        }
        return texts;
    }

    // The party's ledger card with its sums handed over at once.
    QStringList ledgerCard()
    {
        CurrencyLedgerCardEnvironment card;
        // The deleter does nothing because the fixture owns the database. An ordinary shared
        // pointer would destroy it when the card let go of its last copy.
        card.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        card.signedIn = [this] { return std::optional(SignedIn(QStringLiteral("user-1"), tenant)); };
        card.navigate = [](const QString&) {};
        // Runs the work and hands over its result within the same call, so the sums need no
        // waiting or further event handling.
        card.runAggregates = [this](QObject*, std::function<LedgerStatementAggregates(AppDatabase&)> work,
                                    std::function<void(LedgerStatementAggregates)> done) { done(work(db())); };
        CurrencyLedgerCard widget(card, QStringLiteral("customer"), customer, CurrencyLedgerCardMode::fullPanel, true, true, true,
                                  true);
        widget.resize(1000, 700);
        widget.show();
        QApplication::processEvents();
        return labelTexts(widget);
    }

    QStringList statementPrint(const QString& language)
    {
        InvoicePrintRef ref;
        ref.db = std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {});
        ref.tenantId = tenant;
        ref.translations = builtinTranslationSet();
        ref.currentTranslations = ref.translations.value(language);
        ref.activeLanguages = {{QStringLiteral("en"), false}, {QStringLiteral("ps"), true}, {QStringLiteral("fa"), true}};
        AccountStatementPdfOptions options;
        // A fixed clock keeps the time of printing the same on every run.
        options.clock = [] { return QDateTime(QDate(2026, 6, 1), QTime(14, 7, 9)); };
        const CurrencyLedgerCardState state(QStringLiteral("customer"), customer, CurrencyLedgerCardMode::fullPanel, {});
        // The whole document comes back as one string, so the list has exactly one element, which
        // the paper branch of the test insists on.
        return {PdfReadBack(buildLedgerPdf(a4PageFormat(), language, false, true, accountStatementRequest(state), ref, options))
                    .compactTextOfAll()};
    }

    QStringList chartJournal()
    {
        CoaJournalScreen screen(env());
        screen.resize(1000, 800);
        screen.show();
        QApplication::processEvents();
        return labelTexts(screen);
    }

    // The chart's rows with their normal side, and the entries behind the sales account's balance.
    QStringList chartEntries()
    {
        CoaScreen screen(env());
        screen.resize(1000, 900);
        screen.show();
        QApplication::processEvents();
        // The screen's own labels are taken before the dialog opens; those of the dialog are added
        // afterwards.
        QStringList texts = labelTexts(screen);
        // Rows share one object name, so the sales account is told apart by its accountCode
        // property. The click is handled before click() returns, so the dialog must open without
        // blocking or the test would hang here.
        for (QWidget* row : screen.findChildren<QWidget*>(QStringLiteral("coaRow"))) {
            if (row->property("accountCode").toString() == u"4000")
                row->findChild<QPushButton*>(QStringLiteral("balanceCell"))->click();
        }
        // Without a dialog a marker text is returned in place of the labels. It matches no
        // heading, so the test fails and its message shows the reason.
        QDialog* entries = screen.entriesDialog();
        if (!entries)
            return {QStringLiteral("(no entries dialog)")};
        texts << labelTexts(*entries);
        entries->reject();
        return texts;
    }

    QStringList journalScreen(bool book)
    {
        JournalScreen screen(journalEnv(), book);
        screen.resize(1000, 800);
        screen.show();
        screen.start();
        screen.render();
        QApplication::processEvents();
        // The book is read from the whole screen, the voucher card from its form alone. Both arms
        // are cast to QWidget& because a conditional expression needs one common type.
        return labelTexts(book ? static_cast<QWidget&>(screen) : static_cast<QWidget&>(*screen.form()));
    }

    // The transaction history's column titles.
    static QStringList historyColumns()
    {
        ReportParams params;
        // Passes each key to kv::t, so the column titles follow the hook that the test has set. An
        // empty TxData is enough, as only the column labels are read.
        params.tr = [](const QString& key) { return kv::t(key); };
        QStringList titles;
        for (const ReportColumn& column : transactionHistoryModel(TxData{}, params).columns)
            titles << column.label;
        return titles;
    }

    // The voucher print reads the Dari texts for a Pashto reader, as it does in the application.
    static QStringList voucherPrint(const QString& language)
    {
        // The print works from these values alone and reads no database; they repeat the sale
        // posted in SetUp, with 100 for account 1000 and -100 for account 4000.
        JournalVoucherValues values;
        values.baseSymbol = QStringLiteral("Af");
        values.debitAccountName = QStringLiteral("Main Till");
        values.creditAccountName = QStringLiteral("Sales");
        values.debitCurrencyCode = values.creditCurrencyCode = QStringLiteral("AFN");
        values.debitAmount = values.creditAmount = 100;
        values.date = at(2026, 3, 5);
        values.entryId = QStringLiteral("je-sale");
        PrintLetterhead letterhead;
        letterhead.businessName = QStringLiteral("Kabul Traders");
        return {PdfReadBack(buildJournalVoucherPdf(values, {QStringLiteral("1000"), 100}, {QStringLiteral("4000"), -100}, letterhead,
                                                   BuiltinCatalogue::instance().table(QStringLiteral("fa")), language,
                                                   a4PageFormat()))
                    .compactTextOfAll()};
    }
};

// Brings a catalogue word into the form in which it is sought in a PDF's text, without spaces and
// in capitals: "on credit" becomes "ONCREDIT".
QString compact(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s"))).toUpper();
}

// "Credit" alone is a sale on credit in Dari and Pashto: every ledger heads its credit side (and its
// sum) with the accounting word, on screen and on paper.
TEST_F(CreditSideWordsTest, EveryLedgerHeadsItsCreditSideWithTheAccountingWord)
{
    // One row for each view. The prints take the language as an argument, while the other
    // callbacks ignore it and rely on the hook.
    struct Place {
        const char* name;
        bool paper;
        bool dariForPashto; // a print that reads the Dari texts for a Pashto reader
        std::function<QStringList(const QString& language)> texts;
    };
    const Place places[] = {
        {"the party ledger card", false, false, [&](const QString&) { return ledgerCard(); }},
        {"the account statement print", true, false, [&](const QString& language) { return statementPrint(language); }},
        {"the chart's journal", false, false, [&](const QString&) { return chartJournal(); }},
        {"the chart's rows and entries", false, false, [&](const QString&) { return chartEntries(); }},
        {"the voucher card", false, false, [&](const QString&) { return journalScreen(false); }},
        {"the journal book", false, false, [&](const QString&) { return journalScreen(true); }},
        {"the voucher print", true, true, [](const QString& language) { return voucherPrint(language); }},
        {"the transaction history", false, false, [](const QString&) { return historyColumns(); }},
    };
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    for (const char* language : {"fa", "ps"}) {
        const QString code = QString::fromLatin1(language);
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(language) + ": " + place.name);
            // The words to expect are those of the texts the view reads, not always those of the
            // reader: the voucher print is checked against Dari in both rounds.
            const QString words = place.dariForPashto ? QStringLiteral("fa") : code;
            const QString side = catalogue.ownText(words, QStringLiteral("accountingCredit"));
            const QString sale = catalogue.ownText(words, QStringLiteral("credit"));
            // If the two words were equal, one would have to be present and absent at once, so the
            // checks below would mean nothing.
            ASSERT_NE(side, sale);
            // The hook keeps its own copy of the language code. It must be in place before the
            // view is built, since labels are filled in then.
            kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
            const QStringList texts = place.texts(code);
            kv::setTranslateHook({});
            if (place.paper) {
                ASSERT_EQ(texts.size(), 1);
                // The reader of the test loses Pashto's own letters (ډ, ټ) from a PDF's text: Pashto
                // paper is known by the word's leading letters, which it keeps.
                const QString paper = texts.front();
                // With the voucher print switched to Dari words, only the account statement in
                // Pashto takes the shortened form.
                const QString known = words == u"ps" ? compact(side).left(3) : compact(side);
                EXPECT_TRUE(paper.contains(known)) << paper.toStdString();
                // Searches the entire text, so the sale word may not occur anywhere on the paper,
                // not even inside a longer word.
                EXPECT_FALSE(paper.contains(compact(sale))) << paper.toStdString();
            } else {
                // A head is the word alone, beside its marks and its sum ("● Credit *", "Credit  100.00").
                const QRegularExpression marks(QStringLiteral("[●*\\d\\.,\\s\\x{06F0}-\\x{06F9}]+"));
                // The marks are removed throughout and the rest must equal the word: "Credit
                // 100.00" leaves "Credit" and matches, "Credit limit" leaves "Creditlimit" and
                // does not. As spaces go from the label but not from the word, the word itself
                // must contain none. Each text is taken by value because remove changes it.
                const auto heads = [&](const QString& word) {
                    return std::any_of(texts.begin(), texts.end(), [&](QString text) {
                        return text.remove(marks).compare(word, Qt::CaseInsensitive) == 0;
                    });
                };
                EXPECT_TRUE(heads(side)) << texts.join(u'|').toStdString();
                EXPECT_FALSE(heads(sale)) << texts.join(u'|').toStdString();
            }
        }
    }
}

} // namespace

} // namespace credit_side_words_test
