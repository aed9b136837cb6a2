#include "features/business_list/create_account_screen.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "features/business_list/currency_dialog.h"
#include "platform/business_files/account_manager.h"
#include "session/auth/off_thread.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/country_code_picker.h"
#include "ui/widgets/file_pickers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

struct StepTexts {
    const char* titleKey;
    const char* title;
};
const StepTexts kStepTitles[] = {
    {"companyInformation", "Company Information"},
    {"currencySetup", "Currency Setup"},
    {"fiscalYearSetup", "Fiscal Year Setup"},
    {"databaseConfiguration", "Database Configuration"},
};

} // namespace

CreateAccountScreen::CreateAccountScreen(AccountManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_state(QDate::currentDate(), manager.documentsFolder())
{
    auto* layout = new QVBoxLayout(this);
    auto* appBar = new QHBoxLayout;
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("closeWizard"));
    m_close->setText(QStringLiteral("←"));
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (!m_state.busy())
            emit finished(false);
    });
    appBar->addWidget(m_close);
    auto* title = new QLabel(kv::t(QStringLiteral("createAccount"), QStringLiteral("Create Account")), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(themedSheet(QStringLiteral("font-size:@fontHeadingLarge;font-weight:bold;")));
    appBar->addWidget(title, 1);
    layout->addLayout(appBar);
    m_stepTitle = new QLabel(this);
    m_stepTitle->setObjectName(QStringLiteral("stepTitle"));
    layout->addWidget(m_stepTitle);

    m_steps = new QStackedWidget(this);
    m_steps->setMaximumWidth(660);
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
    refresh();
}

QLineEdit* CreateAccountScreen::addField(QWidget* page, const QString& name, const QString& label, bool required,
                                         QWidget* leading)
{
    auto* form = static_cast<QFormLayout*>(page->layout());
    auto* field = new QLineEdit(page);
    field->setObjectName(name);
    auto* error = new QLabel(page);
    error->setObjectName(name + QStringLiteral("Error"));
    error->setStyleSheet(themedSheet(QStringLiteral("color:@danger;")));
    error->hide();
    auto* column = new QVBoxLayout;
    if (leading) {
        auto* row = new QHBoxLayout;
        row->addWidget(leading);
        row->addWidget(field, 1);
        column->addLayout(row);
    } else {
        column->addWidget(field);
    }
    column->addWidget(error);
    form->addRow(required ? label + QStringLiteral(" *") : label, column);
    m_fields.insert(name, field);
    m_errors.insert(name, error);
    return field;
}

QWidget* CreateAccountScreen::buildCompanyStep()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->addRow(kv::t(QStringLiteral("businessLogoOptional"), QStringLiteral("Business Logo (Optional)")),
                 buildLogoPicker(page));
    QLineEdit* company = addField(page, QStringLiteral("companyName"),
                                  kv::t(QStringLiteral("companyName"), QStringLiteral("Company Name")), true);
    company->setPlaceholderText(kv::t(QStringLiteral("hintMyStore"), QStringLiteral("e.g., My Store")));
    connect(company, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.setCompanyName(text);
        m_fields.value(QStringLiteral("fileName"))->setText(m_state.fileName());
    });
    addField(page, QStringLiteral("address"), kv::t(QStringLiteral("address"), QStringLiteral("Address")), false)
        ->setPlaceholderText(kv::t(QStringLiteral("businessAddressHint"), QStringLiteral("Business address")));
    addField(page, QStringLiteral("email"), kv::t(QStringLiteral("email"), QStringLiteral("Email")), true);
    const CountryPickerColors colors{QColor::fromRgba(hue::slate100), QColor::fromRgba(hue::slate400),
                                     QColor::fromRgba(hue::nightBorder), QColor::fromRgba(hue::nightSurface),
                                     QColor::fromRgba(tone::accent)};
    m_phone1Picker = new CountryCodePicker(
        m_state.phone1Country, [this](const PhoneCountry& c) { setPhoneCountry(1, c); }, colors, page);
    m_phone1Picker->setObjectName(QStringLiteral("phone1Country"));
    m_phone2Picker = new CountryCodePicker(
        m_state.phone2Country, [this](const PhoneCountry& c) { setPhoneCountry(2, c); }, colors, page);
    m_phone2Picker->setObjectName(QStringLiteral("phone2Country"));
    addField(page, QStringLiteral("phone1"), kv::t(QStringLiteral("phone1"), QStringLiteral("Phone 1")), true, m_phone1Picker)
        ->setPlaceholderText(m_state.phone1Country.example);
    addField(page, QStringLiteral("phone2"), kv::t(QStringLiteral("phone2Optional"), QStringLiteral("Phone 2 (Optional)")), false,
             m_phone2Picker)
        ->setPlaceholderText(m_state.phone2Country.example);
    return page;
}

