/*
 * Shows a four-step wizard that collects the details of a new business and starts the creation of
 * its file. The widgets hold what is typed, while m_state holds the current step, the rules and
 * the errors. Back, Next and Create copy the fields into m_state, let it decide, and redraw with
 * refresh; edits to the currency table, company name and file name reach m_state at once. Creation
 * ends in a callback that either emits finished or shows the error and frees the buttons.
 */
#include "features/accounts/create_account_screen.h"

#include "core/accounts/account_manager.h"
#include "core/localization/translate.h"
#include "core/widgets/app_notify.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// The translation key and the English text handed to kv::t along with it.
struct StepTexts {
    const char* titleKey;
    const char* title;
};
// Indexed by m_state.step(), so the order must match both the step numbers and the pages added to
// m_steps.
const StepTexts kStepTitles[] = {
    {"companyInformation", "Company Information"},
    {"currencySetup", "Currency Setup"},
    {"fiscalYearSetup", "Fiscal Year Setup"},
    {"databaseConfiguration", "Database Configuration"},
};

} // namespace

// m_state is set up before the body runs because the page builders take their starting texts,
// dates and currencies from it.
CreateAccountScreen::CreateAccountScreen(AccountManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_state(QDate::currentDate(), manager.documentsFolder())
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(kv::t(QStringLiteral("createAccount"), QStringLiteral("Create Account")), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size:20px;font-weight:bold;"));
    layout->addWidget(title);
    m_stepTitle = new QLabel(this);
    m_stepTitle->setObjectName(QStringLiteral("stepTitle"));
    layout->addWidget(m_stepTitle);

    m_steps = new QStackedWidget(this);
    m_steps->setMaximumWidth(660);
    // The page index is the step number: company 0, currency 1, fiscal year 2, database 3. Moving
    // a page means moving its title and step value too.
    m_steps->addWidget(buildCompanyStep());
    m_steps->addWidget(buildCurrencyStep());
    m_steps->addWidget(buildFiscalYearStep());
    m_steps->addWidget(buildDatabaseStep());
    layout->addWidget(m_steps, 1, Qt::AlignHCenter);

    auto* bottom = new QHBoxLayout;
    m_back = new QPushButton(kv::t(QStringLiteral("back"), QStringLiteral("Back")), this);
    m_back->setObjectName(QStringLiteral("back"));
    m_next = new QPushButton(kv::t(QStringLiteral("next"), QStringLiteral("Next")), this);
    m_next->setObjectName(QStringLiteral("next"));
    m_create = new QPushButton(kv::t(QStringLiteral("createAccount"), QStringLiteral("Create Account")), this);
    m_create->setObjectName(QStringLiteral("create"));
    bottom->addWidget(m_back);
    bottom->addStretch();
    bottom->addWidget(m_next);
    bottom->addWidget(m_create);
    layout->addLayout(bottom);
    connect(m_back, &QPushButton::clicked, this, &CreateAccountScreen::back);
    connect(m_next, &QPushButton::clicked, this, &CreateAccountScreen::next);
    connect(m_create, &QPushButton::clicked, this, &CreateAccountScreen::create);
    // Comes last because it touches the title, the buttons and the error labels, which must all
    // exist by now.
    refresh();
}

// Adds a line edit with a hidden error label below it and registers both under name. That name is
// the key pullFields reads by and refresh looks errors up by, so it must be unique across all
// pages: a repeated one would replace the earlier entry. The required flag only adds the star to
// the label; it checks nothing.
QLineEdit* CreateAccountScreen::addField(QWidget* page, const QString& name, const QString& label, bool required)
{
    // The cast is unchecked, so the page must already have a QFormLayout when this is called.
    auto* form = static_cast<QFormLayout*>(page->layout());
    auto* field = new QLineEdit(page);
    field->setObjectName(name);
    auto* error = new QLabel(page);
    error->setObjectName(name + QStringLiteral("Error"));
    error->setStyleSheet(QStringLiteral("color:#EF4444;"));
    error->hide();
    auto* column = new QVBoxLayout;
    column->addWidget(field);
    column->addWidget(error);
    form->addRow(required ? label + QStringLiteral(" *") : label, column);
    m_fields.insert(name, field);
    m_errors.insert(name, error);
    return field;
}

QWidget* CreateAccountScreen::buildCompanyStep()
{
    auto* page = new QWidget(this);
    // Installs itself as the page's layout, which is where addField finds it.
    new QFormLayout(page);
    QLineEdit* company = addField(page, QStringLiteral("companyName"), kv::t(QStringLiteral("companyName"), QStringLiteral("Company Name")), true);
    // The file name field belongs to a later page, but this runs only on typing, when all pages
    // are built. textEdited is not emitted by setText, so filling in the name here doesn't trigger
    // that field's own handler.
    connect(company, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.setCompanyName(text);
        m_fields.value(QStringLiteral("fileName"))->setText(m_state.fileName());
    });
    addField(page, QStringLiteral("address"), kv::t(QStringLiteral("address"), QStringLiteral("Address")), false);
    addField(page, QStringLiteral("email"), kv::t(QStringLiteral("email"), QStringLiteral("Email")), true);
    addField(page, QStringLiteral("phone1"), kv::t(QStringLiteral("phone1"), QStringLiteral("Phone 1")), true)
        ->setPlaceholderText(m_state.phone1Country.example);
    addField(page, QStringLiteral("phone2"), kv::t(QStringLiteral("phone2Optional"), QStringLiteral("Phone 2 (Optional)")), false)
        ->setPlaceholderText(m_state.phone2Country.example);
    return page;
}

