/*
 * Exercises the document preview from its pure sizing and paging rules up to complete dialogs for
 * pictures, PDFs, text, spreadsheets and word files. The fixture replaces the system's file
 * handler and the file choosers with recorders and keeps files in a temporary folder, so no
 * outside program or modal chooser takes part. A test encodes bytes as base64, opens a dialog on
 * them, waits for a parse where the kind needs one, and inspects the body, the recorded requests
 * and the notification queue. These replacements are process-wide, so TearDown has to undo them
 * after each test.
 */
#include "../../platform/documents/preview_fixtures.h"
#include "domain/documents/document_files.h"
#include "platform/documents/open_copies.h"
#include "support/huge_png.h"
#include "support/screenshot_language.h"
#include "support/wait.h"
#include "ui/state/document_preview_rules.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/document_preview/document_file_actions.h"
#include "ui/widgets/document_preview/document_preview_dialog.h"
#include "ui/widgets/document_preview/document_viewers.h"
#include "ui/widgets/notification_host.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextTable>
#include <QToolButton>

namespace {

// What the system was asked to do with files; opens succeed unless told otherwise.
class RecordingFileHandler : public SystemFileHandler {
public:
    bool openWithSystemApp(const QString& path) override
    {
        // The path is recorded before the answer is given, so a refused open shows up in the list
        // too.
        opened << path;
        return opens;
    }
    void copyToClipboard(const QString& text) override { copied << text; }
    QStringList opened;
    QStringList copied;
    bool opens = true;
};

QString previewBase64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Yields a picture of one flat colour; Format_RGB32 carries no transparency, so the same image can
// be saved as JPG and as PNG.
QByteArray previewImageBytes(const char* format, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray previewPdfBytes(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The painter starts on a first page already, so a new one is needed just between pages: 3
        // pages take 2 calls.
        if (page > 0)
            writer.newPage();
        painter.drawText(200, 200, QStringLiteral("Page %1").arg(page + 1));
    }
    // Ends the PDF while the buffer is still open and before the bytes are returned; the
    // destructors would do it after the return value has been made.
    painter.end();
    return bytes;
}

// A total below zero means that the given rows are the whole sheet; a larger total, such as 5000
// for 2000 rows, describes a sheet that was cut while reading.
SheetData previewSheet(const QString& name, QList<QStringList> rows, qint64 total = -1)
{
    SheetData sheet;
    sheet.name = name;
    // Has to come before the move below, which may leave rows empty.
    sheet.totalRows = total < 0 ? rows.size() : total;
    sheet.rows = std::move(rows);
    return sheet;
}

// An image of the widget with more than one colour: something was drawn.
bool previewDrewSomething(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    if (image.isNull())
        return false;
    // The top left pixel stands for the background, and every third pixel of every third row is
    // compared with it, which is cheaper than reading all of them.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// Gives each test a fresh temporary folder, recorder and notification host; pickPath and savePath
// are what the replaced choosers answer, and an empty path acts as a cancelled chooser.
class DocumentPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Set before anything is opened, so that copies are written below the temporary folder and
        // not in the place the program uses.
        setOpenCopiesRoot(m_dir.filePath(QStringLiteral("tmp")));
        QDir().mkpath(openCopiesRoot());
        installSystemFileHandler(handler);
        // Both callbacks capture this fixture, so they must be taken out again before it is
        // destroyed.
        setDocumentFileDialogs({[this](QWidget*, const QString& filter) {
                                    filters << filter;
                                    return pickPath;
                                },
                                [this](QWidget*, const QString& suggested, const QString& filter) {
                                    saveAsked << suggested + QStringLiteral(" | ") + filter;
                                    return savePath;
                                }});
        host = std::make_unique<NotificationHost>(new QWidget);
        host->resize(1366, 768);
        host->show();
    }
    void TearDown() override
    {
        useLanguage(QStringLiteral("en"));
        setDocumentFileDialogs({});
        installSystemFileHandler({});
        // The copies are cleared while the root still names the temporary folder; with the next
        // line first, the call would be given another root.
        clearOpenCopies(openCopiesRoot());
        setOpenCopiesRoot({});
        host.reset();
    }