// The hint follows the country at once; the number is checked again only at the next Next.
void CreateAccountScreen::setPhoneCountry(int phone, const PhoneCountry& country)
{
    (phone == 1 ? m_state.phone1Country : m_state.phone2Country) = country;
    (phone == 1 ? m_phone1Picker : m_phone2Picker)->setSelected(country);
    m_fields.value(phone == 1 ? QStringLiteral("phone1") : QStringLiteral("phone2"))->setPlaceholderText(country.example);
}

QWidget* CreateAccountScreen::buildLogoPicker(QWidget* page)
{
    auto* block = new QWidget(page);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    m_logoBox = new QLabel(block);
    m_logoBox->setObjectName(QStringLiteral("logoBox"));
    m_logoBox->setFixedSize(84, 84);
    m_logoBox->setAlignment(Qt::AlignCenter);
    m_logoBox->setStyleSheet(themedSheet(QStringLiteral("border:1px solid @nightBorder;")));
    m_logoBox->setCursor(Qt::PointingHandCursor);
    m_logoBox->installEventFilter(this);
    row->addWidget(m_logoBox);
    auto* side = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    auto* upload = new QPushButton(kv::t(QStringLiteral("uploadLogo"), QStringLiteral("Upload Logo")), block);
    upload->setObjectName(QStringLiteral("uploadLogo"));
    connect(upload, &QPushButton::clicked, this, &CreateAccountScreen::pickLogo);
    m_removeLogo = new QPushButton(kv::t(QStringLiteral("removeLogo"), QStringLiteral("Remove")), block);
    m_removeLogo->setObjectName(QStringLiteral("removeLogo"));
    m_removeLogo->setFlat(true);
    connect(m_removeLogo, &QPushButton::clicked, this, [this] {
        m_state.removeLogo();
        refreshLogo();
    });
    buttons->addWidget(upload);
    buttons->addWidget(m_removeLogo);
    buttons->addStretch();
    side->addLayout(buttons);
    side->addWidget(
        new QLabel(kv::t(QStringLiteral("logoHintIfAdded"), QStringLiteral("PNG, JPG · shown on invoices if added")), block));
    row->addLayout(side, 1);
    m_pickLogoFile = [this] {
        return pickFileToOpen(this, QString(),
                              imageFileFilter({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                               QStringLiteral("webp"), QStringLiteral("gif")}),
                              PickedKind::image);
    };
    refreshLogo();
    return block;
}

void CreateAccountScreen::pickLogo()
{
    const QString path = m_pickLogoFile ? m_pickLogoFile() : QString();
    if (path.isEmpty())
        return;
    // Read and judged off the interface thread; the answer lands only while the screen lives.
    const QPointer<CreateAccountScreen> alive(this);
    const QSize previewSize = m_logoBox->size() * m_logoBox->devicePixelRatioF();
    runOffThread(
        this, [path, previewSize] { return CreateAccountState::readLogoFile(path, previewSize); },
        [alive](std::optional<CreateAccountState::PickedLogo> picked, std::exception_ptr) {
            if (!alive)
                return;
            const CreateAccountState::PickedLogo taken
                = picked ? *picked : CreateAccountState::PickedLogo{{}, QStringLiteral("couldNotReadFile"), {}};
            if (alive->m_state.takeLogo(taken))
                alive->m_logoPreview = taken.preview;
            alive->notifyPending();
            alive->refreshLogo();
            emit alive->logoPickHandled();
        });
}