QWidget* CreateAccountScreen::buildCurrencyStep()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_currencyTable = new QTableWidget(0, 5, page);
    m_currencyTable->setObjectName(QStringLiteral("currencyTable"));
    m_currencyTable->setHorizontalHeaderLabels({kv::t(QStringLiteral("name"), QStringLiteral("Name")), kv::t(QStringLiteral("localName"), QStringLiteral("Local Name")),
                                                kv::t(QStringLiteral("symbol"), QStringLiteral("Symbol")), kv::t(QStringLiteral("code"), QStringLiteral("Code")),
                                                kv::t(QStringLiteral("rate"), QStringLiteral("Rate"))});
    m_currencyTable->horizontalHeader()->setStretchLastSection(true);
    // Writes a cell edit straight into the currency list, so pullFields has nothing to do for this
    // table.
    connect(m_currencyTable, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // A row past the end of the list has no entry to write to, and indexing it would be out of
        // range.
        if (row >= m_state.form.currencies.size())
            return;
        NewCurrencyRow& currency = m_state.form.currencies[row];
        // Pointers in column order: an edit in column 2 lands in symbol. The order must match the
        // headers above and the values in refreshCurrencies.
        QString* fields[] = {&currency.name, &currency.localName, &currency.symbol, &currency.code, &currency.rate};
        *fields[column] = m_currencyTable->item(row, column)->text();
    });
    layout->addWidget(m_currencyTable);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(kv::t(QStringLiteral("addCurrency"), QStringLiteral("Add Currency")), page);
    auto* base = new QPushButton(kv::t(QStringLiteral("setAsBase"), QStringLiteral("Set as Base")), page);
    auto* remove = new QPushButton(kv::t(QStringLiteral("delete"), QStringLiteral("Delete")), page);
    connect(add, &QPushButton::clicked, this, [this] {
        // The list changes first and the table is redrawn from it; the buttons never edit the
        // table directly.
        m_state.form.currencies.append(NewCurrencyRow{});
        refreshCurrencies();
    });
    connect(base, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no cell is current, and that value is passed on to the state.
        m_state.setBase(m_currencyTable->currentRow());
        refreshCurrencies();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        m_state.deleteCurrency(m_currencyTable->currentRow());
        refreshCurrencies();
    });
    buttons->addWidget(add);
    buttons->addWidget(base);
    buttons->addWidget(remove);
    layout->addLayout(buttons);
    refreshCurrencies();
    return page;
}

// Rebuilds the table from the list in m_state. The table owns the items it is given and deletes
// those they replace.
void CreateAccountScreen::refreshCurrencies()
{
    // Setting an item emits cellChanged, whose handler would write back into the list being read
    // here.
    const QSignalBlocker block(m_currencyTable);
    m_currencyTable->setRowCount(int(m_state.form.currencies.size()));
    for (int row = 0; row < m_state.form.currencies.size(); ++row) {
        const NewCurrencyRow& currency = m_state.form.currencies[row];
        const QString values[] = {currency.name, currency.localName, currency.symbol, currency.code, currency.rate};
        for (int column = 0; column < 5; ++column)
            m_currencyTable->setItem(row, column, new QTableWidgetItem(values[column]));
        // The star in the row header is the only mark of the base currency in this table.
        m_currencyTable->setVerticalHeaderItem(row, new QTableWidgetItem(currency.isBase ? QStringLiteral("★") : QString()));
    }
}