    std::unique_ptr<DocumentPreviewDialog> preview(const QString& name, const QByteArray& bytes)
    {
        return previewStored(name, previewBase64(bytes));
    }
    // Takes the stored text as it is, which lets a test pass something that is not base64 or is
    // too long, where preview() encodes sound bytes.
    std::unique_ptr<DocumentPreviewDialog> previewStored(const QString& name, const QString& base64)
    {
        auto dialog = std::make_unique<DocumentPreviewDialog>(name, base64, host.get());
        dialog->show();
        return dialog;
    }
    // Waits for a spreadsheet or word body to leave its loading state.
    static bool parsed(DocumentPreviewDialog& dialog)
    {
        // Kinds that need no parse have already left the loading state, so the wait can be used
        // for any file.
        return processEventsUntil([&] { return dialog.body()->shown() != DocumentPreviewBody::Shown::loading; });
    }
    // Titles come in queue order, and tests compare the complete list, so an unexpected extra
    // message fails them too.
    QStringList noteTitles() const
    {
        QStringList titles;
        for (const AppNote& note : host->queue().notes())
            titles << note.title;
        return titles;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Bare file names in the copies folder; QDir sorts them by name, so the result can be compared
    // with a fixed list.
    QStringList openCopies() const { return QDir(openCopiesFolder(openCopiesRoot())).entryList(QDir::Files); }

    // Shared with the installed handler, so a test can read the lists or change the answer while
    // dialogs use it.
    std::shared_ptr<RecordingFileHandler> handler = std::make_shared<RecordingFileHandler>();
    std::unique_ptr<NotificationHost> host;
    QString pickPath;
    QString savePath;
    QStringList filters;
    QStringList saveAsked;

private:
    // Private, so tests reach the folder through path(); the folder and its files are removed
    // along with the fixture.
    QTemporaryDir m_dir;
};

} // namespace

