/*
 * Checks how a report becomes a PDF and how the preview dialog shows it, over a real business
 * file. A report model goes through a preparer, which gives a job, and the job gives the PDF bytes
 * that the dialog keeps and the tests read back. The plain fixture builds inside the dialog's own
 * call, while the background one runs jobs on the global thread pool. There, semaphores hold a job
 * or a page still so that the loading state can be examined without a race. Held jobs must be let
 * go before the pool is waited for, and the pool must be idle before the file closes.
 */
#include "ui/widgets/report_print_preview.h"

#include "print/pdf_layout.h"
#include "print/pdf_read_back.h"
#include "support/business_file.h"

#include "support/wait.h"
#include "ui/widgets/print_margin_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <atomic>

TEST(ReportPrintPreview, FourFormatsWithA4FirstAndMarginsOf36)
{
    // The order matters beyond the names: other tests take entry 0 as the default A4 and entry 3
    // as Legal.
    const NamedPageFormats formats = reportPageFormats();
    ASSERT_EQ(formats.size(), 4u);
    const QStringList names = {QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("Letter"), QStringLiteral("Legal")};
    for (size_t i = 0; i < formats.size(); ++i) {
        EXPECT_EQ(formats[i].first, names[int(i)]);
        const PageFormat& f = formats[i].second;
        EXPECT_EQ(f.marginTop, 36);
        EXPECT_EQ(f.marginBottom, 36);
        EXPECT_EQ(f.marginLeft, 36);
        EXPECT_EQ(f.marginRight, 36);
    }
    // Legal is 8.5 by 14 inches, which at 72 points an inch gives 612 by 1008.
    EXPECT_EQ(formats[3].second.width, 612);
    EXPECT_EQ(formats[3].second.height, 1008);
    // Saved margins of 10 and 0 mm lay over the 36 pt sides.
    const PageFormat laid = PrintMargins{10.0, 0.0}.applyTo(formats[0].second);
    // 10 mm is about 28.35 pt, so the saved margin replaces the 36 pt side and is not added to it.
    EXPECT_NEAR(laid.marginLeft, 10 * kPointsPerMm, 0.01);
    // Zero is a margin in its own right: it gives a side of 0 and does not fall back to 36. Top
    // and bottom have no saved value and keep their 36.
    EXPECT_EQ(laid.marginRight, 0);
    EXPECT_EQ(laid.marginTop, 36);
}

TEST(ReportPrintPreview, AReportTabPrintsItsShownColumnsItsRowsAndItsFilterLines)
{
    testTheme();
    ReportModel model;
    model.title = QStringLiteral("Sales By Currency");
    model.columns = {{QStringLiteral("Currency"), 2}, {QStringLiteral("Hidden"), 2}, {QStringLiteral("Amount"), 2, true}};
    model.addRow(
        {ReportCell::ofText(QStringLiteral("USD")), ReportCell::ofText(QStringLiteral("SECRET")), ReportCell::ofMoney(1234.5)});
    model.setTotals(model.sumRow(QStringLiteral("Total")));
    model.meta = {{QStringLiteral("Customer"), QStringLiteral("Ahmad")}};
    PrintLetterhead letterhead;
    letterhead.businessName = QStringLiteral("Kabul Traders");
    // Hidden columns are named by their label and stay in the model; the builder leaves them out
    // along with their cells.
    const ReportDocumentBuilder build
        = reportTabDocument(model, {QStringLiteral("Hidden")}, ReportCurrencyView::fallback(), letterhead);
    // Built on Legal and not on the default A4, so the page height of 1008 shows that the format
    // passed in is the one used.
    const PdfReadBack pdf(build(QStringLiteral("en"), reportPageFormats()[3].second));
    ASSERT_TRUE(pdf.ready());
    EXPECT_NEAR(pdf.pageSize(0).height(), 1008, 0.5);
    // The compact text has no spaces, so "Kabul Traders" is looked for as "KabulTraders". Column
    // headings print in capitals, which is why the hidden one is looked for as "HIDDEN".
    const QString text = pdf.compactText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("KabulTraders")));
    EXPECT_TRUE(text.contains(QStringLiteral("CURRENCY")));
    EXPECT_FALSE(text.contains(QStringLiteral("HIDDEN"))) << "a hidden column is not printed";
    EXPECT_FALSE(text.contains(QStringLiteral("SECRET")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,234.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("Customer:Ahmad")));
}

