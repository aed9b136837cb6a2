#include "features/settings/settings_screen.h"

#include "base/localization/translate.h"
#include "features/settings/account_section.h"
#include "features/settings/activities_about_sections.h"
#include "features/settings/company_section.h"
#include "features/settings/database_tab.h"
#include "features/settings/password_section.h"
#include "features/settings/settings_controls.h"
#include "features/settings/settings_state.h"
#include "features/settings/share_section.h"
#include "features/settings/system_section.h"
#include "session/permission_checks.h"
#include "ui/shell/screen_registry.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace settings_screen {

QColor accent()
{
    return QColor::fromRgba(accentColor);
}

QColor tint(double alpha)
{
    QColor c = accent();
    c.setAlphaF(alpha);
    return c;
}

// A sidebar item: the label over at most two lines ending in an ellipsis; chosen, it is drawn in
// the accent on its tint with a 3-pixel bar on the left, in both reading directions.
class SectionItem : public QAbstractButton {
public:
    SectionItem(const QString& text, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("sectionItem"));
        setToolTip(text);
    }
    QSize sizeHint() const override { return {200, lines(180).size() > 1 ? 52 : 38}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeColors theme = ThemeColors::of(this);
        QPainter p(this);
        if (isChecked()) {
            p.fillRect(rect(), tint(0.12));
            p.fillRect(QRect(0, 0, 3, height()), accent());
        }
        QFont f = font();
        f.setBold(isChecked());
        p.setFont(f);
        p.setPen(isChecked() ? accent() : theme.text);
        const int inset = 14;
        const QStringList shown = lines(width() - 2 * inset);
        const QFontMetrics metrics(f);
        int y = (height() - metrics.height() * int(shown.size())) / 2;
        for (const QString& line : shown) {
            p.drawText(QRect(inset, y, width() - 2 * inset, metrics.height()),
                       Qt::AlignVCenter | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute,
                       line);
            y += metrics.height();
        }
    }

private:
    // The label laid out at a width: two lines at most, the second cut with an ellipsis.
    QStringList lines(int width) const
    {
        QFont f = font();
        f.setBold(true);
        const QFontMetrics metrics(f);
        QTextLayout layout(text(), f);
        layout.beginLayout();
        QStringList out;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            if (out.size() == 1) {
                out.append(metrics.elidedText(text().mid(line.textStart()), Qt::ElideRight, width));
                break;
            }
            out.append(text().mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return out.isEmpty() ? QStringList{QString()} : out;
    }
};

QString tabIcon(const QString& id)
{
    if (id == u"general")
        return QStringLiteral("⚙");
    if (id == u"activities")
        return QStringLiteral("⟳");
    if (id == u"currency")
        return QStringLiteral("¤");
    if (id == u"database")
        return QStringLiteral("🗄");
    return QStringLiteral("ⓘ");
}

// The currencies in the permission scope of their own module, the way a hub places a tab's
// screen: shown to a user who may view that module, the no-access text to anyone else.
TabHubShell::ScopeWrapper moduleScope(PermissionState* rights)
{
    return [rights](QWidget* body, const QString& module) -> QWidget* {
        if (rights && can(*rights, PermAction::view, module))
            return body;
        delete body;
        auto* none = new QLabel(kv::t(QStringLiteral("noPermissionView")));
        none->setObjectName(QStringLiteral("noAccessView"));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        return none;
    };
}

QWidget* currenciesScreen()
{
    if (!isScreenRegistered(QStringLiteral("CurrenciesScreen")))
        return settingsComingSoon(QStringLiteral("navCurrencies"));
    RouteMatch match;
    match.location = QStringLiteral("/currencies");
    match.matchedLocation = match.location;
    match.pattern = match.location;
    match.screen = QStringLiteral("CurrenciesScreen");
    match.inShell = true;
    return buildScreen(match);
}

} // namespace settings_screen
} // namespace