QWidget* CreateAccountScreen::buildFiscalYearStep()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    addField(page, QStringLiteral("fiscalYearName"), kv::t(QStringLiteral("fiscalYearName"), QStringLiteral("Fiscal Year Name")), true)
        ->setText(m_state.form.fiscalYearName);
    addField(page, QStringLiteral("fiscalYearCode"), kv::t(QStringLiteral("code"), QStringLiteral("Code")), false);
    addField(page, QStringLiteral("fiscalYearDescription"), kv::t(QStringLiteral("description"), QStringLiteral("Description")), false);
    // The two dates have no error label and no entry in m_fields; pullFields reads them through
    // m_start and m_end.
    m_start = new QDateEdit(m_state.form.fiscalYearStart, page);
    m_start->setObjectName(QStringLiteral("startDate"));
    m_start->setCalendarPopup(true);
    m_end = new QDateEdit(m_state.form.fiscalYearEnd, page);
    m_end->setObjectName(QStringLiteral("endDate"));
    m_end->setCalendarPopup(true);
    form->addRow(kv::t(QStringLiteral("startDate"), QStringLiteral("Start Date")), m_start);
    form->addRow(kv::t(QStringLiteral("endDate"), QStringLiteral("End Date")), m_end);
    return page;
}

QWidget* CreateAccountScreen::buildDatabaseStep()
{
    auto* page = new QWidget(this);
    auto* form = static_cast<QFormLayout*>(new QFormLayout(page));
    addField(page, QStringLiteral("folder"), kv::t(QStringLiteral("storageLocation"), QStringLiteral("Storage Location")), false)
        ->setText(m_state.folder);
    QLineEdit* fileName = addField(page, QStringLiteral("fileName"), kv::t(QStringLiteral("fileName"), QStringLiteral("File Name")), false);
    fileName->setPlaceholderText(kv::t(QStringLiteral("database"), QStringLiteral("Database")));
    // Typing a new name hides the old complaint at once, without waiting for the next refresh.
    connect(fileName, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.setFileName(text);
        m_fileNameError->hide();
    });
    // A second label beside the one addField made for this field: that one shows the entry in
    // fieldErrors(), this one shows fileNameError().
    m_fileNameError = new QLabel(page);
    m_fileNameError->setObjectName(QStringLiteral("fileNameExists"));
    m_fileNameError->setStyleSheet(QStringLiteral("color:#EF4444;"));
    m_fileNameError->hide();
    form->addRow(QString(), m_fileNameError);
    addField(page, QStringLiteral("adminName"), kv::t(QStringLiteral("adminName"), QStringLiteral("Admin Name")), false)
        ->setText(m_state.form.adminName);
    QLineEdit* password = addField(page, QStringLiteral("password"), kv::t(QStringLiteral("databasePassword"), QStringLiteral("Database Password")), true);
    password->setEchoMode(QLineEdit::Password);
    QLineEdit* confirmation = addField(page, QStringLiteral("confirmation"), kv::t(QStringLiteral("confirmPassword"), QStringLiteral("Confirm password")), true);
    confirmation->setEchoMode(QLineEdit::Password);
    // Enter in the last field starts the creation without the button, so create() can't rely on
    // the button being disabled.
    connect(confirmation, &QLineEdit::returnPressed, this, &CreateAccountScreen::create);
    return page;
}

// Copies what is typed into the state; the state keeps the rules.
void CreateAccountScreen::pullFields()
{
    // An unknown name would yield a null pointer and crash on text(), so these names must match
    // those given to addField. Fields on hidden pages are read too, as all pages exist from the
    // start.
    auto text = [this](const char* name) { return m_fields.value(QString::fromUtf8(name))->text(); };
    m_state.form.companyName = text("companyName");
    m_state.form.address = text("address");
    m_state.form.email = text("email");
    m_state.phone1 = text("phone1");
    m_state.phone2 = text("phone2");
    m_state.form.fiscalYearName = text("fiscalYearName");
    m_state.form.fiscalYearCode = text("fiscalYearCode");
    m_state.form.fiscalYearDescription = text("fiscalYearDescription");
    m_state.form.fiscalYearStart = m_start->date();
    m_state.form.fiscalYearEnd = m_end->date();
    m_state.folder = text("folder");
    // When the field merely shows the name the state worked out itself, it is not handed back as
    // if it had been typed.
    if (m_state.fileName() != text("fileName"))
        m_state.setFileName(text("fileName"));
    m_state.form.adminName = text("adminName");
    m_state.password = text("password");
    m_state.confirmation = text("confirmation");
}