namespace {

// The report preview over a real file: saved margins and the active languages come from it.
class ReportPreviewTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        // Every language already in the file is switched off first, so that Dari, added next, is
        // the single active one and a request for English cannot be met.
        db().customStatement(QStringLiteral("UPDATE languages SET is_active = 0"));
        db().customStatement(QStringLiteral(
            "INSERT INTO languages (id, code, name_en, name_native, is_active) VALUES ('l1', 'fa', 'Dari', 'دری', 1)"));
    }

    std::unique_ptr<PrintPreviewDialog> open(BuildPdf build)
    {
        // No background step is set here, so the build runs on the calling thread and its result
        // or failure is there as soon as this returns. The dialog is not shown.
        PrintPreviewOptions options;
        options.pageFormats = reportPageFormats();
        // The state reads the page formats and the saved margins now, so margins must be saved
        // before this call, and the options may be moved away only after it.
        PrintPreviewState state = PrintPreviewState::load(db(), options.pageFormats, QStringLiteral("en"));
        return std::make_unique<PrintPreviewDialog>(
            std::move(build), QIcon(), QStringLiteral("Financial_Report.pdf"), QStringLiteral("Trial Balance"),
            QStringLiteral("Trial Balance"), std::move(state),
            PrintPreviewEnvironment{&db(), QStringLiteral("en"), QStringLiteral("t1")}, std::move(options));
    }
};

TEST_F(ReportPreviewTest, OneLanguageBecomesThePrintLanguageAndTheSavedMarginsLieOverThe36PtSides)
{
    // Saved before the dialog opens, because the margins are read from the file when its state is
    // loaded.
    savePrintMargins(db(), PrintMargins{10.0, 0.0}, QStringLiteral("t1"));
    std::vector<std::pair<QString, PageFormat>> asked;
    const auto dialog = open([&asked](const PageFormat& format, const QString& language) {
        asked.emplace_back(language, format);
        return QByteArray("%PDF-1.4");
    });
    EXPECT_FALSE(dialog->state().showsLanguageChoice()) << "one active language offers no choice";
    EXPECT_EQ(dialog->state().language(), QStringLiteral("fa")) << "the screen's English is not active";
    EXPECT_EQ(dialog->state().marginButtonLabel(), QStringLiteral("Print Margins  10/0mm"));
    ASSERT_FALSE(asked.empty());
    const PageFormat& format = asked.back().second;
    EXPECT_EQ(asked.back().first, QStringLiteral("fa"));
    // 210 mm at 72 points an inch: 210 / 25.4 * 72 = 595.28.
    EXPECT_NEAR(format.width, 595.28, 0.01) << "A4 first";
    EXPECT_EQ(format.marginTop, 36);
    EXPECT_EQ(format.marginBottom, 36);
    EXPECT_NEAR(format.marginLeft, 10 * kPointsPerMm, 0.01);
    EXPECT_EQ(format.marginRight, 0);
    EXPECT_TRUE(dialog->failureText().isEmpty());
}

TEST_F(ReportPreviewTest, AFailedBuildShowsItsErrorInThePreviewAndSavesNothing)
{
    // The exception must not leave the dialog's constructor: it is caught there and its message
    // becomes the failure text.
    const auto dialog = open([](const PageFormat&, const QString&) -> QByteArray {
        throw std::runtime_error("Could not load the print font fonts/SegoeUi/SegoeUi-Bold.ttf");
    });
    EXPECT_TRUE(dialog->failureText().contains(QStringLiteral("SegoeUi-Bold.ttf")));
    const auto* shown = dialog->findChild<QLabel*>(QStringLiteral("previewError"));
    ASSERT_NE(shown, nullptr);
    // The dialog itself was never shown, so isVisible() would be false whatever the label's state;
    // isVisibleTo() tells whether the label would appear with its dialog.
    EXPECT_TRUE(shown->isVisibleTo(dialog.get()));
    EXPECT_TRUE(shown->text().contains(QStringLiteral("SegoeUi-Bold.ttf")));
    EXPECT_FALSE(dialog->saveTo(path(QStringLiteral("empty.pdf")))) << "never an empty document as if done";
}