SettingsScreen::SettingsScreen(SettingsEnvironment env, std::optional<QString> initialTab, QWidget* parent)
    : QWidget(parent)
{
    using namespace settings_screen;
    setObjectName(QStringLiteral("settingsScreen"));
    m_state = new SettingsScreenState(std::move(env), std::move(initialTab), this);
    const ThemeColors theme = ThemeColors::of(this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#settingsScreen { background: %1; }").arg(theme.background.name()));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("settingsHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 10, 10, 10);
    headerRow->setSpacing(10);
    auto* icon = new QLabel(QStringLiteral("⚙"), header);
    icon->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeading; color: %1;")).arg(accent().name()));
    headerRow->addWidget(icon);
    auto* title = new QLabel(kv::t(QStringLiteral("settings")), header);
    title->setObjectName(QStringLiteral("settingsTitle"));
    title->setStyleSheet(
        themedSheet(QStringLiteral("font-weight: 700; font-size: @fontTitleLarge; color: %1;")).arg(theme.text.name()));
    headerRow->addWidget(title, 1);
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("settingsClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(kv::t(QStringLiteral("close")));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] { m_state->environment().go(QStringLiteral("/dashboard")); });
    headerRow->addWidget(close);
    root->addWidget(header);
    root->addWidget(settingsRule(this, theme.border));

    buildTabBar();
    auto* tabScroll = new QScrollArea(this);
    tabScroll->setObjectName(QStringLiteral("settingsTabBar"));
    tabScroll->setFrameShape(QFrame::NoFrame);
    tabScroll->setWidgetResizable(true);
    tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll->setFixedHeight(46);
    auto* strip = new QWidget;
    m_tabsLayout->setParent(nullptr);
    strip->setLayout(m_tabsLayout);
    tabScroll->setWidget(strip);
    root->addWidget(tabScroll);
    root->addWidget(settingsRule(this, theme.border));

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("settingsBody"));
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    root->addWidget(body, 1);

    connect(m_state, &SettingsScreenState::changed, this, &SettingsScreen::refresh);
    refresh();
    // After the first frame, as the page promises.
    QTimer::singleShot(0, m_state, &SettingsScreenState::load);
}

void SettingsScreen::buildTabBar()
{
    using namespace settings_screen;
    m_tabsLayout = new QHBoxLayout;
    m_tabsLayout->setContentsMargins(10, 0, 10, 0);
    m_tabsLayout->setSpacing(2);
    for (const SettingsPlace& tab : settingsTopTabs()) {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("settingsTab_") + tab.id);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setText(tabIcon(tab.id) + QStringLiteral("  ") + kv::t(tab.labelKey));
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, id = tab.id] { m_state->chooseTab(id); });
        m_tabsLayout->addWidget(button);
        m_tabButtons.append(button);
    }
    m_tabsLayout->addStretch();
}

void SettingsScreen::paintTabBar()
{
    using namespace settings_screen;
    const ThemeColors theme = ThemeColors::of(this);
    const QList<SettingsPlace>& tabs = settingsTopTabs();
    for (int i = 0; i < tabs.size(); ++i) {
        const bool chosen = tabs[i].id == m_state->currentTab();
        m_tabButtons[i]->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; font-weight: %2; border: none; border-bottom: 2px solid %3;"
                           " padding: 10px 12px 8px 12px; background: transparent; }")
                .arg(chosen ? accent().name() : theme.muted.name(), chosen ? QStringLiteral("700") : QStringLiteral("500"),
                     chosen ? accent().name() : QStringLiteral("transparent")));
    }
}

void SettingsScreen::refresh()
{
    paintTabBar();
    const int phase = m_state->isLoading() ? (m_state->loadError().isEmpty() ? 0 : 1) : 2;
    if (phase == m_shownPhase && m_state->currentTab() == m_shownTab) {
        if (m_state->currentTab() == u"general" && m_state->currentSection() != m_shownSection)
            showSection();
        return;
    }
    m_shownPhase = phase;
    m_shownTab = m_state->currentTab();
    showTab();
}

