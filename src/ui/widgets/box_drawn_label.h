#pragma once

#include <QFont>
#include <QLabel>
#include <QRect>

#include <memory>

class QPainter;
class QRegion;
class QTextLayout;

// A one-line plain-text label whose box draws its text. A page of rows held two hundred widgets,
// each painted on its own (a painter, the sheet's rules, its text shaped again) at every turn of
// the page. The label stays a widget, with its text, place, font and visibility, for the layout,
// the keyboard's reader and the audits; the box's paintEvent calls drawBoxLabels, which draws each
// text as QLabel draws it, and keeps its laid-out text while the text, font and place stay.
class BoxDrawnLabel : public QLabel {
public:
    explicit BoxDrawnLabel(const QString& text, QWidget* parent = nullptr);
    ~BoxDrawnLabel() override;

    // Draws this label's text with painter, on its box's coordinates.
    void drawInBox(QPainter& painter);
    // As QLabel's, from the kept laid-out text: a label shaped its text three times more for them
    // each time its text changed.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A one-line plain text of its own: the case laid out here; any other QLabel draws and sizes.
    bool plainLine() const;
    // The text laid out on one line in its own direction, kept while the text and font stay.
    const QTextLayout& laid() const;
    // QLabel's size of the text offered width w (-1: as wide as it likes).
    QSize sizeForWidth(int w) const;

    mutable std::unique_ptr<QTextLayout> m_laid;
    mutable QString m_laidText;
    mutable QFont m_laidFont;
    mutable qreal m_laidHeight = 0;
};

// Draws the text of each shown BoxDrawnLabel child of box that meets region.
void drawBoxLabels(QWidget* box, QPainter& painter, const QRegion& region);