// A report tab of n rows, as the report screens hand it to the print.
ReportModel salesModel(int n)
{
    ReportModel model;
    model.title = QStringLiteral("Sales By Currency");
    model.columns = {{QStringLiteral("Invoice"), 2}, {QStringLiteral("Amount"), 2, true}};
    // Row numbers are padded to three digits and closed by an X, so one row's text is never part
    // of another's: i = 0 gives R001X with 100.00, and i = 59 gives R060X with 159.00.
    for (int i = 0; i < n; ++i)
        model.addRow(
            {ReportCell::ofText(QStringLiteral("R%1X").arg(i + 1, 3, 10, QLatin1Char('0'))), ReportCell::ofMoney(100 + i)});
    model.setTotals(model.sumRow(QStringLiteral("Total")));
    return model;
}

// Holds each job of a background preview at its own gate (in the order they were asked for)
// until the test lets it go, and notes its thread.
struct HeldJobs {
    // One gate for each document asked for, so a test can hold four at most; at() throws on a
    // fifth.
    std::array<QSemaphore, 4> gates;
    // Counted while preparing, outside the job. The two below are written by the job on a pool
    // thread and read by the test, hence atomic.
    int prepared = 0;
    std::atomic<int> done{0};
    std::atomic<QThread*> thread{nullptr};
    ~HeldJobs()
    {
        // A job still held (a failed check) must not outlive what it points to.
        for (QSemaphore& gate : gates)
            gate.release(100);
        // Waiting comes after the release: a job still blocked at its gate would keep the pool
        // busy and this call would never return.
        QThreadPool::globalInstance()->waitForDone();
    }
    // Wraps a preparer so that preparing runs at once and only the making of the document waits.
    // The jobs point back to this object, so it must outlive them.
    ReportDocumentPreparer around(ReportDocumentPreparer prepare)
    {
        return [this, prepare](const QString& language, const PageFormat& format) -> ReportDocumentJob {
            ReportDocumentJob job = prepare(language, format);
            // The gate is picked when the document is asked for, not when a worker starts on it,
            // so gate 0 belongs to the first request however the pool orders the jobs.
            QSemaphore* gate = &gates.at(static_cast<size_t>(prepared++));
            return [this, job, gate] {
                gate->acquire();
                thread = QThread::currentThread();
                const QByteArray bytes = job();
                // Counted only after the bytes are made, so a job that throws is not counted.
                ++done;
                return bytes;
            };
        };
    }
};

class BackgroundPreviewTest : public ReportPreviewTest {
protected:
    void SetUp() override
    {
        ReportPreviewTest::SetUp();
        testTheme();
    }
    void TearDown() override
    {
        // The dialog goes first, while the database it was given still exists. HeldJobs is a local
        // of the test body and has released its gates by now, so the wait below can end.
        m_dialog.reset();
        // A job still running holds nothing of the dialog; let it end before the file goes.
        QThreadPool::globalInstance()->waitForDone();
        ReportPreviewTest::TearDown();
    }

    // Opens a shown dialog whose documents are made on the pool. A second call in one test
    // replaces the dialog, so a reference from the first call must not be used after it.
    PrintPreviewDialog& openInBackground(const ReportDocumentPreparer& prepare)
    {
        PrintPreviewOptions options;
        options.pageFormats = reportPageFormats();
        // The dialog passes the format before the language and a preparer takes them the other way
        // round. The call to prepare happens here; the job it returns is what goes to the worker.
        options.prepareInBackground
            = [prepare](const PageFormat& format, const QString& language) -> PdfJob { return prepare(language, format); };
        PrintPreviewState state = PrintPreviewState::load(db(), options.pageFormats, QStringLiteral("en"));
        m_dialog = std::make_unique<PrintPreviewDialog>(
            [prepare](const PageFormat& format, const QString& language) { return prepare(language, format)(); }, QIcon(),
            QStringLiteral("Sales_By_Currency.pdf"), QStringLiteral("Sales"), QStringLiteral("Sales"), std::move(state),
            PrintPreviewEnvironment{&db(), QStringLiteral("en"), QStringLiteral("t1")}, std::move(options));
        m_dialog->resize(900, 700);
        m_dialog->show();
        return *m_dialog;
    }

    bool showsLoading(const PrintPreviewDialog& dialog) const
    {
        // Loading means all of these together: the message is up, neither the pages nor an error
        // can be seen, and printing is disabled.
        return dialog.isLoading() && dialog.findChild<QLabel*>(QStringLiteral("previewLoading"))->isVisibleTo(&dialog)
            && !dialog.findChild<QWidget*>(QStringLiteral("pdfView"))->isVisibleTo(&dialog)
            && !dialog.findChild<QLabel*>(QStringLiteral("previewError"))->isVisibleTo(&dialog)
            && !dialog.findChild<QToolButton*>(QStringLiteral("print"))->isEnabled();
    }

