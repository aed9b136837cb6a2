#pragma once

#include <QLabel>

// One line of text that gives up width instead of taking it: cut with an ellipsis to the
// width it is given, the whole text in its tooltip. A long business name never makes a card,
// a dialog or the window wider than the screen. A start or end alignment follows the layout's
// direction, not the text's: an invoice number or a date stands at the start edge of a Dari
// screen like any Dari word.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text); // hides QLabel's: keeps the whole text
    QString fullText() const { return m_full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    int textIndent() const;
    void followLayoutDirection();

    QString m_full;
    Qt::Alignment m_logical; // the horizontal alignment asked for, before the direction is applied
    Qt::Alignment m_applied; // what this label set from it
};