void CreateAccountScreen::notifyPending()
{
    if (const auto text = m_state.takeNotification())
        AppNotify::error(*text, std::nullopt, AppNotify::kErrorDurationMs);
}

// The state decides whether the step may be left. refresh then shows either the next page or the
// errors on this one, so it runs in both cases.
void CreateAccountScreen::next()
{
    pullFields();
    m_state.next();
    notifyPending();
    refresh();
}

void CreateAccountScreen::back()
{
    // Copies the fields first so the state keeps what was typed on the page being left, even if it
    // is incomplete.
    pullFields();
    m_state.back();
    refresh();
}

void CreateAccountScreen::create()
{
    // Stops a second creation while one is running, for instance from Enter in the confirmation
    // field.
    if (m_state.busy())
        return;
    pullFields();
    // Needs the copied fields. No path means the state refused the input, and nothing has been
    // started yet.
    const std::optional<QString> path = m_state.prepareCreate();
    notifyPending();
    if (!path) {
        refresh();
        // Done after refresh, so the message is already visible when the field gets the focus.
        if (m_state.fileNameError())
            m_fields.value(QStringLiteral("fileName"))->setFocus();
        return;
    }
    // Set before refresh, which reads it to disable Back and Create and change the button text.
    m_state.setBusy(true);
    refresh();
    // The callback may arrive after the screen is gone; the pointer then reads as null and the
    // result is dropped without touching a dead object.
    QPointer<CreateAccountScreen> self(this);
    // No time limit: the wizard reports the real outcome, and a failure removes the new file.
    createBusinessFile(m_manager, *path, m_state.password, QUuid::createUuid().toString(QUuid::WithoutBraces),
                       m_state.formForCreation(), this, [self](std::optional<AccountMeta> meta, std::exception_ptr error) {
                           if (!self)
                               return;
                           if (meta) {
                               // Busy is left on, so Back and Create stay disabled after a
                               // success.
                               emit self->finished(true);
                               return;
                           }
                           // After a failure the wizard can be used again: busy goes off here, and
                           // the refresh at the end enables the buttons with everything typed
                           // still in place.
                           self->m_state.setBusy(false);
                           try {
                               // Rethrowing is how the message is read from the exception_ptr;
                               // without meta, error has to hold an exception.
                               std::rethrow_exception(error);
                           } catch (const std::exception& e) {
                               AppNotify::error(AppNotify::withoutExceptionPrefix(QString::fromUtf8(e.what())), std::nullopt,
                                                AppNotify::kErrorDurationMs);
                           } catch (...) {
                           }
                           self->refresh();
                       });
}

// Brings the page, title, errors and buttons in line with m_state. It never writes to the input
// fields, so it can run at any time without losing typed text.
void CreateAccountScreen::refresh()
{
    const int step = m_state.step();
    m_steps->setCurrentIndex(step);
    // Steps count from 0 but are shown from 1: step 2 reads "3. Fiscal Year Setup" in English.
    m_stepTitle->setText(QStringLiteral("%1. ").arg(step + 1) +
                         kv::t(QString::fromUtf8(kStepTitles[step].titleKey), QString::fromUtf8(kStepTitles[step].title)));
    for (auto it = m_errors.begin(); it != m_errors.end(); ++it) {
        // A field without an error gives an empty text, which clears and hides a label left over
        // from an earlier attempt.
        const QString message = m_state.fieldErrors().value(it.key());
        it.value()->setText(message);
        it.value()->setVisible(!message.isEmpty());
    }
    m_fileNameError->setText(m_state.fileNameError().value_or(QString()));
    m_fileNameError->setVisible(m_state.fileNameError().has_value());
    m_back->setVisible(step > 0);
    m_back->setEnabled(!m_state.busy());
    // Next and Create are never shown together: Next belongs to the steps before the database
    // page, Create to that page alone.
    m_next->setVisible(step < CreateAccountState::database);
    m_create->setVisible(step == CreateAccountState::database);
    m_create->setEnabled(!m_state.busy());
    m_create->setText(m_state.busy() ? kv::t(QStringLiteral("creating"), QStringLiteral("Creating..."))
                                     : kv::t(QStringLiteral("createAccount"), QStringLiteral("Create Account")));
}