    std::unique_ptr<PrintPreviewDialog> m_dialog;
};

// The watchers of finished documents are gone once their results were taken or dropped.
bool everyResultHandled(const PrintPreviewDialog& dialog)
{
    // A deleteLater() takes effect when its DeferredDelete event is handled, which plain event
    // processing may put off. Sending those events now makes the search below count only watchers
    // still waiting for a result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog.findChildren<QFutureWatcherBase*>().isEmpty();
}

TEST_F(BackgroundPreviewTest, AReportTabIsMadeOnAWorkerWhileThePreviewShowsItsLoadingState)
{
    HeldJobs held;
    PrintPreviewDialog& dialog
        = openInBackground(held.around(reportTabPreparer(salesModel(60), {}, ReportCurrencyView::fallback(), {})));
    // The job stands at gate 0, so the loading state cannot pass before it is checked.
    EXPECT_TRUE(showsLoading(dialog));
    EXPECT_FALSE(dialog.saveTo(path(QStringLiteral("early.pdf")))) << "nothing to save before the document is made";

    held.gates[0].release();
    ASSERT_TRUE(processEventsUntil([&] { return !dialog.isLoading(); }));
    EXPECT_NE(held.thread.load(), QThread::currentThread()) << "made off the interface thread";
    EXPECT_TRUE(dialog.failureText().isEmpty()) << dialog.failureText().toStdString();
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("pdfView"))->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.findChild<QToolButton*>(QStringLiteral("print"))->isEnabled());
    const PdfReadBack pdf(dialog.pdfBytes());
    ASSERT_TRUE(pdf.ready());
    EXPECT_GE(pdf.pageCount(), 2) << "60 rows flow over to a second page";
    // R060X is the last row, so finding it shows that the flow onto later pages lost nothing at
    // the end.
    EXPECT_TRUE(pdf.compactTextOfAll().contains(QStringLiteral("R060X")));
    EXPECT_TRUE(dialog.saveTo(path(QStringLiteral("made.pdf"))));
}

// Pieces of a page that hold the writing there, each until the test lets it go; the job holds
// them, so a job still running after a failed check points to nothing gone.
struct WritingGates {
    // The painting thread releases this when a held page has begun, then waits on the one below
    // until the test has looked at the dialog.
    QSemaphore reached;
    QSemaphore resume;
};

class HeldPiece : public pdf::Element {
public:
    explicit HeldPiece(std::shared_ptr<WritingGates> gates)
        : m_gates(std::move(gates))
    {
    }
    double naturalWidth(const pdf::Context&) const override { return 10; }
    // The test page is 200 high with margins of 20, which leaves 160. One piece of 150 fits and
    // two need 300, so each piece takes a page of its own.
    double height(const pdf::Context&, double) const override { return 150; }
    void paint(QPainter&, const pdf::Context&, const QRectF&) const override
    {
        // Signalled before waiting: the other way round, the test would wait for the page and the
        // page for the test.
        m_gates->reached.release();
        m_gates->resume.acquire();
    }

private:
    std::shared_ptr<WritingGates> m_gates;
};

