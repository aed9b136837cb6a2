#pragma once

#include "features/accounts/create_account_state.h"

#include <QWidget>

class AccountManager;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// The four-step wizard that makes a new business file. It waits for the creation to end,
// however long it takes, and closes with finished(true) when the business is listed.
class CreateAccountScreen : public QWidget {
    Q_OBJECT
public:
    explicit CreateAccountScreen(AccountManager& manager, QWidget* parent = nullptr);

    CreateAccountState& state() { return m_state; }
    void next();
    void back();
    void create();

signals:
    // true after a successful creation; false when the user leaves by the back arrow.
    void finished(bool created);

private:
    QWidget* buildCompanyStep();
    QWidget* buildCurrencyStep();
    QWidget* buildFiscalYearStep();
    QWidget* buildDatabaseStep();
    QLineEdit* addField(QWidget* page, const QString& name, const QString& label, bool required);
    void pullFields();
    void refresh();
    void refreshCurrencies();
    void notifyPending();

    AccountManager& m_manager;
    CreateAccountState m_state;
    QStackedWidget* m_steps = nullptr;
    QLabel* m_stepTitle = nullptr;
    QMap<QString, QLineEdit*> m_fields;
    QMap<QString, QLabel*> m_errors;
    QTableWidget* m_currencyTable = nullptr;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QLabel* m_fileNameError = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_create = nullptr;
};
