#pragma once

#include <QLabel>

// One line of text that gives up width instead of taking it: cut with an ellipsis to the
// width it is given, the whole text in its tooltip. A long business name never makes a card,
// a dialog or the window wider than the screen.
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

    QString m_full;
};