void CreateAccountScreen::refreshLogo()
{
    const bool hasLogo = m_state.form.logoBase64.has_value();
    m_removeLogo->setVisible(hasLogo);
    if (hasLogo && !m_logoPreview.isNull()) {
        QPixmap shown = QPixmap::fromImage(m_logoPreview);
        shown.setDevicePixelRatio(m_logoBox->devicePixelRatioF());
        m_logoBox->setPixmap(shown);
    } else {
        m_logoBox->setPixmap(QPixmap());
        m_logoBox->setText(hasLogo ? QString() : QStringLiteral("+"));
    }
}

bool CreateAccountScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_logoBox && event->type() == QEvent::MouseButtonRelease) {
        pickLogo();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* CreateAccountScreen::buildCurrencyStep()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(kv::t(QStringLiteral("currenciesBuyRate"), QStringLiteral("Currencies buy rate")), page), 1);
    auto* add = new QPushButton(kv::t(QStringLiteral("newCurrency"), QStringLiteral("New Currency")), page);
    add->setObjectName(QStringLiteral("newCurrency"));
    connect(add, &QPushButton::clicked, this, [this] { openCurrencyDialog(std::nullopt); });
    head->addWidget(add);
    layout->addLayout(head);

    m_currencyTable = new QTableWidget(0, 3, page);
    m_currencyTable->setObjectName(QStringLiteral("currencyTable"));
    m_currencyTable->setHorizontalHeaderLabels({kv::t(QStringLiteral("currency"), QStringLiteral("Currency")),
                                                kv::t(QStringLiteral("firstRate"), QStringLiteral("First Rate")),
                                                kv::t(QStringLiteral("secondRate"), QStringLiteral("Second Rate"))});
    m_currencyTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_currencyTable->verticalHeader()->hide();
    m_currencyTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_currencyTable->setSelectionMode(QAbstractItemView::NoSelection);
    connect(m_currencyTable, &QTableWidget::cellClicked, this, [this](int row, int) { openCurrencyDialog(row); });
    layout->addWidget(m_currencyTable);

    auto* pickers = new QHBoxLayout;
    const auto addPicker = [&](const QString& name, const QString& label, QComboBox*& box, int CreateAccountState::*reference) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(label, page));
        box = new QComboBox(page);
        box->setObjectName(name);
        connect(box, &QComboBox::activated, this, [this, reference](int index) {
            m_state.*reference = index;
            refreshCurrencies();
        });
        column->addWidget(box);
        pickers->addLayout(column);
    };
    addPicker(QStringLiteral("firstCurrency"), kv::t(QStringLiteral("firstCurrency"), QStringLiteral("First Currency")),
              m_firstReference, &CreateAccountState::firstReference);
    addPicker(QStringLiteral("secondCurrency"), kv::t(QStringLiteral("secondCurrency"), QStringLiteral("Second Currency")),
              m_secondReference, &CreateAccountState::secondReference);
    layout->addLayout(pickers);
    refreshCurrencies();
    return page;
}

void CreateAccountScreen::openCurrencyDialog(std::optional<int> editIndex)
{
    m_state.normalizeReferences();
    CurrencyDialog dialog(m_state.form.currencies, editIndex, m_state.firstReference, m_state.secondReference, this);
    if (m_runCurrencyDialog)
        m_runCurrencyDialog(dialog);
    else
        dialog.exec();
    if (dialog.outcome() == CurrencyDialog::Outcome::deleted && editIndex)
        m_state.deleteCurrency(*editIndex);
    else if (dialog.outcome() == CurrencyDialog::Outcome::saved)
        applyCurrencyDialog(m_state.form.currencies, editIndex, m_state.firstReference, m_state.secondReference, dialog.input());
    refreshCurrencies();
}

