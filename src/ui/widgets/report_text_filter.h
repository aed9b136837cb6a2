#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

// A filter bar's free text (a record number, a field name): a pill with a search mark, a
// borderless entry whose hint is its label and, while it holds text, a clear button. Every
// change reports the text trimmed of surrounding blanks; clearing reports "". Tinted green
// while it holds text.
class ReportTextFilter : public QWidget {
    Q_OBJECT
public:
    ReportTextFilter(const QString& label, const QString& text, std::function<void(const QString&)> changed, bool numeric = false,
                     int width = 150, QWidget* parent = nullptr);

    QString text() const;
    // The text as the screen holds it; reports nothing.
    void setText(const QString& text);
    QLineEdit* entry() const { return m_entry; }
    // An amount entry's hint: its label (with the currency it is typed in) while empty or holding
    // a number, and notNumber while what it holds reads as no number, which sets no bound.
    void setAmountHints(const QString& label, const QString& notNumber);
    bool holdsNoNumber() const;
    QToolButton* clearButton() const { return m_clear; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    // Room for the search mark on the side text starts from.
    void placeEntry();

    std::function<void(const QString&)> m_changed;
    QHBoxLayout* m_row = nullptr;
    QLineEdit* m_entry = nullptr;
    QToolButton* m_clear = nullptr;
    bool m_quiet = false;
    bool m_numeric = false;
    QString m_label;
    QString m_notNumber;
};