TEST(DocumentPreviewRules, DialogGridAndPageMeasures)
{
    struct Window {
        QSize window;
        bool fullScreen;
        QSize dialog;
    };
    // The sizes agree with a width of the window less 48, at most 1100, and a height of the
    // smaller of 90% and the window less 48. For 800 x 400 that is 752 wide and 352 high, since
    // 90% would be 360; for 1366 x 768 it is 1100 and 691. Below a width of 600 the dialog fills
    // the screen.
    const Window windows[] = {
        {{599, 800}, true, {599, 800}},  {{600, 800}, false, {552, 720}},   {{2000, 1000}, false, {1100, 900}},
        {{800, 400}, false, {752, 352}}, {{1366, 768}, false, {1100, 691}},
    };
    for (const Window& w : windows) {
        const PreviewDialogGeometry geometry = previewDialogGeometry(w.window);
        EXPECT_EQ(geometry.fullScreen, w.fullScreen) << w.window.width();
        EXPECT_EQ(geometry.size, w.dialog) << w.window.width() << "x" << w.window.height();
    }
    // Column letters count without a zero: 26 is Z and 27 starts again at AA. 52 is 1 x 26 + 26,
    // so AZ, and 702 is 26 x 26 + 26, so ZZ, after which a third letter begins.
    const std::pair<int, const char*> letters[]
        = {{1, "A"}, {3, "C"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [n, text] : letters)
        EXPECT_EQ(sheetColumnLetters(n), QString::fromLatin1(text)) << n;
    // Grouping commas, a sign and a decimal point are accepted, but there must be a digit: an
    // empty cell and a lone comma are text.
    const std::pair<const char*, bool> numbers[]
        = {{"1,234.50", true}, {"-7", true}, {"12 kg", false}, {"", false}, {"0.5", true}, {",", false}};
    for (const auto& [text, numeric] : numbers)
        EXPECT_EQ(isNumericSheetCell(QString::fromUtf8(text)), numeric) << text;
    // The boundary lies between 18 and 19 characters; the grid test further down uses cells of the
    // same two lengths.
    EXPECT_FALSE(sheetCellHasTooltip(QString(18, u'x')));
    EXPECT_TRUE(sheetCellHasTooltip(QString(19, u'x')));
    // Levels 1 and 2 have sizes of their own; the deeper levels and the out-of-range 0 share 16.
    const std::pair<int, int> headings[] = {{1, 22}, {2, 18}, {3, 16}, {5, 16}, {0, 16}};
    for (const auto& [level, size] : headings)
        EXPECT_EQ(wordHeadingPixelSize(level), size) << level;
    // The narrow layout ends at the same width as the full-screen dialog: 599 is still narrow, 600
    // is not.
    EXPECT_EQ(wordPageMargins(599).pageSide, 18);
    EXPECT_EQ(wordPageMargins(599).outerSide, 8);
    EXPECT_EQ(wordPageMargins(600).pageSide, 48);
    EXPECT_EQ(wordPageMargins(600).outerVertical, 28);
}

TEST(DocumentPreviewRules, TablePageGoesBackWhenTheRowCountChanges)
{
    DocumentsTablePage page;
    // The numbers imply 15 rows a page: 40 rows fill pages of 15, 15 and 10, so page 2, counted
    // from zero, holds 10.
    page.configure(40);
    page.setPage(2);
    EXPECT_EQ(page.page(), 2);
    EXPECT_EQ(page.rowsOnPage(), 10);
    page.configure(40); // a row's content changed: the count did not
    EXPECT_EQ(page.page(), 2);
    page.configure(35); // a search narrowed the list
    EXPECT_EQ(page.page(), 0);
    page.setPage(9);
    // 35 rows make pages of 15, 15 and 5, so page 9 becomes page 2 with 5 rows.
    EXPECT_EQ(page.page(), 2) << "a page beyond the last is pulled back";
    EXPECT_EQ(page.rowsOnPage(), 5);
    page.configure(0);
    // An empty list still has one page, so page 0 stays valid without a special case.
    EXPECT_EQ(page.pageCount(), 1);
    EXPECT_EQ(page.rowsOnPage(), 0);
}

// Opened from a small dialog over the program's window, the preview is sized by that window.
TEST_F(DocumentPreviewTest, ThePreviewIsSizedByTheProgramsWindowNotTheDialogItIsOpenedFrom)
{
    QWidget program;
    program.resize(1366, 768);
    QDialog attachments(&program);
    attachments.resize(420, 360);
    // The second parent is the telling one: sized by its own width of 420, the preview would fall
    // below 600 and go full screen.
    for (QWidget* parent : {static_cast<QWidget*>(&program), static_cast<QWidget*>(&attachments)}) {
        DocumentPreviewDialog dialog(QStringLiteral("notes.txt"), QString::fromLatin1(QByteArrayLiteral("hello").toBase64()),
                                     parent);
        EXPECT_FALSE(dialog.windowState() & Qt::WindowFullScreen) << parent->width();
        EXPECT_EQ(dialog.size(), QSize(1100, 691)) << parent->width();
    }
}

TEST_F(DocumentPreviewTest, EachKindGetsItsViewAndOnlySheetsAndWordFilesAreParsed)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        DocumentPreviewBody::Shown shown;
        bool parse;
    };
    // The extension decides the view, in any letter case, and not the content: "notes" holds plain
    // text but is unsupported without an extension. Content matters next, when a supported file
    // turns out broken. The damaged workbook does start a parse, because reading it is what
    // reveals the damage.
    const Case cases[] = {
        {"Scan.JPG", previewImageBytes("JPG", {64, 48}), DocumentPreviewBody::Shown::image, false},
        {"logo.png", previewImageBytes("PNG", {64, 48}), DocumentPreviewBody::Shown::image, false},
        {"report.PDF", previewPdfBytes(2), DocumentPreviewBody::Shown::pdf, false},
        {"notes.txt", QByteArrayLiteral("hello"), DocumentPreviewBody::Shown::text, false},
        {"prices.csv", QByteArrayLiteral("a,b\n1,2\n"), DocumentPreviewBody::Shown::spreadsheet, true},
        {"book.xlsx", xlsxOf(QStringLiteral("<row><c><v>1</v></c></row>")), DocumentPreviewBody::Shown::spreadsheet, true},
        {"letter.docx", docxOf(QStringLiteral("<w:p><w:r><w:t>Hi</w:t></w:r></w:p>")), DocumentPreviewBody::Shown::word, true},
        {"old.doc", QByteArrayLiteral("\xD0\xCF\x11\xE0"), DocumentPreviewBody::Shown::unsupported, false},
        {"notes", QByteArrayLiteral("plain"), DocumentPreviewBody::Shown::unsupported, false},
        {"archive.zip", previewZip({{QStringLiteral("a.txt"), "a"}}), DocumentPreviewBody::Shown::unsupported, false},
        {"broken.png", QByteArrayLiteral("not a picture"), DocumentPreviewBody::Shown::unreadable, false},
        {"broken.pdf", QByteArrayLiteral("%PDF-1.4 nothing"), DocumentPreviewBody::Shown::unreadable, false},
        {"damaged.xlsx", QByteArrayLiteral("PK\x03\x04 damaged"), DocumentPreviewBody::Shown::unreadable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = preview(QString::fromUtf8(c.name), c.bytes);
        // Asked before the wait: it tells whether a parse was begun at all, not whether it has
        // finished.
        EXPECT_EQ(dialog->body()->parseStarted(), c.parse);
        ASSERT_TRUE(parsed(*dialog));
        EXPECT_EQ(dialog->body()->shown(), c.shown);
        EXPECT_EQ(dialog->sizeLabel()->text(), formatFileSize(c.bytes.size()));
        EXPECT_TRUE(previewDrewSomething(dialog->body()->view()));
        for (const char* button : {"download", "openWithApp", "close"}) {
            QToolButton* header = dialog->headerButton(QString::fromLatin1(button));
            ASSERT_TRUE(header);
            EXPECT_EQ(header->size(), QSize(40, 40));
            EXPECT_FALSE(header->toolTip().isEmpty());
        }
        const bool message
            = c.shown == DocumentPreviewBody::Shown::unsupported || c.shown == DocumentPreviewBody::Shown::unreadable;
        // The message view brings its own button for opening the file elsewhere; a file that can
        // be shown has just the one in the header.
        EXPECT_EQ(bool(dialog->findChild<QPushButton*>(QStringLiteral("messageOpenWithApp"))), message);
    }
    auto unsupported = preview(QStringLiteral("archive.zip"), QByteArrayLiteral("x"));
    EXPECT_EQ(unsupported->findChild<QLabel*>(QStringLiteral("messageTitle"))->property("key").toString(),
              QStringLiteral("previewNotAvailable"));
}

