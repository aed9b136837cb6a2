/*
 * Drives the print preview and its margin dialog through their child widgets, found by object
 * name, and checks what reaches the document builder, the stored settings, the share handler and
 * the printer. Most previews get a builder that records the format and language of each request,
 * so the last record tells what was rendered last. Work done on a worker reports back through the
 * event loop, so those tests pump events until the dialog says it is done. The recorders are
 * captured by reference or by pointer, so they are declared before the dialog that calls them.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "print/pdf_layout.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/notification_queue.h"
#include "ui/widgets/print_margin_dialog.h"
#include "ui/widgets/print_preview_dialog.h"

#include "support/business_file.h"
#include "support/wait.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>

namespace print_dialogs_test {

// A one-page document of the asked size that says which language it was made in.
QByteArray onePagePdf(const PageFormat& format, const QString& language)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the format's margins serve as
    // coordinates unconverted.
    writer.setResolution(72);
    // A page size needs a positive height, so a format without one gets 400 points.
    const double height = format.height > 0 ? format.height : 400;
    writer.setPageSize(QPageSize(QSizeF(format.width, height), QPageSize::Point));
    // With no writer margins the painter's origin is the corner of the paper, and the format's own
    // margins count once, in drawText.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter(&writer);
    // drawText places the baseline, not the top of the letters: with a top margin of 20 the
    // baseline is at 32, which keeps the 12 points above it clear of the margin.
    painter.drawText(QPointF(format.marginLeft, format.marginTop + 12), QStringLiteral("Invoice ") + language);
    // Ending the painter writes the closing part of the PDF into the buffer; bytes returned before
    // that would not be a complete document.
    painter.end();
    return bytes;
}

// Records the requests made to its builder. Entries at the same index of the two lists belong to
// the same request.
struct Renders {
    QList<PageFormat> formats;
    QStringList languages;
    // The returned function holds a pointer to this object, so the object must stay in place and
    // outlive the dialog. The lists have no lock, so the function is meant for one thread only.
    BuildPdf builder()
    {
        return [this](const PageFormat& format, const QString& language) {
            formats.append(format);
            languages.append(language);
            return onePagePdf(format, language);
        };
    }
};

// Chooses an entry by its data as a user would. A missing entry fails the test, but the assertion
// leaves only this helper and the caller carries on.
void pick(QComboBox* box, const QVariant& data)
{
    const int index = box->findData(data);
    ASSERT_GE(index, 0) << data.toString().toStdString();
    box->setCurrentIndex(index);
    // Qt raises activated for a user's choice, not for setCurrentIndex, so it is emitted by hand
    // for slots that listen to it.
    emit box->activated(index);
}

// Opens previews over a business database in which exactly two languages, English and Pashto, are
// active.
class PrintPreviewTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        // Languages already in the table are switched off first, so the choices do not depend on
        // what the file was created with.
        db().customStatement(QStringLiteral("UPDATE languages SET is_active = 0"));
        const QString insert
            = QStringLiteral("INSERT INTO languages (id, code, name_en, name_native, is_active) VALUES (?, ?, ?, ?, 1)");
        db().customStatement(insert, {"l1", "en", "English", ""});
        db().customStatement(insert, {"l2", "ps", "Pashto", QStringLiteral("پښتو")});
    }

    // The dialog's builder writes into renders, which must therefore outlive the returned dialog.
    // The dialog is shown but no events are processed here, so a caller that needs a settled
    // layout or a finished background job has to pump the loop.
    std::unique_ptr<PrintPreviewDialog> open(Renders& renders, PrintPreviewOptions options = {},
                                             const QString& tenant = QStringLiteral("t1"))
    {
        // Reads the page formats while options is still whole; the last argument below moves it
        // away.
        PrintPreviewState state = PrintPreviewState::load(db(), options.pageFormats, QStringLiteral("en"));
        auto dialog = std::make_unique<PrintPreviewDialog>(
            renders.builder(), QIcon(), QStringLiteral("Invoice INV-00012.pdf"), QStringLiteral("Invoice INV-00012"),
            QStringLiteral("Invoice · INV-00012"), std::move(state), PrintPreviewEnvironment{&db(), QStringLiteral("en"), tenant},
            std::move(options));
        dialog->resize(1000, 700);
        dialog->show();
        return dialog;
    }
};

// Opens the preview's margin dialog, types one margin and leaves by the named button.
void chooseMargins(PrintPreviewDialog& dialog, const QString& field, const QString& value, const QString& button)
{
    // The click at the end opens a modal dialog and does not return until that closes, so the
    // typing and the closing click are queued first. The timer fires inside the modal loop; queued
    // after the click, it would never get to run. The strings are captured as copies, so the
    // callback does not lean on the caller's temporaries.
    QTimer::singleShot(0, [field, value, button] {
        auto* margins = qobject_cast<PrintMarginDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(margins);
        margins->findChild<QLineEdit*>(field)->setText(value);
        margins->findChild<QPushButton*>(button)->click();
    });
    dialog.findChild<QPushButton*>(QStringLiteral("marginButton"))->click();
}

PrintPreviewOptions invoiceOptions()
{
    PrintPreviewOptions options;
    options.pageFormats = invoicePageFormats();
    return options;
}

// Each choice has to render exactly once: the count goes from 1 on opening to 2 for the language,
// 3 and 4 for the two scales and 5 for the page format.
TEST_F(PrintPreviewTest, RendersAgainWhenTheLanguageOrTheScaleChanges)
{
    Renders renders;
    auto dialog = open(renders, invoiceOptions());
    ASSERT_EQ(dialog->renderCount(), 1);
    EXPECT_EQ(renders.formats.back(), a4PageFormat());
    EXPECT_EQ(renders.languages.back(), QStringLiteral("en"));
    // The page count is meaningful only once the document has reached Ready, so the loop runs
    // until then.
    ASSERT_TRUE(processEventsUntil([&] { return dialog->document()->status() == QPdfDocument::Status::Ready; }));
    EXPECT_EQ(dialog->document()->pageCount(), 1);

    pick(dialog->findChild<QComboBox*>(QStringLiteral("languageDropdown")), QStringLiteral("ps"));
    EXPECT_EQ(dialog->renderCount(), 2);
    EXPECT_EQ(renders.languages.back(), QStringLiteral("ps"));

    pick(dialog->findChild<QComboBox*>(QStringLiteral("scaleDropdown")), 90);
    EXPECT_EQ(dialog->renderCount(), 3);
    // Dividing by kPointsPerMm turns points back into millimetres: 72 mm at 90 percent means 80 mm
    // at full scale.
    EXPECT_NEAR(renders.formats.back().width / kPointsPerMm, 72.0, 1e-9) << "the roll of the picked scale";
    EXPECT_EQ(readPosSetting(db(), QStringLiteral("receipt_scale_percent")), QStringLiteral("90"));
    // The entry with data 0 is the automatic scale. Picking it empties the stored percentage
    // instead of storing a zero, and the width no longer follows the 90 picked before.
    pick(dialog->findChild<QComboBox*>(QStringLiteral("scaleDropdown")), 0);
    EXPECT_EQ(dialog->renderCount(), 4);
    EXPECT_EQ(readPosSetting(db(), QStringLiteral("receipt_scale_percent")), QString());
    EXPECT_NEAR(renders.formats.back().width / kPointsPerMm, 76.0, 0.05) << "automatic: derived from the roll";

    // Choosing a format in the preview's own selector renders that format.
    auto* format = dialog->findChild<QComboBox*>(QStringLiteral("pageFormat"));
    // The format is picked by position, so this relies on A5 being the second of the invoice
    // formats.
    format->setCurrentIndex(1);
    emit format->activated(1);
    EXPECT_EQ(dialog->renderCount(), 5);
    EXPECT_EQ(renders.formats.back(), a5PageFormat());
}

// The preview's buttons speak the reader's language: none shows an English word on a Dari or
// Pashto screen, the share button among them.
TEST_F(PrintPreviewTest, ItsButtonsSpeakTheReadersLanguage)
{
    // Two Latin letters in a row count as a word, so a label such as "A4" passes while "Print" is
    // caught.
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
    for (const char* language : {"en", "ps", "fa"}) {
        SCOPED_TRACE(language);
        const QString code = QString::fromLatin1(language);
        // The hook must be in place before the dialog is built, because the button texts are
        // fetched during construction. It holds its own copy of the language code.
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
        Renders renders;
        auto dialog = open(renders, invoiceOptions());
        // The hook is global, so it is taken away before the first assertion that could leave the
        // test early; the texts checked below are already set on the buttons.
        kv::setTranslateHook({});
        const auto* share = dialog->findChild<QPushButton*>(QStringLiteral("whatsAppButton"));
        ASSERT_TRUE(share);
        EXPECT_EQ(share->text(), BuiltinCatalogue::instance().ownText(code, QStringLiteral("whatsApp")));
        if (code == u"en")
            continue;
        // Offending buttons are collected with their object names, so one failure lists them all
        // rather than only the first.
        QStringList english;
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->text().contains(latinWord))
                english << button->objectName() + QStringLiteral(": ") + button->text();
        EXPECT_EQ(english.join(u'\n').toStdString(), "");
    }
}

TEST_F(PrintPreviewTest, TheCallersOptionsAndTheMarginsRenderAgainFromTheInitialFormat)
{
    Renders renders;
    bool decimals = true;
    PrintPreviewOptions options;
    options.previewState = [&] { return QVariant(decimals); };
    options.extraControls = [&](const PreviewRebuild& rebuild) {
        auto* toggle = new QPushButton(QStringLiteral("decimals"));
        toggle->setObjectName(QStringLiteral("decimalsToggle"));
        // The flag is flipped inside the callback given to rebuild, so the change happens as part
        // of the dialog's rebuild and not before it. rebuild is copied because the parameter is a
        // reference that need not outlive this call, while the flag belongs to the test and is
        // captured by reference.
        QObject::connect(toggle, &QPushButton::clicked, toggle,
                         [&decimals, rebuild] { rebuild([&decimals] { decimals = !decimals; }); });
        return QList<QWidget*>{toggle};
    };
    auto dialog = open(renders, std::move(options));
    EXPECT_FALSE(dialog->findChild<QComboBox*>(QStringLiteral("scaleDropdown"))) << "no roll format offered";
    dialog->findChild<QPushButton*>(QStringLiteral("decimalsToggle"))->click();
    EXPECT_EQ(dialog->renderCount(), 2);
    // Rebuilding replaces the toggle, and the old one waits for a deferred delete. This carries
    // the delete out now, before the margin dialog starts a loop of its own.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The margin dialog applies once: the preview renders with the margin, nothing is stored.
    chooseMargins(*dialog, QStringLiteral("leftMargin"), QStringLiteral("12"), QStringLiteral("applyOnce"));
    EXPECT_EQ(dialog->renderCount(), 3);
    EXPECT_NEAR(renders.formats.back().marginLeft, 12 * kPointsPerMm, 1e-9);
    // The button shows left and right margins in that order, with the unset right one as 0.
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("marginButton"))->text(), QStringLiteral("Print Margins  12/0mm"));
    EXPECT_EQ(loadPrintMargins(db()), PrintMargins{});

    // The left margin of 12 applied once before is still in force, so saving a right margin of 4
    // stores both, 12.0 and 4.0. The right one is written with one decimal, as "4.0".
    chooseMargins(*dialog, QStringLiteral("rightMargin"), QStringLiteral("4"), QStringLiteral("saveAsDefault"));
    EXPECT_EQ(dialog->renderCount(), 4);
    EXPECT_EQ(loadPrintMargins(db()), (PrintMargins{12.0, 4.0}));
    EXPECT_EQ(readPosSetting(db(), QStringLiteral("print_margin_right_mm")), QStringLiteral("4.0"));
}

// A chip of the caller's own, pressed again before the loop has deleted the controls it
// replaced (as inside the margin or print dialog's loop): the old ones leave the header at once,
// which keeps the width it had instead of growing by a chip row a press.
TEST_F(PrintPreviewTest, ExtraControlsRebuiltWithinOneTurnLeaveTheHeaderAsWideAsBefore)
{
    Renders renders;
    int presses = 0;
    PrintPreviewOptions options;
    options.previewState = [&] { return QVariant(presses); };
    options.extraControls = [&](const PreviewRebuild& rebuild) {
        auto* chip = new QPushButton(QStringLiteral("chip"));
        chip->setObjectName(QStringLiteral("wideChip"));
        // The width is large enough that a single leftover chip in the header would push the
        // minimum width up by 300 pixels or more, which the checks below would notice.
        chip->setFixedWidth(300);
        QObject::connect(chip, &QPushButton::clicked, chip, [&presses, rebuild] { rebuild([&presses] { ++presses; }); });
        return QList<QWidget*>{chip};
    };
    auto dialog = open(renders, std::move(options));
    // Lets the first layout settle, so the width taken next is the one to hold on to.
    QApplication::processEvents();
    const int width = dialog->width();
    for (int i = 0; i < 3; ++i) {
        // Replaced chips are still children of the dialog while their deletes wait, so the current
        // chip is told apart by being visible.
        const QList<QPushButton*> chips = dialog->findChildren<QPushButton*>(QStringLiteral("wideChip"));
        const auto shown = std::find_if(chips.begin(), chips.end(), [](QPushButton* chip) { return chip->isVisible(); });
        ASSERT_NE(shown, chips.end());
        (*shown)->click();
        // The new chip shows on the next turn; the deletes of the old wait for the outer loop.
        QApplication::processEvents();
    }
    EXPECT_EQ(presses, 3);
    const QList<QPushButton*> chips = dialog->findChildren<QPushButton*>(QStringLiteral("wideChip"));
    // Old chips may still exist here but must be hidden: after three presses exactly one is
    // visible.
    EXPECT_EQ(std::count_if(chips.begin(), chips.end(), [](QPushButton* chip) { return chip->isVisible(); }), 1);
    EXPECT_LE(dialog->minimumSizeHint().width(), width);
    EXPECT_EQ(dialog->width(), width);
    // Carrying out the deferred deletes leaves one chip, which shows that the replaced ones were
    // queued for deletion and not merely hidden.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialog->findChildren<QPushButton*>(QStringLiteral("wideChip")).size(), 1);
}

TEST_F(PrintPreviewTest, WithNobodySignedInTheMarginsServeThePreviewAndAreNotStored)
{
    // The host has to exist before the save is tried, since the notice about the missing sign-in
    // is read back from its queue.
    NotificationHost host(new QWidget);
    Renders renders;
    auto dialog = open(renders, {}, QString());
    // Leaves by the saving button, yet without a tenant the margin only reaches the preview.
    chooseMargins(*dialog, QStringLiteral("leftMargin"), QStringLiteral("12"), QStringLiteral("saveAsDefault"));
    EXPECT_NEAR(renders.formats.back().marginLeft, 12 * kPointsPerMm, 1e-9);
    ASSERT_FALSE(host.queue().notes().isEmpty());
    EXPECT_EQ(host.queue().notes().last().title, QStringLiteral("Nobody is signed in. Please sign in again."));
    EXPECT_EQ(loadPrintMargins(db()), PrintMargins{});
    // No settings row at all may appear, not even one holding an empty margin.
    EXPECT_EQ(db().posSettings().count(), 0);
}

TEST_F(PrintPreviewTest, SavedAndSharedFilesAreRealPdfs)
{
    Renders renders;
    auto dialog = open(renders, invoiceOptions());
    const QString saved = path(QStringLiteral("out.pdf"));
    ASSERT_TRUE(dialog->saveTo(saved));
    QPdfDocument reread;
    ASSERT_EQ(reread.load(saved), QPdfDocument::Error::None);
    ASSERT_EQ(reread.pageCount(), 1);
    EXPECT_NEAR(reread.pagePointSize(0).width(), a4PageFormat().width, 0.5);
    // The requested size keeps the A4 proportions: 200 × 297 / 210 is about 283.
    const QImage page = reread.render(0, QSize(200, 283));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(200, 283));

    QString sharedText;
    QString sharedPath;
    dialog->setShareHandler([&](const QString& text, const QString& file) {
        sharedText = text;
        sharedPath = file;
    });
    const int before = renders.formats.size();
    // Starts with text that is no path, so a callback that never ran differs both from a shared
    // path and from the empty path that reports a failed share.
    QString done = QStringLiteral("not called");
    // Without a background job the share is complete when this returns, so the results are checked
    // without running the event loop.
    ASSERT_TRUE(dialog->share([&](const QString& file) { done = file; }));
    EXPECT_EQ(done, sharedPath) << "built here, handed on at once";
    // The name comes from the document's file name with the space turned into an underscore.
    EXPECT_EQ(QFileInfo(sharedPath).fileName(), QStringLiteral("Invoice_INV-00012.pdf"));
    EXPECT_EQ(sharedText, QStringLiteral("Invoice INV-00012"));
    // Sharing builds the document anew rather than reusing the shown one, hence one more request
    // to the builder.
    EXPECT_EQ(renders.formats.size(), before + 1);
    EXPECT_EQ(renders.formats.back(), a4PageFormat()) << "shared as plain A4";
    QPdfDocument shared;
    EXPECT_EQ(shared.load(sharedPath), QPdfDocument::Error::None);
    EXPECT_EQ(shared.pageCount(), 1);
    // The shared file stays on disk after the share, so the test removes it.
    QFile::remove(sharedPath);
}

TEST_F(PrintPreviewTest, AShareMadeInTheBackgroundIsMadeOnAWorkerAndHandedOnHere)
{
    struct Case {
        const char* name;
        BuildPdf job; // run where the share's document is made
        bool shared;
    };
    const Case cases[] = {
        {"a document", onePagePdf, true},
        {"no bytes", [](const PageFormat&, const QString&) { return QByteArray(); }, false},
        {"a failure", [](const PageFormat&, const QString&) -> QByteArray { throw std::runtime_error("disk full"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renders renders;
        QList<PageFormat> madeFormats;
        // Written on the worker and read on this thread, hence atomic. It can only turn true, so a
        // single job run on the wrong thread, for the preview or for the share, is remembered.
        std::atomic<bool> madeOnInterfaceThread = false;
        QThread* interfaceThread = QThread::currentThread();
        PrintPreviewOptions options = invoiceOptions();
        // Works in two stages: this outer call notes the request and returns a job, and the job
        // makes the bytes. The list has no lock, so the outer call relies on running on the
        // interface thread.
        options.prepareInBackground = [&, c](const PageFormat& format, const QString& language) -> PdfJob {
            madeFormats.append(format);
            // The job runs after the outer call has returned, so format and language are captured
            // as copies.
            return [&, c, format, language] {
                if (QThread::currentThread() == interfaceThread)
                    madeOnInterfaceThread = true;
                return c.job(format, language);
            };
        };
        auto dialog = open(renders, std::move(options));
        // The preview uses the same job, so in the two failing cases its own document fails too,
        // and loading has to end all the same.
        ASSERT_TRUE(processEventsUntil([&] { return !dialog->isLoading(); }));
        QStringList handed;
        // The initial true proves nothing by itself; it is read only after handed is known to hold
        // exactly one file.
        bool handedOnInterfaceThread = true;
        dialog->setShareHandler([&](const QString&, const QString& file) {
            handed.append(file);
            handedOnInterfaceThread = QThread::currentThread() == interfaceThread;
        });
        const int before = renders.formats.size();
        // Unset means the callback has not run yet; an empty string means it ran and reported a
        // failure.
        std::optional<QString> done;
        ASSERT_TRUE(dialog->share([&](const QString& file) { done = file; }));
        EXPECT_TRUE(dialog->isSharing());
        // A second request is turned down while the first is running, and the first still
        // completes normally.
        EXPECT_FALSE(dialog->share()) << "one share at a time";
        ASSERT_TRUE(processEventsUntil([&] { return done.has_value(); }));
        EXPECT_FALSE(dialog->isSharing());
        EXPECT_FALSE(madeOnInterfaceThread);
        EXPECT_EQ(renders.formats.size(), before) << "the builder on the interface thread is not used";
        EXPECT_EQ(madeFormats.back(), a4PageFormat());
        // A failed share still calls the callback, with an empty path, and leaves the share
        // handler alone.
        if (!c.shared) {
            EXPECT_TRUE(done->isEmpty());
            EXPECT_TRUE(handed.isEmpty());
            continue;
        }
        ASSERT_EQ(handed.size(), 1);
        EXPECT_TRUE(handedOnInterfaceThread);
        EXPECT_EQ(*done, handed.first());
        QPdfDocument shared;
        EXPECT_EQ(shared.load(*done), QPdfDocument::Error::None);
        EXPECT_NEAR(shared.pagePointSize(0).width(), a4PageFormat().width, 0.5);
        QFile::remove(*done);
    }
}

TEST_F(PrintPreviewTest, ADocumentMadeInTheBackgroundArrivesReadAndALaterOneTakesItsPlace)
{
    Renders renders;
    PrintPreviewOptions options = invoiceOptions();
    // The job owns copies of everything it needs and touches nothing of the test, so no locking is
    // involved.
    options.prepareInBackground = [](const PageFormat& format, const QString& language) -> PdfJob {
        return [format, language] { return onePagePdf(format, language); };
    };
    auto dialog = open(renders, std::move(options));
    ASSERT_TRUE(processEventsUntil([&] { return !dialog->isLoading(); }));
    // Read on the worker and handed over: ready and paged in the pass that shows it.
    QPdfDocument* first = dialog->document();
    EXPECT_EQ(first->status(), QPdfDocument::Status::Ready);
    EXPECT_EQ(first->pageCount(), 1);
    // A QObject belongs to one thread, so a document read on the worker has to be moved to this
    // one before the dialog can use it.
    EXPECT_EQ(first->thread(), QThread::currentThread());
    EXPECT_TRUE(renders.formats.isEmpty()) << "nothing made on the interface thread";

    pick(dialog->findChild<QComboBox*>(QStringLiteral("languageDropdown")), QStringLiteral("ps"));
    // Loading is reported at once, before any event is processed, so waiting for it to end cannot
    // succeed too early.
    EXPECT_TRUE(dialog->isLoading());
    ASSERT_TRUE(processEventsUntil([&] { return !dialog->isLoading(); }));
    QPdfDocument* second = dialog->document();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->status(), QPdfDocument::Status::Ready);
    // The first document is still read through its old pointer, so this relies on the dialog
    // keeping the object, closed, after the swap.
    EXPECT_EQ(first->status(), QPdfDocument::Status::Null) << "the one shown before is closed";
    EXPECT_TRUE(second->getAllText(0).text().contains(QStringLiteral("Invoice ps")));

    // What is saved is the document shown.
    const QString saved = QDir::temp().filePath(QStringLiteral("preview_background_test.pdf"));
    EXPECT_TRUE(dialog->saveTo(saved));
    QPdfDocument written;
    EXPECT_EQ(written.load(saved), QPdfDocument::Error::None);
    EXPECT_TRUE(written.getAllText(0).text().contains(QStringLiteral("Invoice ps"))) << "the bytes shown are the bytes saved";
    QFile::remove(saved);
}

TEST(PrintMarginDialog, OpensWithTheGivenMarginsAndReturnsWhatWasTyped)
{
    PrintMarginDialog dialog({7.46, std::nullopt});
    auto* left = dialog.findChild<QLineEdit*>(QStringLiteral("leftMargin"));
    auto* right = dialog.findChild<QLineEdit*>(QStringLiteral("rightMargin"));
    // Margins are shown with one decimal, so 7.46 appears as 7.5, while an unset margin leaves its
    // field empty.
    EXPECT_EQ(left->text(), QStringLiteral("7.5"));
    EXPECT_TRUE(right->text().isEmpty());
    EXPECT_EQ(right->placeholderText(), QStringLiteral("Default"));

    right->clear();
    QTest::keyClicks(right, "3a0");
    EXPECT_EQ(right->text(), QStringLiteral("30")) << "letters are dropped";
    // The field goes on showing 30, but the value taken from it is capped at 25.
    EXPECT_EQ(dialog.form().chosen().right, 25.0);
    dialog.findChild<QPushButton*>(QStringLiteral("saveAsDefault"))->click();
    ASSERT_TRUE(dialog.chosenResult());
    EXPECT_TRUE(dialog.chosenResult()->saveAsDefault);
    // The result follows the text shown, not the values passed in: the left margin returns as 7.5,
    // not 7.46, and the right one as 25.
    EXPECT_EQ(dialog.chosenResult()->margins, (PrintMargins{7.5, 25.0}));
}

TEST(PrintMarginDialog, ResetThenApplyOnceReturnsUnsetMarginsAndCancelReturnsNothing)
{
    PrintMarginDialog reset({10.0, 5.0});
    reset.findChild<QPushButton*>(QStringLiteral("reset"))->click();
    EXPECT_EQ(reset.result(), 0) << "reset keeps the dialog open";
    reset.findChild<QPushButton*>(QStringLiteral("applyOnce"))->click();
    // Applying after a reset gives a result whose margins are both unset, which a caller can tell
    // from the missing result of a cancelled dialog.
    ASSERT_TRUE(reset.chosenResult());
    EXPECT_FALSE(reset.chosenResult()->saveAsDefault);
    EXPECT_TRUE(reset.chosenResult()->margins.isEmpty());

    PrintMarginDialog cancelled({10.0, 5.0});
    cancelled.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.chosenResult());
}

TEST_F(PrintPreviewTest, PrintingLaysTheShownDocumentOutAgainOntoThePrinterAsText)
{
    // A document of the layout layer on the asked page, saying its language.
    const auto laidOut = [](const PageFormat& format, const QString& language) {
        pdf::Document document(pdf::Theme{});
        document.addFlow(format, {pdf::text(QStringLiteral("Receipt ") + language, {.size = 12})});
        return document.save();
    };
    // background decides where the document is made, and prints tells whether the printer is
    // expected to receive it.
    struct Case {
        const char* name;
        bool background;
        BuildPdf build;
        bool prints;
    };
    const Case cases[] = {
        {"built here", false, laidOut, true},
        {"made on a worker", true, laidOut, true},
        {"bytes the layout layer did not make", false, onePagePdf, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintPreviewOptions options = invoiceOptions();
        // The same build function then runs on the worker, captured as a copy because the job
        // outlives this statement.
        if (c.background)
            options.prepareInBackground = [build = c.build](const PageFormat& format, const QString& language) -> PdfJob {
                return [build, format, language] { return build(format, language); };
            };
        // The dialog is built directly rather than with open, since each case brings its own
        // builder and no requests are recorded. It is not shown, so printing does not depend on a
        // visible window.
        PrintPreviewState state = PrintPreviewState::load(db(), options.pageFormats, QStringLiteral("en"));
        PrintPreviewDialog dialog(c.build, QIcon(), QStringLiteral("r.pdf"), QStringLiteral("r"), QStringLiteral("r"),
                                  std::move(state), PrintPreviewEnvironment{&db(), QStringLiteral("en"), QStringLiteral("t1")},
                                  std::move(options));
        ASSERT_TRUE(processEventsUntil([&] { return !dialog.isLoading(); }));
        const QString file = path(QStringLiteral("printed.pdf"));
        // The cases share one file name; removing the file keeps a case from passing on the output
        // of the one before.
        QFile::remove(file);
        // Ownership is shared with the dialog, so the printer stays alive while a worker draws on
        // it. It writes to a PDF file, so no device is needed.
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        // Unset means printing has not finished, empty means it succeeded, and any text is the
        // failure.
        std::optional<QString> error;
        // Returning true means only that the print was accepted, which also holds for the case
        // that fails; the outcome arrives through the callback.
        ASSERT_TRUE(dialog.printTo(printer, [&](const QString& text) { error = text; }));
        // A document built here is no longer printing when printTo returns. One made on a worker
        // still is, unless its callback has already run.
        EXPECT_EQ(dialog.isPrinting(), c.background && !error);
        if (c.background) {
            EXPECT_FALSE(dialog.printTo(printer)) << "one print at a time";
        }
        ASSERT_TRUE(processEventsUntil([&] { return error.has_value(); }));
        EXPECT_FALSE(dialog.isPrinting());
        printer.reset(); // the printer writes its file as it goes
        if (!c.prints) {
            EXPECT_FALSE(error->isEmpty());
            continue;
        }
        EXPECT_TRUE(error->isEmpty()) << error->toStdString();
        QPdfDocument printed;
        ASSERT_EQ(printed.load(file), QPdfDocument::Error::None);
        ASSERT_EQ(printed.pageCount(), 1);
        EXPECT_NEAR(printed.pagePointSize(0).width(), dialog.shownFormat().width, 0.5) << "the document's own page";
        EXPECT_TRUE(printed.getAllText(0).text().contains(QStringLiteral("Receipt en"))) << "as text";
    }
}

} // namespace print_dialogs_test
