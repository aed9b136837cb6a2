// Labels whose box draws their text look and size as labels drawing themselves: each case lays
// the same labels in two boxes under one sheet, one drawing its own, one drawn by the box, and
// compares their size hints and the pictures pixel for pixel, again after the texts, the sheet's
// rules, the places and the direction change.
#include "ui/widgets/box_drawn_label.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace box_drawn_label_test {

namespace {

// A box that draws a line of its own, then its drawn labels' texts over it.
class Box : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setPen(QColor(200, 0, 0));
        painter.drawLine(0, height() / 2, width(), height() / 2);
        drawBoxLabels(this, painter, event->region());
    }
};

struct Case {
    const char* name;
    QString text;
    Qt::Alignment align;
    QRect place;
    int leastWidth = 0;
};

const QString kSheet = QStringLiteral("QFrame#box { background: #fdfdf8; } QLabel { border: none; }"
                                      "QLabel#cell { font-size: 13px; padding: 6px 0; }"
                                      "QLabel#bold { font-size: 15px; font-weight: 700; color: #224488; }"
                                      "QLabel#muted { color: palette(mid); font-size: 11px; padding: 2px 4px; }");

const Case kCases[] = {
    {"a name, leading", QStringLiteral("Ahmad Rahimi 1"), Qt::AlignLeading | Qt::AlignVCenter, QRect(4, 4, 180, 30)},
    {"a figure, trailing, held wide", QStringLiteral("23,750.00 AFN"), Qt::AlignTrailing | Qt::AlignVCenter, QRect(190, 4, 120, 30), 124},
    {"a Dari name, leading", QStringLiteral("احمد رحیمی ۱"), Qt::AlignLeading | Qt::AlignVCenter, QRect(4, 40, 180, 30)},
    {"Persian digits, trailing", QStringLiteral("۲۳٬۷۵۰٫۰۰ افغانی"), Qt::AlignTrailing | Qt::AlignVCenter, QRect(190, 40, 120, 30)},
    {"centred", QStringLiteral("Monthly"), Qt::AlignCenter, QRect(320, 4, 84, 30)},
    {"top and bottom", QStringLiteral("Sales \u00B7 Cashier"), Qt::AlignLeading | Qt::AlignTop, QRect(320, 40, 84, 40)},
    {"wider than its place", QStringLiteral("A name far too long for its narrow cell"), Qt::AlignLeading | Qt::AlignVCenter,
     QRect(410, 4, 70, 30)},
    {"mixed, trailing", QStringLiteral("حوت ۱۴۰۴ (March 2025)"), Qt::AlignTrailing | Qt::AlignBottom, QRect(410, 40, 160, 40)},
};

const char* const kNames[] = {"cell", "bold", "muted"};

QImage picture(QWidget& box)
{
    box.repaint();
    return box.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The two boxes of a direction: the labels drawn by themselves, then by their box.
struct Pair {
    Box own;
    Box drawn;
    Box blank;
    QList<QLabel*> ownLabels;
    QList<QLabel*> drawnLabels;

    explicit Pair(Qt::LayoutDirection direction)
    {
        for (Box* box : {&own, &drawn, &blank}) {
            box->setObjectName(QStringLiteral("box"));
            box->setLayoutDirection(direction);
            box->setStyleSheet(kSheet);
            box->resize(580, 90);
        }
        int i = 0;
        for (const Case& c : kCases) {
            auto* plain = new QLabel(c.text, &own);
            auto* byBox = new BoxDrawnLabel(c.text, &drawn);
            for (QLabel* label : {plain, static_cast<QLabel*>(byBox)}) {
                label->setTextFormat(Qt::PlainText);
                label->setObjectName(QString::fromLatin1(kNames[i % 3]));
                label->setAlignment(c.align);
                label->setMinimumWidth(c.leastWidth);
                label->setGeometry(c.place);
            }
            ownLabels << plain;
            drawnLabels << byBox;
            ++i;
        }
        own.show();
        drawn.show();
        blank.show();
    }
};

} // namespace

TEST(BoxDrawnLabel, ABoxDrawsItsLabelsTextsAsTheLabelsDrawThemselves)
{
    const struct Change {
        const char* name;
        std::function<void(QLabel*, int)> apply;
    } changes[] = {
        {"as made", [](QLabel*, int) {}},
        {"the texts changed", [](QLabel* label, int i) { label->setText(label->text() + QString::number(i * 37)); }},
        {"one label hidden", [](QLabel* label, int i) { label->setVisible(i != 2); }},
        {"the names swapped", [](QLabel* label, int i) { label->setObjectName(QString::fromLatin1(kNames[(i + 1) % 3])); }},
        {"moved and narrowed", [](QLabel* label, int) { label->setGeometry(label->geometry().adjusted(3, 2, -9, 0)); }},
    };
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        Pair pair(direction);
        for (const Change& change : changes) {
            for (int i = 0; i < pair.ownLabels.size(); ++i) {
                change.apply(pair.ownLabels[i], i);
                change.apply(pair.drawnLabels[i], i);
            }
            // A name swapped takes the sheet's rules of the other name.
            for (Box* box : {&pair.own, &pair.drawn})
                box->setStyleSheet(kSheet);
            // Sized as the labels are, so a layout places both alike.
            for (int i = 0; i < pair.ownLabels.size(); ++i) {
                EXPECT_EQ(pair.drawnLabels[i]->sizeHint(), pair.ownLabels[i]->sizeHint()) << change.name << ", " << kCases[i].name;
                EXPECT_EQ(pair.drawnLabels[i]->minimumSizeHint(), pair.ownLabels[i]->minimumSizeHint())
                    << change.name << ", " << kCases[i].name;
            }
            const QImage own = picture(pair.own);
            const QImage drawn = picture(pair.drawn);
            ASSERT_EQ(own.size(), drawn.size());
            int differing = 0;
            for (int y = 0; y < own.height(); ++y)
                for (int x = 0; x < own.width(); ++x)
                    differing += own.pixel(x, y) != drawn.pixel(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0) << change.name << (direction == Qt::RightToLeft ? ", right to left" : ", left to right");
            // The pictures hold text: a blank box on both sides would pass the comparison.
            EXPECT_NE(own, picture(pair.blank)) << change.name;
        }
    }
}

} // namespace box_drawn_label_test