TEST_F(DocumentPreviewTest, AClosedDialogGetsNoParseAndTheDamagedFileStillOpens)
{
    // Closed while its workbook is read: the result reaches nobody.
    auto closing = preview(QStringLiteral("book.xlsx"), xlsxOf(QStringLiteral("<row><c><v>1</v></c></row>")));
    // Makes sure a parse was begun before the dialog is destroyed, otherwise the test would prove
    // nothing about a late result.
    ASSERT_TRUE(closing->body()->parseStarted());
    closing.reset();
    // qWait() keeps the event loop running, so a result that still came for the destroyed dialog
    // would be delivered during this time.
    QTest::qWait(200);

    auto damaged = preview(QStringLiteral("damaged.xlsx"), QByteArrayLiteral("PK\x03\x04 damaged"));
    ASSERT_TRUE(parsed(*damaged));
    EXPECT_EQ(damaged->findChild<QLabel*>(QStringLiteral("messageTitle"))->property("key").toString(),
              QStringLiteral("couldNotReadFile"));
    // A file that cannot be parsed is still handed over, because opening it needs the decoded
    // bytes and not the parsed workbook.
    damaged->findChild<QPushButton*>(QStringLiteral("messageOpenWithApp"))->click();
    EXPECT_EQ(handler->opened, QStringList{QDir(openCopiesFolder(openCopiesRoot())).filePath(QStringLiteral("damaged.xlsx"))});
}

TEST_F(DocumentPreviewTest, TheTextViewCutsAndNamesItsEmptyCase)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool notice;
        bool empty;
        qsizetype shown;
    };
    // The limit is 200000 characters, and the notice appears from the first one beyond it. The
    // byte-order mark is dropped, so the 3 bytes of the mark and 6 letters show as 6 characters.
    // Text of nothing but white space counts as empty.
    const Case cases[] = {
        {"exactly the limit", QByteArray(200000, 'a'), false, false, 200000},
        {"one past it", QByteArray(200001, 'a'), true, false, 200000},
        {"a byte-order mark", QByteArrayLiteral("\xEF\xBB\xBFsalaam"), false, false, 6},
        {"blank", QByteArrayLiteral("  \n\t \n"), false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = preview(QStringLiteral("notes.txt"), c.bytes);
        auto* view = qobject_cast<PreviewTextView*>(dialog->body()->view());
        ASSERT_TRUE(view);
        EXPECT_EQ(bool(view->notice()), c.notice);
        if (c.notice) {
            EXPECT_EQ(view->notice()->text(), kv::t(QStringLiteral("textTruncated")));
        }
        EXPECT_EQ(bool(view->emptyLabel()), c.empty);
        // The blank case may have no text area, so the length and the leading mark are compared
        // where one exists.
        if (view->textArea()) {
            EXPECT_EQ(view->textArea()->toPlainText().size(), c.shown);
            EXPECT_FALSE(view->textArea()->toPlainText().startsWith(QChar(0xFEFF)));
        }
    }
}

