#pragma once

#include "features/business_list/create_account_state.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class AccountManager;
class CountryCodePicker;
class CurrencyDialog;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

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

    // The file dialog for the logo; replaced in tests. An empty path means nothing picked.
    void setLogoFilePicker(std::function<QString()> pick) { m_pickLogoFile = std::move(pick); }
    // Runs the currency dialog; exec() unless replaced (tests fill it in and save).
    void setCurrencyDialogRunner(std::function<void(CurrencyDialog&)> run) { m_runCurrencyDialog = std::move(run); }
    void pickLogo();
    void openCurrencyDialog(std::optional<int> editIndex);
    CountryCodePicker* phone1Picker() const { return m_phone1Picker; }
    CountryCodePicker* phone2Picker() const { return m_phone2Picker; }
    QTableWidget* currencyTable() const { return m_currencyTable; }

signals:
    // true after a successful creation; false when the user leaves by the back arrow.
    void finished(bool created);
    // A picked logo file was read and judged: taken, or its refusal notified.
    void logoPickHandled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCompanyStep();
    QWidget* buildCurrencyStep();
    QWidget* buildFiscalYearStep();
    QWidget* buildDatabaseStep();
    QLineEdit* addField(QWidget* page, const QString& name, const QString& label, bool required, QWidget* leading = nullptr);
    QWidget* buildLogoPicker(QWidget* page);
    void refreshLogo();
    void setPhoneCountry(int phone, const PhoneCountry& country);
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
    QComboBox* m_firstReference = nullptr;
    QComboBox* m_secondReference = nullptr;
    CountryCodePicker* m_phone1Picker = nullptr;
    CountryCodePicker* m_phone2Picker = nullptr;
    QLabel* m_logoBox = nullptr;
    QPushButton* m_removeLogo = nullptr;
    QImage m_logoPreview;
    std::function<QString()> m_pickLogoFile;
    std::function<void(CurrencyDialog&)> m_runCurrencyDialog;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QLabel* m_fileNameError = nullptr;
    QToolButton* m_close = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_create = nullptr;
};
