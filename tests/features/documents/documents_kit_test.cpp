// The small controls of the documents tabs at the widths where they change their layout.
#include "features/documents/documents_kit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the spec the table tests share, at fifteen rows a page. rowCount is what the first page
// holds and pageCount rounds up: 15 rows give (15 + 14) / 15 = 1 page, 16 give 2 and 0 gives 0.
DocumentsTableSpec tableOf(int totalRows, int minWidth = 0)
{
    DocumentsTableSpec spec;
    spec.empty = totalRows == 0;
    spec.emptySymbol = QStringLiteral("📄");
    spec.emptyText = QStringLiteral("nothing here");
    spec.totalRows = totalRows;
    spec.rowCount = std::min(totalRows, 15);
    spec.pageCount = (totalRows + 14) / 15;
    spec.minWidth = minWidth;
    // Header and row callbacks both return a single cell, so a table has one column and a row can
    // be told by its index.
    spec.header = [](QWidget* head) { return QList<DocumentsSized>{DocumentsCell::header(QStringLiteral("Name"), head)}; };
    spec.row = [](int index, QWidget* row) { return QList<DocumentsSized>{DocumentsCell::text(QString::number(index), row)}; };
    spec.choosePage = [](int) {};
    return spec;
}

// 15 and 16 rows are the two sides of the pager's limit. From 16 rows on the widget count stays at
// 15, because rowCount is capped there.
TEST(DocumentsKit, ThePagerShowsFromSixteenRowsAndAnEmptyFrameShowsOnlyItsText)
{
    struct Case {
        int rows;
        bool pager;
        bool header;
        int rowWidgets;
    };
    for (const Case& c :
         {Case{15, false, true, 15}, Case{16, true, true, 15}, Case{40, true, true, 15}, Case{0, false, false, 0}}) {
        DocumentsTableSpec spec = tableOf(c.rows);
        // Just totalRows is raised here. empty, rowCount and pageCount keep the values tableOf(0)
        // gave them, so the case describes a filter that matches nothing while the list itself is
        // long.
        if (c.rows == 0)
            spec.totalRows = 40; // an empty filter over a long list: still no pager
        QWidget host;
        // The host on the stack is the frame's parent and deletes it at the end of the pass. It is
        // never shown, as the checks look at the object tree and not at geometry.
        auto* frame = new DocumentsTableFrame(spec, &host);
        EXPECT_EQ(frame->findChild<QWidget*>(QStringLiteral("documentsPager")) != nullptr, c.pager) << c.rows;
        EXPECT_EQ(frame->findChild<QWidget*>(QStringLiteral("documentsTableHeader")) != nullptr, c.header) << c.rows;
        EXPECT_EQ(frame->findChildren<QWidget*>(QStringLiteral("documentsRow")).size(), c.rowWidgets) << c.rows;
        EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("documentsEmptyText")) != nullptr, c.rows == 0) << c.rows;
    }
}

TEST(DocumentsKit, ATableNarrowerThanItsMinimumScrollsSidewaysAndKeepsItsLayout)
{
    // The two widths lie on either side of the 1040 px minimum. At 900 the body must stay at 1040
    // and leave something to scroll, while at 1200 it fits and the scroll bar's range is empty.
    for (const auto& [width, scrolls] : {std::pair{900, true}, std::pair{1200, false}}) {
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* frame = new DocumentsTableFrame(tableOf(3, 1040), &host);
        column->addWidget(frame);
        host.resize(width, 500);
        host.show();
        // The layout and the scroll range are worked out while events are handled, so sizes read
        // before this would be stale.
        QApplication::processEvents();
        ASSERT_TRUE(frame->body());
        EXPECT_GE(frame->body()->width(), 1040) << width;
        EXPECT_EQ(frame->scroller()->horizontalScrollBar()->maximum() > 0, scrolls) << width;
    }
}