TEST_F(DocumentPreviewTest, SheetsShowTabsNoticesLettersAlignmentAndTooltips)
{
    QWidget window;
    window.resize(1000, 700);
    // One sheet: no tabs.
    PreviewSpreadsheetView single({previewSheet(QStringLiteral("Only"), {{"a", "b", "c"}, {"1"}})}, &window);
    EXPECT_TRUE(single.tabs().isEmpty());
    EXPECT_EQ(single.gridContentWidth(), 472);
    const QAbstractItemModel* model = single.grid()->model();
    // The widest row sets the column count: the first has three cells and the second has one.
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("A"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("C"));
    EXPECT_EQ(model->index(1, 2).data().toString(), QString()) << "a short row is filled with empty cells";
    // The window is not shown yet, so isVisible() would be false whatever the view decided;
    // isVisibleTo() answers for the notice itself.
    EXPECT_FALSE(single.notice()->isVisibleTo(&single));
    EXPECT_EQ(single.grid()->verticalHeader()->defaultSectionSize(), 34);

    // Three sheets: three tabs, the first chosen; the second is cut, the third empty.
    QList<QStringList> many;
    // Each column serves one check: column 1 a number, column 2 text with a unit, and columns 3
    // and 4 the two lengths on either side of the tooltip limit.
    for (int i = 0; i < 2000; ++i)
        many << QStringList{QString::number(i), QStringLiteral("1,234.50"), QStringLiteral("12 kg"), QString(18, u'x'),
                            QString(19, u'y')};
    PreviewSpreadsheetView workbook({previewSheet(QStringLiteral("Prices"), many),
                                     previewSheet(QStringLiteral("Stock"), many, 5000),
                                     previewSheet(QStringLiteral("Blank"), {{"", ""}, {}})},
                                    &window);
    workbook.resize(900, 600);
    // Needed before the checks with isVisible(), which is false for any child of a window that is
    // not shown.
    window.show();
    ASSERT_EQ(workbook.tabs().size(), 3);
    EXPECT_TRUE(workbook.tabs()[0]->isChecked());
    EXPECT_FALSE(workbook.tabs()[1]->isChecked());
    EXPECT_FALSE(workbook.notice()->isVisible());
    const QAbstractItemModel* cells = workbook.grid()->model();
    const auto alignment = [&](int column) {
        // The model answers with an integer of combined flags; the mask drops the vertical part so
        // that the horizontal one can be compared alone.
        return Qt::Alignment(cells->index(5, column).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(1), Qt::AlignTrailing);
    EXPECT_EQ(alignment(2), Qt::AlignLeading);
    EXPECT_FALSE(cells->index(5, 3).data(Qt::ToolTipRole).isValid());
    EXPECT_EQ(cells->index(5, 4).data(Qt::ToolTipRole).toString(), QString(19, u'y'));
    EXPECT_TRUE(previewDrewSomething(&workbook));

    // Scrolled down and right, another sheet starts at its first row and column.
    workbook.grid()->verticalScrollBar()->setValue(5000);
    workbook.grid()->horizontalScrollBar()->setValue(200);
    // The scroll bar holds 5000 to its own maximum; a position above zero is required, or the
    // return to the top below would pass without any scrolling.
    ASSERT_GT(workbook.grid()->verticalScrollBar()->value(), 0);
    workbook.tabs()[1]->click();
    EXPECT_EQ(workbook.selected(), 1);
    EXPECT_EQ(workbook.grid()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(workbook.grid()->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(workbook.notice()->isVisible());
    // The first number is the count of rows held, the second the sheet's stated total.
    EXPECT_EQ(workbook.notice()->text(), QStringLiteral("Showing the first 2000 rows of 5000"));

    // This sheet has two rows, but no cell in them has text, so it is shown as empty all the same.
    workbook.selectSheet(2);
    EXPECT_TRUE(workbook.emptyLabel()->isVisible());
    EXPECT_FALSE(workbook.grid()->isVisible());
    EXPECT_EQ(workbook.emptyLabel()->text(), kv::t(QStringLiteral("emptySheet")));
    EXPECT_TRUE(workbook.tabs()[2]->isVisible()) << "the empty sheet stands below its tabs";

    // A sheet without rows counts as one column, and is empty.
    PreviewSpreadsheetView none({previewSheet(QStringLiteral("None"), {})}, &window);
    // One column is the least a grid has, even when there is no row to take a width from.
    EXPECT_EQ(none.grid()->model()->columnCount(), 1);
    // This view is never shown itself, so isVisible() would say false; isHidden() asks whether the
    // label was put away.
    EXPECT_FALSE(none.emptyLabel()->isHidden());
}

TEST_F(DocumentPreviewTest, AWordDocumentIsLaidOutAsAPage)
{
    QWidget window;
    DocBlock heading2{DocBlockKind::heading, QStringLiteral("Terms"), 2, {}, false};
    DocBlock heading5{DocBlockKind::heading, QStringLiteral("Small"), 5, {}, false};
    DocBlock bullet{DocBlockKind::bullet, QStringLiteral("first point"), 0, {}, false};
    // The rows are uneven on purpose, with 2, 4 and 3 cells, so the table has to take its width
    // from the longest and fill up the others.
    DocBlock table{DocBlockKind::table, QString(), 0, {{"h1", "h2"}, {"a", "b", "c", "d"}, {"x", "y", "z"}}, false};
    DocBlock blank{DocBlockKind::paragraph, QStringLiteral("   "), 0, {}, false};

    PreviewWordView page({heading2, heading5, bullet, blank, table}, 1366, &window);
    ASSERT_TRUE(page.page());
    EXPECT_EQ(page.pageSideMargin(), 48);
    const QTextDocument* document = page.page()->document();
    const auto sizeOf = [&](const QString& text) {
        // A text that is not found gives a null cursor; -1 then fails the comparison with a clear
        // number instead of reporting some default font size.
        const QTextCursor found = document->find(text);
        return found.isNull() ? -1 : found.charFormat().font().pixelSize();
    };
    EXPECT_EQ(sizeOf(QStringLiteral("Terms")), 18);
    EXPECT_EQ(sizeOf(QStringLiteral("Small")), 16);
    EXPECT_TRUE(document->toPlainText().contains(QStringLiteral("•  first point")));
    QTextTable* grid = nullptr;
    // A text table is a kind of frame, so it is found among the children of the document's root
    // frame.
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(frame))
            grid = t;
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columns(), 4);
    EXPECT_EQ(grid->rows(), 3);
    // The first row has just two cells, so its fourth is one that had to be added.
    EXPECT_EQ(grid->cellAt(0, 3).firstCursorPosition().block().text(), QString()) << "missing cells stay empty";
    EXPECT_EQ(grid->cellAt(0, 0).format().background().color(), ThemeColors::of(&window).surfaceAlt) << "first row heads";
    page.resize(900, 600);
    EXPECT_TRUE(previewDrewSomething(&page));

    // One pixel below the 600 limit, which selects the narrow margins.
    PreviewWordView narrow({heading2}, 599, &window);
    EXPECT_EQ(narrow.pageSideMargin(), 18);
    // A paragraph of spaces and a table without rows give nothing to read, so the document counts
    // as empty although it has two blocks.
    PreviewWordView empty({blank, DocBlock{DocBlockKind::table, {}, 0, {}, false}}, 1366, &window);
    ASSERT_TRUE(empty.emptyLabel());
    EXPECT_EQ(empty.emptyLabel()->text(), kv::t(QStringLiteral("emptyDocument")));
}

TEST_F(DocumentPreviewTest, PicturesAreBoundedAndZoomUpToSixTimes)
{
    EXPECT_TRUE(decodePreviewImage(previewImageBytes("PNG", {64, 48})));
    // 3000 x 3000 is 9 megapixels and is decoded, while 7000 x 7000 is 49 and is not, so the bound
    // lies somewhere between them.
    EXPECT_TRUE(decodePreviewImage(hugePng(3000, 3000)));
    EXPECT_FALSE(decodePreviewImage(hugePng(7000, 7000))) << "49 megapixels are refused unread";
    EXPECT_FALSE(decodePreviewImage(hugePng(60000, 60000)));
    EXPECT_FALSE(decodePreviewImage(QByteArrayLiteral("GIF89a broken")));

    auto dialog = preview(QStringLiteral("huge.png"), hugePng(9000, 9000));
    // Read without waiting, since pictures are settled while the dialog is built.
    EXPECT_EQ(dialog->body()->shown(), DocumentPreviewBody::Shown::unreadable);

    // A GIF shows its first frame.
    const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    auto still = preview(QStringLiteral("dot.gif"), gif);
    EXPECT_EQ(still->body()->shown(), DocumentPreviewBody::Shown::image);

    auto photo = preview(QStringLiteral("photo.png"), previewImageBytes("PNG", {200, 100}));
    auto* view = qobject_cast<PreviewImageView*>(photo->body()->view());
    ASSERT_TRUE(view);
    // The factor multiplies the present zoom: 1 x 4 gives 4, then 4 x 4 = 16 is held at the
    // maximum, and a factor of 0.01 is raised back to 1.
    view->zoomBy(4.0);
    EXPECT_DOUBLE_EQ(view->zoom(), 4.0);
    view->zoomBy(4.0);
    EXPECT_DOUBLE_EQ(view->zoom(), PreviewImageView::maxZoom);
    view->zoomBy(0.01);
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0) << "never smaller than fitted";
}