TEST_F(BackgroundPreviewTest, ALongDocumentShowsThePagesWrittenWhileTheRestIsMade)
{
    // Shared by the test, the job and the pieces, so the semaphores live as long as the last of
    // them.
    const auto gates = std::make_shared<WritingGates>();
    // Nothing stays held once the test is over, whatever it found.
    const std::unique_ptr<WritingGates, void (*)(WritingGates*)> letGo(gates.get(), [](WritingGates* g) { g->resume.release(10); });
    // Taken here and copied into the job, so the worker does not call testTheme() itself.
    const pdf::Theme theme = testTheme();
    // Four pieces of a flow, a page each; the second and the third hold the writing.
    const ReportDocumentPreparer prepare = [gates, theme](const QString&, const PageFormat&) -> ReportDocumentJob {
        return [gates, theme] {
            pdf::Document document(theme);
            document.addFlow(PageFormat{300, 200, 20, 20, 20, 20},
                             {pdf::space(150), std::make_shared<HeldPiece>(gates), std::make_shared<HeldPiece>(gates),
                              pdf::space(150)});
            return document.save();
        };
    };
    PrintPreviewDialog& dialog = openInBackground(prepare);
    auto* loading = dialog.findChild<QLabel*>(QStringLiteral("previewLoading"));
    ASSERT_NE(loading, nullptr);
    // While page 2 is held only page 1 is finished, and while page 3 is held pages 1 and 2 are, so
    // the counts expected are 1 and 2.
    const struct {
        const char* shown;
    } steps[] = {{"Loading preview… pages ready: 1"}, {"Loading preview… pages ready: 2"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        // This blocks the interface thread for up to ten seconds without handling events; the
        // label can change only in the event processing that follows.
        ASSERT_TRUE(gates->reached.tryAcquire(1, 10000)) << "a held page is being written";
        const QString shown = QString::fromUtf8(step.shown);
        ASSERT_TRUE(processEventsUntil([&] { return loading->text() == shown; })) << loading->text().toStdString();
        EXPECT_TRUE(showsLoading(dialog)) << "still waiting for the rest";
        // The preview hears of the pages at most 25 times a second.
        QThread::msleep(60);
        gates->resume.release();
    }
    ASSERT_TRUE(processEventsUntil([&] { return !dialog.isLoading(); }));
    EXPECT_TRUE(dialog.failureText().isEmpty()) << dialog.failureText().toStdString();
    EXPECT_EQ(PdfReadBack(dialog.pdfBytes()).pageCount(), 4);
}

TEST_F(BackgroundPreviewTest, ADocumentOfAnEarlierChoiceThatEndsLateIsDropped)
{
    // Added before the dialog opens, so English is active, the requested language is kept and
    // there is a second one to change to.
    db().customStatement(QStringLiteral(
        "INSERT INTO languages (id, code, name_en, name_native, is_active) VALUES ('l2', 'en', 'English', '', 1)"));
    // Two jobs are held at once.
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(4, QThreadPool::globalInstance()->maxThreadCount()));
    HeldJobs held;
    PrintPreviewDialog& dialog
        = openInBackground(held.around(reportTabPreparer(salesModel(3), {}, ReportCurrencyView::fallback(), {})));
    ASSERT_EQ(dialog.state().language(), QStringLiteral("en"));
    auto* language = dialog.findChild<QComboBox*>(QStringLiteral("languageDropdown"));
    ASSERT_NE(language, nullptr);
    const int dari = language->findData(QStringLiteral("fa"));
    language->setCurrentIndex(dari);
    // QComboBox emits activated() for a choice by the user and not for setCurrentIndex(), so the
    // signal is sent by hand.
    emit language->activated(dari);
    // The first render was the English document at gate 0; this choice asked for the Dari one at
    // gate 1.
    EXPECT_EQ(dialog.renderCount(), 2);
    EXPECT_TRUE(showsLoading(dialog));

    // The Dari document is made first and shown; the English one, ending after it, is dropped.
    held.gates[1].release();
    ASSERT_TRUE(processEventsUntil([&] { return !dialog.isLoading(); }));
    const QByteArray shown = dialog.pdfBytes();
    held.gates[0].release();
    // Counting the finished jobs is not enough: the late result must also have reached the dialog
    // and been dropped, or the checks below could pass before it had a chance to replace anything.
    ASSERT_TRUE(processEventsUntil([&] { return held.done == 2 && everyResultHandled(dialog); }));
    EXPECT_FALSE(dialog.isLoading());
    EXPECT_TRUE(dialog.failureText().isEmpty());
    EXPECT_EQ(dialog.pdfBytes(), shown);
    const PdfReadBack pdf(dialog.pdfBytes());
    ASSERT_TRUE(pdf.ready());
    const QRectF first = pdf.find(0, QStringLiteral("R001X"));
    const QRectF amount = pdf.find(0, QStringLiteral("100.00"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(amount.isNull());
    // Dari runs from right to left, so the invoice column stands to the right of the amounts; in
    // the English document it would be on the left.
    EXPECT_GT(first.left(), amount.right()) << "the Dari document: its first column at the right";
}

TEST_F(BackgroundPreviewTest, AFailureOfEitherStepShowsItsErrorAndNoDocument)
{
    struct Case {
        const char* name;
        bool failsWhilePreparing;
    };
    const Case cases[] = {{"a font missing while preparing", true}, {"an error while making the document", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied so that the preparer, which the dialog keeps beyond this turn of the loop, does
        // not refer to the loop's variable.
        const bool preparing = c.failsWhilePreparing;
        PrintPreviewDialog& dialog = openInBackground([preparing](const QString&, const PageFormat&) -> ReportDocumentJob {
            // Thrown before there is a job at all, whereas the throw below happens inside the job
            // on a worker; both must end in the same state of the dialog.
            if (preparing)
                throw std::runtime_error("Could not load the print font fonts/SegoeUi/SegoeUi-Bold.ttf");
            return
                []() -> QByteArray { throw std::runtime_error("Could not load the print font fonts/SegoeUi/SegoeUi-Bold.ttf"); };
        });
        ASSERT_TRUE(processEventsUntil([&] { return !dialog.isLoading(); }));
        EXPECT_TRUE(dialog.failureText().contains(QStringLiteral("SegoeUi-Bold.ttf")));
        const auto* shown = dialog.findChild<QLabel*>(QStringLiteral("previewError"));
        EXPECT_TRUE(shown->isVisibleTo(&dialog));
        EXPECT_TRUE(shown->text().contains(QStringLiteral("SegoeUi-Bold.ttf")));
        EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("pdfView"))->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.findChild<QToolButton*>(QStringLiteral("print"))->isEnabled());
        EXPECT_FALSE(dialog.saveTo(path(QStringLiteral("empty.pdf")))) << "never an empty document as if done";
    }
    // A builder that answers nothing at all is no success either.
    PrintPreviewDialog& dialog
        = openInBackground([](const QString&, const PageFormat&) -> ReportDocumentJob { return [] { return QByteArray(); }; });
    ASSERT_TRUE(processEventsUntil([&] { return !dialog.isLoading(); }));
    // No exception was thrown here, so the empty result itself has to be turned into a failure
    // text.
    EXPECT_FALSE(dialog.failureText().isEmpty());
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("previewError"))->isVisibleTo(&dialog));
}