TEST(DocumentsKit, TheHeaderButtonStandsBesideTheTitleFrom700AndUnderItBelow)
{
    struct Case {
        int width;
        bool action;
        bool below;
    };
    // 700 and 699 are the two sides of the switch. The cases without an action pass an empty
    // function, and then no button may exist at a narrow or a wide width.
    for (const Case& c : {Case{800, true, false}, Case{700, true, false}, Case{699, true, true}, Case{500, false, false},
                          Case{1200, false, false}}) {
        QWidget host;
        auto* header = new DocumentsHeader(QStringLiteral("Documents"), QStringLiteral("All files"), QStringLiteral("Add"),
                                           c.action ? std::function<void()>([] {}) : std::function<void()>(), &host);
        // The host has no layout, so the header keeps exactly the width given here, whatever size
        // the host window gets.
        header->resize(c.width, 120);
        host.show();
        QApplication::processEvents();
        ASSERT_EQ(header->actionButton() != nullptr, c.action) << c.width;
        EXPECT_EQ(header->findChildren<QPushButton*>().size(), c.action ? 1 : 0) << c.width;
        // Without an action actionButton() is null, so there is no geometry to compare.
        if (!c.action)
            continue;
        const QLabel* title = header->findChild<QLabel*>(QStringLiteral("documentsTitle"));
        const QRect button = header->actionButton()->geometry();
        if (c.below) {
            // The title's lower edge is mapped into the header's coordinates first, because a
            // widget's own position counts from its direct parent, which need not be the header.
            EXPECT_GT(button.top(), title->mapTo(header, QPoint(0, title->height())).y()) << c.width;
            EXPECT_EQ(button.width(), c.width) << c.width;
        } else {
            // Beside the title the button keeps a modest width: at 700 it must be narrower than
            // 350, whereas under the title it fills the whole row.
            EXPECT_LT(button.width(), c.width / 2) << c.width;
        }
    }
}

TEST(DocumentsKit, TheFilterBarStacksItsControlsBelow640AndClearingReportsOnce)
{
    // 639 and 640 are the two sides of the switch. Stacked, both controls fill the bar's 639 px;
    // side by side they have fixed widths, 280 for the field and 220 for the dropdown.
    for (const auto& [width, narrow] : {std::pair{639, true}, std::pair{640, false}}) {
        QWidget host;
        QStringList reported;
        auto* filter = new DocumentsDropdown({{QStringLiteral("__all__"), QStringLiteral("All")}}, QStringLiteral("__all__"), {},
                                             QStringLiteral("📁"));
        auto* bar = new DocumentsFilterBar(
            QStringLiteral("Search"), [&](const QString& text) { reported << text; }, {filter}, &host);
        bar->resize(width, 200);
        host.show();
        QApplication::processEvents();
        EXPECT_EQ(bar->narrow(), narrow) << width;
        EXPECT_EQ(bar->field()->width(), narrow ? width : 280) << width;
        EXPECT_EQ(filter->width(), narrow ? width : 220) << width;
        EXPECT_EQ(filter->height(), 42);
        // Side by side the middles are compared, not the tops, so controls of different heights
        // still count as being on one line.
        if (narrow)
            EXPECT_GT(filter->y(), bar->field()->y()) << width;
        else
            EXPECT_EQ(filter->y() + filter->height() / 2, bar->field()->y() + bar->field()->height() / 2) << width;

        // The callback gets the whole text after each key and not the key alone, hence "a" and
        // then "ab".
        QTest::keyClicks(bar->field(), QStringLiteral("ab"));
        EXPECT_EQ(reported, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));
        reported.clear();
        // The field's own clear button, pressed as the user does.
        QToolButton* clear = nullptr;
        // The clear button is found by being visible, since a line edit may hold other tool
        // buttons. It has to be looked up after the typing, because an empty field shows no clear
        // button.
        for (QToolButton* button : bar->field()->findChildren<QToolButton*>())
            if (button->isVisible())
                clear = button;
        ASSERT_TRUE(clear) << width;
        QTest::mouseClick(clear, Qt::LeftButton);
        // QStringList{QString()} is a list with one empty text, not an empty list, so neither a
        // missing report nor a doubled one would pass.
        EXPECT_EQ(reported, QStringList{QString()}) << "the clear button reports the empty text exactly once";
        EXPECT_TRUE(bar->field()->text().isEmpty());
    }
}

