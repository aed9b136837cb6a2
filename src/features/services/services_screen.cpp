#include "features/services/services_screen.h"

#include "base/depot_money.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/services/services_queries.h"
#include "features/services/services_grid_table.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/currency_chip_picker.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_field_grid.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/searchable_picker_field.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace services_screen {

QString servicesText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

QLabel* servicesLabel(const QString& text, QWidget* parent, const QString& sheet = {})
{
    auto* label = new QLabel(text, parent);
    if (!sheet.isEmpty())
        label->setStyleSheet(themedSheet(sheet));
    return label;
}

// The table's columns: fixed widths, and the name taking what is left.
constexpr int kSerialWidth = 56;
constexpr int kUnitWidth = 140;
constexpr int kRateWidth = 140;
constexpr int kCurrencyWidth = 100;
constexpr int kActionWidth = 160;

} // namespace services_screen
} // namespace

ServicesScreen::ServicesScreen(ServicesEnvironment env, ServicesMode mode, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
    , m_state(std::make_unique<ServicesScreenState>(mode))
{
    using namespace services_screen;
    setObjectName(mode == ServicesMode::registering ? QStringLiteral("servicesRegisterTab") : QStringLiteral("allServicesTab"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("servicesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* inner = new QWidget(scroll);
    scroll->setWidget(inner);
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_column->setSpacing(12);

    m_formSection = buildForm(inner);
    m_column->addWidget(m_formSection);
    if (!m_state->registering()) {
        m_listHost = new QWidget(inner);
        m_listHost->setObjectName(QStringLiteral("servicesListHost"));
        m_frame = std::make_unique<ListFrame>(m_listHost, QStringLiteral("servicesSearch"), servicesText("search"));
        connect(m_frame->search(), &QLineEdit::textChanged, this, &ServicesScreen::setSearch);
        m_column->addWidget(m_listHost, 1);
        if (m_db)
            m_reader = std::make_unique<ListFrameReader>(this, m_db, QSet<QString>{QStringLiteral("services")}, [this] { reload(); });
    }
    m_column->addStretch(1);

    if (m_db) {
        m_units = watchServiceUnits(*m_db, m_env.tenant(), [this](std::vector<Unit> units) {
            m_state->setUnits(std::move(units));
            refreshUnits();
            if (m_frame)
                scheduleRender();
        });
        m_currencies = watchServiceCurrencies(*m_db, [this](std::vector<Currency> currencies) {
            m_state->setCurrencies(currencies);
            refreshChip();
            if (m_frame)
                scheduleRender();
        });
    }
    showForm();
    reload();
}

ServicesScreen::~ServicesScreen()
{
    // The live queries call into this screen: they end before it does.
    m_units.reset();
    m_currencies.reset();
    if (m_reader)
        m_reader->stop();
}

QWidget* ServicesScreen::buildForm(QWidget* parent)
{
    using namespace services_screen;
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("servicesFormSection"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* card = new DepotFormCard(section);
    auto* hint = servicesLabel(servicesText("servicesRegisterHint"), card, QStringLiteral("color: palette(mid);"));
    hint->setObjectName(QStringLiteral("servicesRegisterHint"));
    hint->setWordWrap(true);
    card->content()->addWidget(hint);

    m_nameField = new DepotTextField(DepotTextField::Options{
        .hint = servicesText("serviceName"),
        .onChanged = [this](const QString& text) { m_state->setNameText(text); },
        .onSubmitted = [this] {
            if (m_rateField)
                m_rateField->setFocus();
        }});
    m_nameField->setObjectName(QStringLiteral("serviceNameField"));

    SearchablePickerOptions unitOptions;
    unitOptions.labelOf = [this](int i) { return m_state->units().at(size_t(i)).nameEn; };
    unitOptions.titleOf = unitOptions.labelOf;
    unitOptions.matches = [this](int i, const QString& query) {
        return m_state->units().at(size_t(i)).nameEn.toLower().contains(query);
    };
    unitOptions.hintText = servicesText("unit");
    unitOptions.emptyText = servicesText("noResults");
    m_unitPicker = new SearchablePickerField(unitOptions);
    m_unitPicker->setObjectName(QStringLiteral("serviceUnitPicker"));
    m_unitPicker->setOnSelected([this](int i) { m_state->setUnitId(m_state->units().at(size_t(i)).id); });

    m_currencyPicker = new CurrencyChipPicker([db = m_db] { return db; }, m_state->currencyId(),
                                              [this](std::optional<QString> id) {
                                                  m_state->setCurrencyId(std::move(id));
                                                  refreshChip();
                                              });
    m_currencyPicker->setObjectName(QStringLiteral("serviceCurrencyPicker"));

    m_rateField = new DepotTextField(DepotTextField::Options{
        .hint = QStringLiteral("0"),
        .numeric = true,
        .onChanged =
            [this](const QString& text) {
                m_state->setRateText(text);
                refreshChip();
            },
        .onSubmitted = [this] { save(); }});
    m_rateField->setObjectName(QStringLiteral("serviceRateField"));

    m_chip = servicesLabel(QString(), nullptr,
                           QStringLiteral("background: @successTint; color: @success; border-radius: 8px; padding: 6px 10px; "
                                          "font-weight: 600;"));
    m_chip->setObjectName(QStringLiteral("serviceBaseChip"));
    m_chip->setTextFormat(Qt::PlainText);

    auto* grid = new HrFieldGrid({{new DepotLabeled(servicesText("serviceName"), true, m_nameField), 1},
                                  {new DepotLabeled(servicesText("unit"), false, m_unitPicker), 1},
                                  {new DepotLabeled(servicesText("currency"), false, m_currencyPicker), 1},
                                  {new DepotLabeled(servicesText("rate"), true, m_rateField), 1},
                                  {m_chip, 1}},
                                 4, 260, card);
    grid->setObjectName(QStringLiteral("servicesFieldGrid"));
    card->content()->addWidget(grid);
    m_saveHost = new QWidget(card);
    new QVBoxLayout(m_saveHost);
    m_saveHost->layout()->setContentsMargins(0, 0, 0, 0);
    card->content()->addWidget(m_saveHost);
    column->addWidget(card);
    refreshUnits();
    refreshChip();
    return section;
}

void ServicesScreen::refreshUnits()
{
    if (!m_unitPicker)
        return;
    std::optional<int> chosen;
    const auto& units = m_state->units();
    for (size_t i = 0; i < units.size(); ++i) {
        if (m_state->unitId() == units[i].id)
            chosen = int(i);
    }
    m_unitPicker->setItems(int(units.size()), chosen);
}

void ServicesScreen::refreshChip()
{
    using namespace services_screen;
    if (!m_chip)
        return;
    const QString amount = m_state->baseEquivalentText();
    m_chip->setVisible(!amount.isEmpty());
    // The amount gives way before the label does: a long figure ends in an ellipsis.
    m_chip->setText(servicesText("inBaseCurrency") + QLatin1Char('\n') + m_chip->fontMetrics().elidedText(amount, Qt::ElideRight, 240));
}

void ServicesScreen::showForm()
{
    using namespace services_screen;
    const bool form = m_state->showsForm();
    if (m_formSection)
        m_formSection->setVisible(form);
    if (m_listHost)
        m_listHost->setVisible(!form);

    auto* section = static_cast<QVBoxLayout*>(m_formSection->layout());
    if (m_editHeader)
        detachWidget(section, m_editHeader);
    m_editHeader = nullptr;
    if (m_state->showsEditControls()) {
        auto* header = new DepotFormHeader(servicesText("editService"), [this] { resetForm(); }, m_formSection);
        header->setObjectName(QStringLiteral("servicesEditHeader"));
        header->backButton()->setEnabled(!m_state->saving());
        section->insertWidget(0, header);
        m_editHeader = header;
    }

    if (m_saveHost) {
        clearLayout(m_saveHost->layout());
        const bool editing = m_state->editingId().has_value();
        std::function<void()> cancel;
        if (m_state->showsEditControls())
            cancel = [this] { resetForm(); };
        m_saveCancel = new DepotSaveCancel(m_state->saving(), [this] { save(); }, std::move(cancel),
                                           servicesText(editing ? "update" : "save"), m_saveHost);
        m_saveHost->layout()->addWidget(m_saveCancel);
    }
    if (m_nameField && m_nameField->text() != m_state->nameText())
        m_nameField->setText(m_state->nameText());
    if (m_rateField && m_rateField->text() != m_state->rateText())
        m_rateField->setText(m_state->rateText());
    if (m_currencyPicker)
        m_currencyPicker->setCurrencyId(m_state->currencyId());
    refreshUnits();
    refreshChip();
}

void ServicesScreen::scheduleRender()
{
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    // After the handler that changed the state has returned: a render replaces its widgets.
    QTimer::singleShot(0, this, [this] {
        m_renderQueued = false;
        showForm();
        renderList();
    });
}

void ServicesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() - 2 * kMargin >= breakpoint::medium;
    if (wide != m_wide) {
        m_wide = wide;
        if (m_frame)
            scheduleRender();
    }
}

void ServicesScreen::reload()
{
    if (!m_reader)
        return;
    m_reader->load(
        m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadServicesPage,
        [this](ServicesPage page) {
            m_loadError.clear();
            m_state->setResult(std::move(page));
            renderList();
        },
        [this](const QString& error) {
            m_loadError = error;
            renderList();
        });
}

void ServicesScreen::setSearch(const QString& text)
{
    m_state->setSearch(text);
    reload();
}

void ServicesScreen::setPage(int page)
{
    m_state->setPage(page);
    reload();
}

void ServicesScreen::renderList()
{
    using namespace services_screen;
    if (!m_frame)
        return;
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("servicesListContent"));
    QWidget* page = column->parentWidget();
    ListFrameHeader parts;
    parts.name = QStringLiteral("servicesListHeader");
    parts.title = servicesText("allServices");
    parts.titleName = QStringLiteral("servicesTitle");
    parts.count = m_state->result().allCount;
    parts.countName = QStringLiteral("servicesCount");
    parts.countMuted = true;
    column->addWidget(m_frame->header(parts, page));
    const QString muted = QStringLiteral("color: palette(mid); padding: 24px;");
    if (!m_loadError.isEmpty()) {
        auto* failure = servicesLabel(m_loadError, page, QStringLiteral("color: @danger; padding: 24px;"));
        failure->setObjectName(QStringLiteral("servicesLoadError"));
        failure->setWordWrap(true);
        failure->setAlignment(Qt::AlignCenter);
        column->addWidget(failure);
    } else if (!m_state->delivered()) {
        auto* loading = servicesLabel(servicesText("loading"), page, muted);
        loading->setAlignment(Qt::AlignCenter);
        column->addWidget(loading);
    } else if (const auto empty = m_state->emptyKey()) {
        auto* none = servicesLabel(kv::t(*empty), page, muted);
        none->setObjectName(QStringLiteral("servicesEmpty"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
    } else {
        const PageSlice<Service>& slice = m_state->result().slice;
        column->addWidget(m_wide ? buildTable(slice, page) : buildCards(slice, page));
        if (ListPager* pager = ListFrame::pager(slice, [this](int chosen) { setPage(chosen); }, page)) {
            pager->setObjectName(QStringLiteral("servicesPager"));
            column->addWidget(pager);
        }
    }
    m_frame->endContent();
}

QWidget* ServicesScreen::rowActions(const Service& service, QWidget* parent)
{
    auto* buttons = new DepotEditDeleteButtons(
        {.print = {}, .edit = [this, service] { startEdit(service); }, .remove = [this, service] { deleteService(service); }},
        [this](PermAction action) { return m_rights.can(action); }, parent);
    buttons->setObjectName(QStringLiteral("serviceRowActions"));
    return buttons;
}

QWidget* ServicesScreen::buildTable(const PageSlice<Service>& slice, QWidget* parent)
{
    using namespace services_screen;
    ServicesGridTable table(parent, QStringLiteral("servicesTable"),
                        {{"srNo", kSerialWidth, Qt::AlignLeading},
                         {"serviceName", 0, Qt::AlignLeading},
                         {"unit", kUnitWidth, Qt::AlignLeading},
                         {"rate", kRateWidth, Qt::AlignLeading},
                         {"currency", kCurrencyWidth, Qt::AlignHCenter},
                         {"action", kActionWidth, Qt::AlignHCenter}});
    int row = 0;
    for (const Service& service : slice.rows) {
        QLabel* name = table.text(service.name, QStringLiteral("font-weight: 700;"));
        name->setObjectName(QStringLiteral("serviceNameCell"));
        QLabel* rate = table.text(depotMoney(service.rate));
        rate->setObjectName(QStringLiteral("serviceRateCell"));
        QLabel* symbol = table.text(m_state->currencySymbol(service));
        symbol->setObjectName(QStringLiteral("serviceCurrencyCell"));
        table.addRow({table.text(QString::number(slice.start + ++row), QStringLiteral("color: palette(mid);")), name,
                      table.text(m_state->unitText(service)), rate, symbol, rowActions(service, table.frame())});
    }
    return table.frame();
}

QWidget* ServicesScreen::buildCards(const PageSlice<Service>& slice, QWidget* parent)
{
    using namespace services_screen;
    ServicesCardList cards(parent, QStringLiteral("servicesCards"), QStringLiteral("serviceCard"));
    int place = 0;
    for (const Service& service : slice.rows) {
        QFrame* card = cards.addCard();
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(4, 8, 4, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* first = servicesLabel(QString::number(slice.start + ++place) + QStringLiteral(". ") + service.name, card,
                                    QStringLiteral("font-weight: 700;"));
        first->setObjectName(QStringLiteral("serviceCardTitle"));
        auto* second = servicesLabel(m_state->unitText(service) + QStringLiteral(" \u00B7 ") + m_state->currencySymbol(service)
                                         + depotMoney(service.rate),
                                     card, QStringLiteral("color: palette(mid);"));
        second->setObjectName(QStringLiteral("serviceCardLine"));
        texts->addWidget(first);
        texts->addWidget(second);
        row->addLayout(texts, 1);
        row->addWidget(rowActions(service, card));
    }
    return cards.box();
}

void ServicesScreen::save()
{
    using namespace services_screen;
    using Kind = ServiceSaveOutcome::Kind;
    if (!m_db) {
        AppNotify::error(servicesText("noActiveDatabase"));
        return;
    }
    const ServiceSaveOutcome outcome
        = m_state->save(*m_db, m_env.tenant(), [this](PermAction action) { return m_rights.guard(action); });
    switch (outcome.kind) {
    case Kind::busy:
    case Kind::refused:
        return;
    case Kind::failed:
        AppNotify::error(outcome.message);
        break;
    case Kind::saved:
        m_env.push();
        AppNotify::success(servicesText(outcome.updated ? "serviceUpdated" : "serviceSaved"));
        break;
    }
    scheduleRender();
}

void ServicesScreen::startEdit(const Service& service)
{
    if (!m_state->startEdit(service, [this](PermAction action) { return m_rights.guard(action); }))
        return;
    scheduleRender();
    QTimer::singleShot(0, this, [this] {
        if (m_nameField)
            m_nameField->setFocus();
    });
}

void ServicesScreen::deleteService(const Service& service)
{
    using namespace services_screen;
    using Kind = ServiceDeleteOutcome::Kind;
    if (!m_db)
        return;
    const ServiceDeleteOutcome outcome = m_state->remove(*m_db, m_env.tenant(), service.id, [this] {
        const PermissionTest guard = m_rights.deleteGuard();
        return m_env.confirmDelete ? m_env.confirmDelete(this, guard) : depotConfirmDelete(this, guard);
    });
    if (outcome.kind == Kind::declined)
        return;
    if (outcome.kind == Kind::failed) {
        AppNotify::error(outcome.message);
        return;
    }
    m_env.push();
    AppNotify::success(servicesText("serviceDeleted"));
    scheduleRender();
}

void ServicesScreen::resetForm()
{
    m_state->reset();
    scheduleRender();
}

ServicesRegisterTab::ServicesRegisterTab(ServicesEnvironment env, QWidget* parent)
    : ServicesScreen(std::move(env), ServicesMode::registering, parent)
{
}

AllServicesTab::AllServicesTab(ServicesEnvironment env, QWidget* parent)
    : ServicesScreen(std::move(env), ServicesMode::listing, parent)
{
}
