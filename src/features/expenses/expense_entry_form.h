#pragma once

#include "features/expenses/expenses_screen_state.h"

#include <QWidget>

#include <functional>

class CurrencyConversionPreview;
class CurrencyPicker;
class HijriDateLine;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The entry form of one expense voucher, new or edited. It keeps no values of its own: sync()
// shows the tab's state, and every edit goes back through the handlers (the tab applies it).
class ExpenseEntryForm : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(const QString& key, const QString& value)> change;
        std::function<void(std::optional<QString>)> currency;
        std::function<void(const QDateTime&)> date;
        std::function<void()> save;
        std::function<void()> cancel;
        std::function<void()> pickDate;
    };
    ExpenseEntryForm(Handlers handlers, std::function<std::shared_ptr<AppDatabase>()> database,
                     std::function<QString()> tenantId, QWidget* parent = nullptr);

    void sync(const ExpensesScreenState& state);

private:
    Handlers m_handlers;
    QLabel* m_title = nullptr;
    QComboBox* m_type = nullptr;
    QLabel* m_noTypes = nullptr;
    QLineEdit* m_amount = nullptr;
    CurrencyConversionPreview* m_conversion = nullptr;
    CurrencyPicker* m_currency = nullptr;
    QPushButton* m_cash = nullptr;
    QPushButton* m_bankTile = nullptr;
    QWidget* m_bankRow = nullptr;
    QComboBox* m_bank = nullptr;
    QWidget* m_cashRow = nullptr;
    QComboBox* m_cashAccount = nullptr;
    QPushButton* m_date = nullptr;
    HijriDateLine* m_hijri = nullptr;
    QLineEdit* m_employee = nullptr;
    QLineEdit* m_notes = nullptr;
    QLineEdit* m_refNo = nullptr;
    QWidget* m_preview = nullptr;
    QLabel* m_debit = nullptr;
    QLabel* m_credit = nullptr;
    QPushButton* m_save = nullptr;
    bool m_syncing = false;
};