TEST(DocumentsKit, ADropdownReportsTheChosenValueAndKeepsItsChoiceOverNewEntries)
{
    QStringList chosen;
    DocumentsDropdown dropdown({{QStringLiteral("a"), QStringLiteral("Alpha")}, {QStringLiteral("b"), QStringLiteral("Beta")}},
                               QStringLiteral("b"), [&](const QString& value) { chosen << value; }, {});
    EXPECT_EQ(dropdown.value(), QStringLiteral("b"));
    // activated is the signal a combo box sends for a choice made by the user. Emitting it with
    // index 0 stands for picking Alpha without opening the list, and the callback must turn the
    // index into the value "a".
    emit dropdown.combo()->activated(0);
    EXPECT_EQ(chosen, QStringList{QStringLiteral("a")});
    // Alpha moves from index 0 to index 1 in the new entries, so the choice can be kept only by
    // looking up the value, not by holding on to the index.
    dropdown.setItems({{QStringLiteral("c"), QStringLiteral("Gamma")}, {QStringLiteral("a"), QStringLiteral("Alpha")}},
                      QStringLiteral("a"));
    EXPECT_EQ(dropdown.value(), QStringLiteral("a"));
    dropdown.setItems({{QStringLiteral("c"), QStringLiteral("Gamma")}}, QStringLiteral("gone"));
    EXPECT_EQ(dropdown.value(), QStringLiteral("c")) << "a choice no longer offered shows the first entry";
    EXPECT_EQ(chosen.size(), 1) << "refilling reports nothing";
}

TEST(DocumentsKit, AnIconActionWithoutItsActionIgnoresTapsButKeepsItsTooltip)
{
    // The enabled pass proves that the click reaches the widget. Without it, zero taps in the
    // other pass could also mean that the click went nowhere.
    for (const bool enabled : {true, false}) {
        int taps = 0;
        QWidget host;
        // An empty function stands for an action that is not available. The widget then marks
        // itself through its "inert" property, which other tests read as well.
        auto* action = new DocumentsIconAction(QStringLiteral("⤓"), Qt::darkGreen, QStringLiteral("Download"),
                                               enabled ? std::function<void()>([&] { ++taps; }) : std::function<void()>(), &host);
        host.show();
        QTest::mouseClick(action, Qt::LeftButton);
        EXPECT_EQ(taps, enabled ? 1 : 0) << enabled;
        EXPECT_EQ(action->toolTip(), QStringLiteral("Download"));
        EXPECT_EQ(action->size(), QSize(34, 34));
        EXPECT_EQ(action->property("inert").toBool(), !enabled);
    }
}

TEST(DocumentsKit, ASavingPanelIgnoresItsSaveButton)
{
    // The pass that is not saving shows that a click does call the callback, so the zero in the
    // saving pass comes from the saving state.
    for (const bool saving : {false, true}) {
        int saves = 0;
        QWidget host;
        auto* panel = new DocumentsPanel(
            QStringLiteral("New"), [] {}, QStringLiteral("Save"), [&] { ++saves; }, &host);
        panel->setSaving(saving);
        host.show();
        QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        EXPECT_EQ(saves, saving ? 0 : 1) << saving;
        EXPECT_EQ(panel->saveButton()->isEnabled(), !saving);
    }
}