void SettingsScreen::showTab()
{
    using namespace settings_screen;
    if (m_tabContent)
        delete m_tabContent;
    m_sectionContent = nullptr;
    m_sideItems.clear();
    m_rowItems.clear();
    m_generalLayout = nullptr;
    m_sectionHolder = nullptr;
    QWidget* content = nullptr;
    const QString tab = m_state->currentTab();
    if (m_state->isLoading()) {
        auto* waiting = new QWidget;
        waiting->setObjectName(QStringLiteral("settingsLoading"));
        auto* column = new QVBoxLayout(waiting);
        column->addStretch();
        if (m_state->loadError().isEmpty()) {
            auto* spinner = new QProgressBar(waiting);
            spinner->setRange(0, 0);
            spinner->setTextVisible(false);
            spinner->setFixedSize(160, 6);
            spinner->setStyleSheet(themedSheet(QStringLiteral("QProgressBar { border: none; background: transparent; }"
                                                              " QProgressBar::chunk { background: @accent; }")));
            column->addWidget(spinner, 0, Qt::AlignHCenter);
        } else {
            auto* error = new QLabel(kv::t(QStringLiteral("couldNotLoadSettings"),
                                           {{QStringLiteral("error"), m_state->loadError()}}),
                                     waiting);
            error->setObjectName(QStringLiteral("settingsLoadError"));
            error->setWordWrap(true);
            error->setAlignment(Qt::AlignCenter);
            error->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).danger.name()));
            column->addWidget(error);
        }
        column->addStretch();
        content = waiting;
    } else if (tab == u"general") {
        content = buildGeneral();
    } else if (tab == u"currency") {
        content = moduleScope(m_state->environment().permissions)(currenciesScreen(), QStringLiteral("accounts.currencies"));
    } else if (tab == u"database") {
        content = new _DatabaseTab(m_state->environment());
    } else if (tab == u"activities") {
        content = new _ActivitiesSection(m_state->environment());
    } else if (tab == u"about") {
        content = new _AboutSection(m_state->environment());
    } else {
        // A tab id the page does not know: nothing until a tab is chosen.
        content = new QWidget;
    }
    content->setObjectName(content->objectName().isEmpty() ? QStringLiteral("settingsTabContent") : content->objectName());
    m_tabContent = content;
    m_bodyLayout->addWidget(content);
}