TEST_F(DocumentPreviewTest, ARowFromAnotherDeviceOverTheLimitIsListedButNeverDecoded)
{
    // Four base64 characters stand for three bytes, so 6990508 / 4 x 3 = 5242881 bytes, one more
    // than 5 MiB. The size can be told from the length of the text, before anything is decoded.
    const QString oversized = QString(6990508, u'A');
    auto dialog = previewStored(QStringLiteral("big.pdf"), oversized);
    EXPECT_EQ(dialog->body()->shown(), DocumentPreviewBody::Shown::tooLarge);
    EXPECT_FALSE(dialog->body()->bytes());
    EXPECT_EQ(dialog->sizeLabel()->text(), QStringLiteral("5.0 MB"));
    dialog->headerButton(QStringLiteral("openWithApp"))->click();
    dialog->headerButton(QStringLiteral("download"))->click();
    EXPECT_TRUE(handler->opened.isEmpty());
    EXPECT_TRUE(saveAsked.isEmpty());
    // One message for each of the two buttons; neither got as far as the system handler or the
    // save chooser.
    EXPECT_EQ(noteTitles(), QStringList(2, QStringLiteral("File too large (max 5 MB).")));
}

TEST_F(DocumentPreviewTest, OpeningWithTheSystemAppWritesAProtectedCopyAndFallsBackToSaving)
{
    // The slash, colon and question mark cannot be kept in a file name, and the slash would point
    // into another folder; each becomes an underscore in the copy.
    auto dialog = preview(QStringLiteral("a/b:c?.txt"), QByteArrayLiteral("first"));
    dialog->headerButton(QStringLiteral("openWithApp"))->click();
    const QString copy = QDir(openCopiesFolder(openCopiesRoot())).filePath(QStringLiteral("a_b_c_.txt"));
    EXPECT_EQ(handler->opened, QStringList{copy});
    auto again = preview(QStringLiteral("a/b:c?.txt"), QByteArrayLiteral("second"));
    // The copy's name depends on the document's name alone, so the second document lands on the
    // path of the first and replaces its content.
    again->headerButton(QStringLiteral("openWithApp"))->click();
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArrayLiteral("second")) << "the same file again overwrites its copy";
    written.close();
    // A name of nothing but dots leaves no usable file name, so the copy is called "file".
    auto dots = preview(QStringLiteral("..."), QByteArrayLiteral("x"));
    dots->headerButton(QStringLiteral("openWithApp"))->click();
    EXPECT_EQ(openCopies(), (QStringList{QStringLiteral("a_b_c_.txt"), QStringLiteral("file")}));

    // Nothing opens it: the path goes to the clipboard and "save as" is offered.
    handler->opens = false;
    // The chosen path has no extension, so the saved file is expected as kept.pdf, with the ending
    // taken from the document's name.
    savePath = path(QStringLiteral("kept"));
    auto pdf = preview(QStringLiteral("Invoice.pdf"), previewPdfBytes(1));
    pdf->headerButton(QStringLiteral("openWithApp"))->click();
    const QString pdfCopy = QDir(openCopiesFolder(openCopiesRoot())).filePath(QStringLiteral("Invoice.pdf"));
    EXPECT_EQ(handler->copied, QStringList{pdfCopy});
    EXPECT_EQ(saveAsked, QStringList{QStringLiteral("Invoice.pdf | PDF (*.pdf)")});
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("kept.pdf"))));
    // The order shows the sequence: first that no program opens the file, then that saving it
    // worked.
    EXPECT_EQ(noteTitles(), (QStringList{kv::t(QStringLiteral("noAppOpensFile")), QStringLiteral("File saved")}));

    // The copies go with the program.
    EXPECT_TRUE(clearOpenCopies(openCopiesRoot()));
    // The root folder may stay, but neither files nor subfolders are left in it.
    EXPECT_TRUE(QDir(openCopiesRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(DocumentPreviewTest, FailuresToDecodeOrWriteSayWhyInTheUsersLanguage)
{
    useLanguage(QStringLiteral("fa"));
    // A stored text that is no base64.
    auto broken = previewStored(QStringLiteral("scan.png"), QStringLiteral("%%% not base64"));
    EXPECT_EQ(broken->body()->shown(), DocumentPreviewBody::Shown::unreadable);
    // Nothing can be decoded, so this ends with a message before a copy is written; the copies
    // folder is therefore still free for the blocking file below.
    broken->headerButton(QStringLiteral("openWithApp"))->click();
    // The copy cannot be written: a file stands where its folder goes.
    QFile blocker(openCopiesFolder(openCopiesRoot()));
    // The root exists since SetUp, so a plain file can take the name that the copies folder would
    // need.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto text = preview(QStringLiteral("notes.txt"), QByteArrayLiteral("x"));
    text->headerButton(QStringLiteral("openWithApp"))->click();
    // The saved file cannot be written: a folder stands at the chosen path.
    savePath = path(QStringLiteral("taken.txt"));
    ASSERT_TRUE(QDir().mkpath(savePath));
    text->headerButton(QStringLiteral("download"))->click();
    EXPECT_TRUE(handler->opened.isEmpty());
    // One message per failed action, in the order of the clicks: the damaged text, the copy that
    // was not written, and the saved file that was not written.
    EXPECT_EQ(noteTitles(),
              (QStringList{kv::t(QStringLiteral("storedFileDamaged")), kv::t(QStringLiteral("fileNotWritten")),
                           kv::t(QStringLiteral("fileNotWritten"))}));
    // Pins the Persian wording itself; the comparison above takes its expected text from the same
    // lookup and would also hold if a translation were absent.
    EXPECT_EQ(noteTitles().value(1), QStringLiteral("فایل نوشته نشد"));
    // The folder taken.txt is left out by the Files filter, while hidden files are included, so a
    // leftover temporary file would be found.
    EXPECT_EQ(QDir(path(QString())).entryList({QStringLiteral("taken*")}, QDir::Files | QDir::Hidden), QStringList())
        << "no half file beside the chosen path";
}

TEST_F(DocumentPreviewTest, DownloadAppendsTheExtensionOnlyWhenMissing)
{
    struct Case {
        const char* fileName;
        const char* chosen;
        const char* written;
    };
    // The ending is compared without regard to case, so out2.PDF does not become out2.PDF.pdf; a
    // document without an extension adds nothing.
    const Case cases[] = {
        {"Invoice.pdf", "out1", "out1.pdf"},
        {"Invoice.pdf", "out2.PDF", "out2.PDF"},
        {"notes", "out3", "out3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        savePath = path(QString::fromLatin1(c.chosen));
        EXPECT_TRUE(downloadDocumentFile(host.get(), previewBase64("body"), QString::fromLatin1(c.fileName)));
        QFile file(path(QString::fromLatin1(c.written)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArrayLiteral("body"));
    }
    // The recorder joins the suggested name and the filter with a bar, so nothing after the bar
    // means an empty filter.
    EXPECT_EQ(saveAsked.last(), QStringLiteral("notes | ")) << "no type group without an extension";
    // An empty answer from the chooser stands for a cancelled one: the call returns false and
    // writes nothing.
    savePath.clear();
    EXPECT_FALSE(downloadDocumentFile(host.get(), previewBase64("body"), QStringLiteral("x.pdf")));
    EXPECT_EQ(noteTitles(), QStringList(3, QStringLiteral("File saved"))) << "a cancelled dialog says nothing";
}

TEST_F(DocumentPreviewTest, ThePickerRefusesAFileOverFiveMebibytes)
{
    const auto fileOf = [&](const QString& name, qint64 size) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // resize() gives the file its length without writing content; the picker goes by name and
        // size, so the bytes need not be a real picture.
        EXPECT_TRUE(file.resize(size));
        return path(name);
    };
    // Exactly the limit is still accepted; the file one byte longer, further down, is refused.
    pickPath = fileOf(QStringLiteral("Scan.JPG"), kMaxAttachmentBytes);
    const auto exact = pickDocumentFile(host.get());
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->fileName, QStringLiteral("Scan.JPG"));
    EXPECT_EQ(exact->mimeType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(exact->bytes.size(), kMaxAttachmentBytes);
    EXPECT_EQ(fileGlyph(exact->fileName).colour, QColor::fromRgba(hue::blue500));
    EXPECT_EQ(fileGlyph(QStringLiteral("notes")).colour, QColor::fromRgba(tone::warning));
    // value() gives an empty string when nothing was recorded, so a missing call fails the
    // comparison instead of stopping the run.
    EXPECT_EQ(filters.value(0),
              QStringLiteral("Files (*.jpg *.jpeg *.png *.webp *.gif *.pdf *.doc *.docx *.xls *.xlsx *.txt *.csv)"));

    pickPath = fileOf(QStringLiteral("big.pdf"), kMaxAttachmentBytes + 1);
    EXPECT_FALSE(pickDocumentFile(host.get()));
    pickPath.clear();
    EXPECT_FALSE(pickDocumentFile(host.get()));
    // A single message: the file that was too large caused it, and the cancelled choice added
    // none.
    EXPECT_EQ(noteTitles(), QStringList{QStringLiteral("File too large (max 5 MB).")});
}

TEST_F(DocumentPreviewTest, APdfPrintsEveryPage)
{
    auto dialog = preview(QStringLiteral("report.pdf"), previewPdfBytes(3));
    ASSERT_EQ(dialog->body()->shown(), DocumentPreviewBody::Shown::pdf);
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("printPdf")));
    QPrinter printer(QPrinter::HighResolution);
    // Printing into a PDF file needs no real printer, and the result can be loaded again to count
    // its pages.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
    // The returned text is the failure message, so an empty one means that printing worked.
    EXPECT_EQ(dialog->body()->printPdfTo(printer), QString());
    QPdfDocument printed;
    printed.load(path(QStringLiteral("printed.pdf")));
    EXPECT_EQ(printed.pageCount(), 3);
}