TEST(DocumentsKit, AOneLineFieldSubmitsAndMovesOnWhileABoxOfThreeLinesTakesNewLines)
{
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    QStringList edits;
    QStringList submitted;
    // The number after the label decides the kind of editor: 1 gives a line() and no box(), 3
    // gives a box() and no line(). The two asserts below check this before either pointer is used.
    auto* name = new DocumentsTextField(
        {}, QStringLiteral("Name"), 1, [&](const QString& text) { edits << text; },
        [&](const QString& text) { submitted << text; }, &host);
    // Both fields report into the same edits list. This one gets no submit callback, as Return
    // belongs to its text.
    auto* details = new DocumentsTextField(
        {}, QStringLiteral("Details"), 3, [&](const QString& text) { edits << text; }, {}, &host);
    column->addWidget(name);
    column->addWidget(details);
    host.show();
    // A widget has the focus only while its window is the active one, so without this the
    // hasFocus() check below could not hold.
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(name->line() && !name->box());
    ASSERT_TRUE(details->box() && !details->line());
    name->takeFocus();
    QTest::keyClicks(name->line(), QStringLiteral("Deed"));
    QTest::keyClick(name->line(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{QStringLiteral("Deed")});
    EXPECT_TRUE(details->box()->hasFocus()) << "the focus moves on to the next field after a submit";
    QTest::keyClicks(details->box(), QStringLiteral("a"));
    // In the box Return is part of the text: the keys a, Return, b must give "a\nb", and nothing
    // is submitted.
    QTest::keyClick(details->box(), Qt::Key_Return);
    QTest::keyClicks(details->box(), QStringLiteral("b"));
    EXPECT_EQ(details->text(), QStringLiteral("a\nb"));
    EXPECT_EQ(edits.last(), QStringLiteral("a\nb"));
}

TEST(DocumentsKit, AFieldLabelMarksARequiredFieldAndABadgeCutsItsText)
{
    QWidget host;
    for (const bool required : {true, false}) {
        // The label lives on the stack although it has a parent. It is destroyed before the host
        // and takes itself off the host's children, so it is not deleted twice.
        DocumentsFieldLabel label(QStringLiteral("Name"), required, &host);
        EXPECT_EQ(label.text().contains(QStringLiteral(" *")), required) << required;
    }
    DocumentsBadge badge(QStringLiteral("A very long category name that cannot fit"), Qt::darkGreen, &host);
    EXPECT_LT(badge.minimumSizeHint().width(), badge.sizeHint().width()) << "a badge may be narrower than its text";
    // The tooltip carries the full text, so a badge that was cut can still be read.
    EXPECT_EQ(badge.toolTip(), badge.text());

    // At its own width a badge draws as a plain label of the same look; narrower, it draws less.
    for (const auto& [text, cut] : {std::pair{"Licences", 0}, std::pair{"5 files", 0}, std::pair{"Licences and contracts", 60}}) {
        DocumentsBadge drawn(QString::fromUtf8(text), Qt::darkGreen, &host);
        QLabel plain(drawn.text(), &host);
        // The plain label borrows the badge's style sheet, text and size, which leaves the cutting
        // as the one thing that can make the pictures differ.
        plain.setStyleSheet(drawn.styleSheet());
        // A cut of 0 keeps the badge's preferred width and must give the same picture pixel by
        // pixel. A cut of 60 makes it 60 px narrower, and the pictures must differ.
        const QSize size(drawn.sizeHint().width() - cut, drawn.sizeHint().height());
        drawn.resize(size);
        plain.resize(size);
        EXPECT_EQ(drawn.grab().toImage() == plain.grab().toImage(), cut == 0) << text;
    }
}

} // namespace

namespace documents_kit_test {

// The columns of a widget's picture where something other than its background is drawn.
std::pair<int, int> inkColumns(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    // The top left pixel is taken as the background, so the measure works for widgets whose corner
    // is left undrawn.
    const QRgb background = image.pixel(0, 0);
    // Both ends start outside the picture. If nothing is drawn the result is {width, -1}, with
    // last below first, which the caller checks before it trusts the columns.
    int first = image.width();
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// A Latin file name or text on a right-to-left screen stands at the right, the start edge there,
// in a one-line cell, a wrapped one and a file's title alike.
TEST(DocumentsKit, ALatinTextStandsAtTheStartEdgeOfARightToLeftScreen)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget host;
        host.setLayoutDirection(direction);
        host.resize(600, 200);
        auto* column = new QVBoxLayout(&host);
        auto* file = new QWidget(&host);
        documentsFileTitle(file, QStringLiteral("lease.docx"), QStringLiteral("435 B"));
        column->addWidget(file);
        column->addWidget(DocumentsCell::text(QStringLiteral("2026-12-29"), &host, false, {}, 1, 1).content);
        column->addWidget(DocumentsCell::text(QStringLiteral("Shop lease"), &host).content);
        host.show();
        QApplication::processEvents();
        // The file's name label lies inside the file widget, so it is fetched by name. The loop
        // adds the two cells, which are direct children of the host, and together that makes
        // three.
        QList<QLabel*> labels{file->findChild<QLabel*>(QStringLiteral("documentFileName"))};
        for (QLabel* label : host.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            labels << label;
        ASSERT_EQ(labels.size(), 3);
        for (QLabel* label : labels) {
            SCOPED_TRACE(label->text().toStdString() + (direction == Qt::RightToLeft ? " rtl" : " ltr"));
            // The label must be much wider than its text. One shrunk to its text would have ink in
            // both halves, and the side could not be told.
            ASSERT_GT(label->width(), 200);
            const auto [first, last] = inkColumns(label);
            ASSERT_GE(last, first) << "drawn";
            // The ink must lie wholly in one half: in a label 580 px wide it starts after column
            // 290 from right to left, and ends before column 290 from left to right.
            if (direction == Qt::RightToLeft)
                EXPECT_GT(first, label->width() / 2);
            else
                EXPECT_LT(last, label->width() / 2);
        }
    }
}

} // namespace documents_kit_test