QWidget* SettingsScreen::buildGeneral()
{
    using namespace settings_screen;
    const ThemeColors theme = ThemeColors::of(this);
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("settingsGeneral"));
    m_generalLayout = new QBoxLayout(QBoxLayout::LeftToRight, general);
    m_generalLayout->setContentsMargins(0, 0, 0, 0);
    m_generalLayout->setSpacing(0);

    auto* sidebar = new QWidget(general);
    sidebar->setObjectName(QStringLiteral("sectionSidebar"));
    sidebar->setFixedWidth(200);
    auto* sideColumn = new QVBoxLayout(sidebar);
    sideColumn->setContentsMargins(0, 8, 0, 8);
    sideColumn->setSpacing(2);
    auto* row = new QScrollArea(general);
    row->setObjectName(QStringLiteral("sectionRow"));
    row->setFrameShape(QFrame::NoFrame);
    row->setWidgetResizable(true);
    row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->setFixedHeight(50);
    auto* rowStrip = new QWidget;
    auto* rowLayout = new QHBoxLayout(rowStrip);
    rowLayout->setContentsMargins(10, 6, 10, 6);
    rowLayout->setSpacing(6);
    for (const SettingsPlace& section : settingsSections()) {
        auto* item = new SectionItem(kv::t(section.labelKey), sidebar);
        connect(item, &QAbstractButton::clicked, this, [this, id = section.id] { m_state->chooseSection(id); });
        sideColumn->addWidget(item);
        m_sideItems.append(item);
        auto* chip = new QToolButton(rowStrip);
        chip->setObjectName(QStringLiteral("sectionChip"));
        chip->setText(kv::t(section.labelKey));
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QToolButton::clicked, this, [this, id = section.id] { m_state->chooseSection(id); });
        rowLayout->addWidget(chip);
        m_rowItems.append(chip);
    }
    sideColumn->addStretch();
    rowLayout->addStretch();
    row->setWidget(rowStrip);

    auto* sideRule = new QWidget(general);
    sideRule->setFixedWidth(1);
    sideRule->setAttribute(Qt::WA_StyledBackground);
    sideRule->setStyleSheet(QStringLiteral("background: %1;").arg(theme.border.name()));
    auto* rowRule = settingsRule(general, theme.border);

    auto* holder = new QWidget(general);
    m_sectionHolder = new QVBoxLayout(holder);
    m_sectionHolder->setContentsMargins(0, 0, 0, 0);

    m_sidebar = sidebar;
    m_selectorRow = row;
    m_sidebarRule = sideRule;
    m_rowRule = rowRule;
    m_generalLayout->addWidget(sidebar);
    m_generalLayout->addWidget(sideRule);
    m_generalLayout->addWidget(row);
    m_generalLayout->addWidget(rowRule);
    m_generalLayout->addWidget(holder, 1);
    placeChooser();
    showSection();
    return general;
}

bool SettingsScreen::showsSidebar() const
{
    return m_sidebar && !m_sidebar->isHidden();
}

void SettingsScreen::placeChooser()
{
    if (!m_generalLayout)
        return;
    const bool side = SettingsScreenState::sectionsAsSidebar(width());
    m_generalLayout->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_sidebar->setVisible(side);
    m_sidebarRule->setVisible(side);
    m_selectorRow->setVisible(!side);
    m_rowRule->setVisible(!side);
}

void SettingsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChooser();
}

void SettingsScreen::paintChoosers()
{
    using namespace settings_screen;
    const ThemeColors theme = ThemeColors::of(this);
    const QList<SettingsPlace>& sections = settingsSections();
    for (int i = 0; i < sections.size(); ++i) {
        const bool chosen = sections[i].id == m_state->currentSection();
        m_sideItems[i]->setChecked(chosen);
        m_rowItems[i]->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: %2; background: %3; border: 1px solid %4;"
                                                    " border-radius: 16px; padding: 6px 14px; }")
                                         .arg(chosen ? accent().name() : theme.muted.name(),
                                              chosen ? QStringLiteral("700") : QStringLiteral("500"),
                                              chosen ? tint(0.12).name(QColor::HexArgb) : QStringLiteral("transparent"),
                                              chosen ? accent().name() : theme.border.name()));
    }
}

void SettingsScreen::showSection()
{
    if (!m_sectionHolder)
        return;
    m_shownSection = m_state->currentSection();
    paintChoosers();
    if (m_sectionContent)
        delete m_sectionContent;
    QWidget* content = buildSection(m_shownSection);
    m_sectionContent = content;
    m_sectionHolder->addWidget(content);
}

QWidget* SettingsScreen::buildSection(const QString& id)
{
    const SettingsEnvironment& env = m_state->environment();
    if (id == u"account")
        return new _AccountSection(env, env.user());
    if (id == u"system")
        return new _SystemSection(env, m_state->getter(), m_state->boolGetter(), m_state->saver());
    if (id == u"share")
        return new _ShareSection(env);
    if (id == u"advance")
        return new _AdvanceSection(env);
    if (id == u"password")
        return new _PasswordSection(env, env.user());
    if (id == u"company")
        return new _CompanySection(env, m_state->getter(), m_state->boolGetter(), m_state->saver());
    return new QWidget;
}