void CreateAccountScreen::refreshCurrencies()
{
    m_state.normalizeReferences();
    const QList<NewCurrencyRow>& rows = m_state.form.currencies;
    m_currencyTable->setRowCount(int(rows.size()));
    const int references[] = {m_state.firstReference, m_state.secondReference};
    for (int row = 0; row < rows.size(); ++row) {
        const NewCurrencyRow& currency = rows[row];
        auto* cell = new QWidget(m_currencyTable);
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(6, 0, 6, 0);
        auto* one = new QLabel(QStringLiteral("1"), cell);
        one->setStyleSheet(QStringLiteral("color:%1;font-weight:bold;").arg(currencyRowColour(row)));
        line->addWidget(one);
        line->addWidget(makeCodeChip(currency.code, currencyRowColour(row), cell));
        auto* badge = new QPushButton(currency.isBase ? kv::t(QStringLiteral("base"), QStringLiteral("Base"))
                                                      : kv::t(QStringLiteral("setBase"), QStringLiteral("Set base")),
                                      cell);
        badge->setObjectName(QStringLiteral("baseBadge"));
        badge->setFlat(!currency.isBase);
        // The sheet's roomy button padding does not fit a table row: the label would be cut.
        badge->setStyleSheet(themedSheet(QStringLiteral("QPushButton { padding: 2px 8px; font-size: @fontCaption; }")));
        badge->setMinimumWidth(badge->sizeHint().width());
        if (!currency.isBase)
            connect(badge, &QPushButton::clicked, this, [this, row] {
                m_state.setBase(row);
                refreshCurrencies();
            });
        line->addWidget(badge);
        line->addStretch();
        m_currencyTable->setCellWidget(row, 0, cell);
        for (int column = 1; column <= 2; ++column) {
            const int reference = references[column - 1];
            const QString text
                = formatRate(crossRate(currency, rows[reference])) + QStringLiteral("  ") + rows[reference].code.trimmed();
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (reference != row)
                item->setForeground(QColor(currencyRowColour(reference)));
            m_currencyTable->setItem(row, column, item);
        }
    }
    for (auto [box, reference] :
         {std::pair{m_firstReference, m_state.firstReference}, std::pair{m_secondReference, m_state.secondReference}}) {
        if (!box)
            continue;
        const QSignalBlocker block(box);
        box->clear();
        for (const NewCurrencyRow& currency : rows) {
            const QString name = currency.name.trimmed().isEmpty() ? currency.code.trimmed() : currency.name.trimmed();
            box->addItem(currency.code.trimmed() + QStringLiteral("  ") + name);
        }
        box->setCurrentIndex(reference);
    }
}