TEST_F(ReportPreviewTest, SavingAsDefaultWritesTheMarginsForTheTenantAndACancelledDialogChangesNothing)
{
    const auto dialog = open([](const PageFormat&, const QString&) { return QByteArray("%PDF-1.4"); });
    dialog->show();
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("marginButton"));
    const QString label = button->text();

    // click() opens a modal dialog and returns only once that is closed. The timer is therefore
    // set beforehand and fires inside the modal dialog's own event loop, where it fills in the
    // fields and closes it.
    QTimer::singleShot(0, [] {
        auto* margins = qobject_cast<PrintMarginDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(margins);
        margins->findChild<QLineEdit*>(QStringLiteral("leftMargin"))->setText(QStringLiteral("25"));
        margins->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    });
    button->click();
    // The one render is the first, made while the dialog was opened.
    EXPECT_EQ(dialog->renderCount(), 1) << "a cancelled dialog renders nothing again";
    EXPECT_EQ(button->text(), label);
    EXPECT_EQ(dialog->state().margins(), PrintMargins{});
    // Both the open preview and the file must be without margins, so the 25 typed before
    // cancelling reached neither.
    EXPECT_EQ(loadPrintMargins(db()), PrintMargins{});

    QTimer::singleShot(0, [] {
        auto* margins = qobject_cast<PrintMarginDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(margins);
        margins->findChild<QLineEdit*>(QStringLiteral("leftMargin"))->setText(QStringLiteral("10"));
        margins->findChild<QLineEdit*>(QStringLiteral("rightMargin"))->setText(QStringLiteral("0"));
        margins->findChild<QPushButton*>(QStringLiteral("saveAsDefault"))->click();
    });
    button->click();
    EXPECT_EQ(dialog->renderCount(), 2);
    // The label gives left, then right, and a right margin of 0 is written out.
    EXPECT_EQ(button->text(), QStringLiteral("Print Margins  10/0mm"));
    EXPECT_EQ(loadPrintMargins(db()), (PrintMargins{10.0, 0.0}));
    const auto tenants = db().customSelect(
        QStringLiteral("SELECT DISTINCT tenant_id FROM pos_settings WHERE setting_key LIKE 'print_margin_%'"));
    // The query is DISTINCT, so a single row means that all the margin settings carry one tenant,
    // the one open() passed in the environment.
    ASSERT_EQ(tenants.rows.size(), 1u);
    EXPECT_EQ(tenants.rows[0][0].toText(), QStringLiteral("t1")) << "saved for the signed-in tenant";
}

} // namespace
