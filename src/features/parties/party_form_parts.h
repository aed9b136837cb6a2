#pragma once

#include "database/schema_tables.h"
#include "domain/parties/party_account_service.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
struct ThemeColors;

// A muted caption over a dense underlined field.
QWidget* field(const QString& label, QLineEdit* edit, QWidget* parent = nullptr);

// One half of the Dr/Cr pair: filled with the accent while selected.
QPushButton* drCrSeg(const QString& label, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

// The scrolling part of a form dialog, added to outer with the stretch; its layout holds the
// body the dialog draws again and again.
QVBoxLayout* addScrollingBody(QWidget* dialog, QVBoxLayout* outer);
// Puts a new body in the layout in place of the old one (hidden now, deleted later: its controls
// may be the ones whose signal asked for the redraw).
QWidget* replaceBody(QVBoxLayout* layout, QWidget* old);
// A flat text button ("add", "addCurrency").
QPushButton* textButton(const QString& label, const QString& objectName, QWidget* parent = nullptr);

// One editable currency line: the currency, the amount and, for opening balances, the side;
// a close control when its list may lose a row.
class ObRow : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<Currency> currencies;
        bool currencyWithSymbol = true;
        int shownCurrency = -1;
        QString amount;
        std::optional<bool> isDebit; // none: no Dr/Cr pair
        bool removable = false;
        std::function<void(const QString& currencyId)> onCurrency;
        std::function<void(const QString& text)> onAmount;
        std::function<void(bool isDebit)> onSide;
        std::function<void()> onRemove;
    };
    explicit ObRow(Options options, QWidget* parent = nullptr);

    QComboBox* currency() const { return m_currency; }
    QLineEdit* amount() const { return m_amount; }
    QPushButton* debit() const { return m_debit; }
    QPushButton* credit() const { return m_credit; }
    QPushButton* remove() const { return m_remove; }

private:
    QComboBox* m_currency = nullptr;
    QLineEdit* m_amount = nullptr;
    QPushButton* m_debit = nullptr;
    QPushButton* m_credit = nullptr;
    QPushButton* m_remove = nullptr;
};