QWidget* CreateAccountScreen::buildFiscalYearStep()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    addField(page, QStringLiteral("fiscalYearName"), kv::t(QStringLiteral("fiscalYearName"), QStringLiteral("Fiscal Year Name")),
             true)
        ->setText(account_names::fiscalYearName(m_state.form.fiscalYearName)); // proposed in the user's language
    addField(page, QStringLiteral("fiscalYearCode"), kv::t(QStringLiteral("code"), QStringLiteral("Code")), false);
    addField(page, QStringLiteral("fiscalYearDescription"), kv::t(QStringLiteral("description"), QStringLiteral("Description")),
             false);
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
    QLineEdit* fileName
        = addField(page, QStringLiteral("fileName"), kv::t(QStringLiteral("fileName"), QStringLiteral("File Name")), false);
    fileName->setPlaceholderText(kv::t(QStringLiteral("database"), QStringLiteral("Database")));
    connect(fileName, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.setFileName(text);
        m_fileNameError->hide();
    });
    m_fileNameError = new QLabel(page);
    m_fileNameError->setObjectName(QStringLiteral("fileNameExists"));
    m_fileNameError->setStyleSheet(themedSheet(QStringLiteral("color:@danger;")));
    m_fileNameError->hide();
    form->addRow(QString(), m_fileNameError);
    addField(page, QStringLiteral("adminName"), kv::t(QStringLiteral("adminName"), QStringLiteral("Admin Name")), false)
        ->setText(m_state.form.adminName);
    QLineEdit* password = addField(page, QStringLiteral("password"),
                                   kv::t(QStringLiteral("databasePassword"), QStringLiteral("Database Password")), true);
    password->setEchoMode(QLineEdit::Password);
    QLineEdit* confirmation = addField(page, QStringLiteral("confirmation"),
                                       kv::t(QStringLiteral("confirmPassword"), QStringLiteral("Confirm password")), true);
    confirmation->setEchoMode(QLineEdit::Password);
    connect(confirmation, &QLineEdit::returnPressed, this, &CreateAccountScreen::create);
    return page;
}

// Copies what is typed into the state; the state keeps the rules.
void CreateAccountScreen::pullFields()
{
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

void CreateAccountScreen::next()
{
    pullFields();
    m_state.next();
    notifyPending();
    refresh();
}

void CreateAccountScreen::back()
{
    pullFields();
    m_state.back();
    refresh();
}

void CreateAccountScreen::create()
{
    if (m_state.busy())
        return;
    pullFields();
    const std::optional<QString> path = m_state.prepareCreate();
    notifyPending();
    if (!path) {
        refresh();
        if (m_state.fileNameError())
            m_fields.value(QStringLiteral("fileName"))->setFocus();
        return;
    }
    m_state.setBusy(true);
    refresh();
    QPointer<CreateAccountScreen> self(this);
    // No time limit: the wizard reports the real outcome, and a failure removes the new file.
    createBusinessFile(m_manager, *path, m_state.password, QUuid::createUuid().toString(QUuid::WithoutBraces),
                       m_state.formForCreation(), this, [self](std::optional<AccountMeta> meta, std::exception_ptr error) {
                           if (!self)
                               return;
                           if (meta) {
                               emit self->finished(true);
                               return;
                           }
                           self->m_state.setBusy(false);
                           try {
                               std::rethrow_exception(error);
                           } catch (const std::exception& e) {
                               AppNotify::error(AppNotify::withoutExceptionPrefix(QString::fromUtf8(e.what())), std::nullopt,
                                                AppNotify::kErrorDurationMs);
                           } catch (...) {
                           }
                           self->refresh();
                       });
}

void CreateAccountScreen::refresh()
{
    const int step = m_state.step();
    m_steps->setCurrentIndex(step);
    m_stepTitle->setText(QStringLiteral("%1. ").arg(step + 1)
                         + kv::t(QString::fromUtf8(kStepTitles[step].titleKey), QString::fromUtf8(kStepTitles[step].title)));
    for (auto it = m_errors.begin(); it != m_errors.end(); ++it) {
        const QString message = m_state.fieldErrors().value(it.key());
        it.value()->setText(message);
        it.value()->setVisible(!message.isEmpty());
    }
    m_fileNameError->setText(m_state.fileNameError().value_or(QString()));
    m_fileNameError->setVisible(m_state.fileNameError().has_value());
    m_back->setVisible(step > 0);
    m_back->setEnabled(!m_state.busy());
    m_next->setVisible(step < CreateAccountState::database);
    m_create->setVisible(step == CreateAccountState::database);
    m_create->setEnabled(!m_state.busy());
    m_close->setEnabled(!m_state.busy());
    m_create->setText(m_state.busy() ? kv::t(QStringLiteral("creating"), QStringLiteral("Creating..."))
                                     : kv::t(QStringLiteral("createAccount"), QStringLiteral("Create Account")));
}
