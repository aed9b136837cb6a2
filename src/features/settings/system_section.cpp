/*
 * Builds the two settings pages, system and advance, and links the system page to its save logic.
 * The system page stacks the hosted tabs and gives SystemSectionState one function per tab that
 * finds the tab's _SavablePart while it lives. The save button only starts the state's run; the
 * answer comes back as signals, shown here as notifications, and as a request for confirmation,
 * shown here as a dialog. The advance page has no save of its own and runs the environment's
 * signOut from its button.
 */
#include "features/settings/system_section.h"

#include "base/localization/translate.h"
#include "features/settings/advance_cards.h"
#include "features/settings/settings_controls.h"
#include "features/settings/system_section_state.h"
#include "features/settings/inventory_tab.h"
#include "features/settings/invoice_tab.h"
#include "features/settings/receipt_tab.h"
#include "features/settings/trade_tabs.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/report_coming_soon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The question before a save that changes what stored data means; yes only from its button.
SystemSectionState::Confirm confirmSystemSave(QWidget* context)
{
    // The state keeps the returned function, so it holds the widget weakly and notices when it is
    // gone.
    QPointer<QWidget> alive(context);
    return [alive](const QStringList& warnings, std::function<void(bool)> answer) {
        if (!alive) {
            // The answer must come even without a dialog: the state stays in its asking phase, and
            // ignores further saves, until it is called.
            answer(false);
            return;
        }
        // The warnings become one text with an empty line between them, so the user agrees to them
        // together or not at all.
        answer(confirmDeleteAction(alive, warnings.join(QStringLiteral("\n\n")), kv::t(QStringLiteral("warning")), {},
                                   {kv::t(QStringLiteral("saveChanges")), kv::t(QStringLiteral("cancel"))}));
    };
}

} // namespace

QWidget* settingsComingSoon(const QString& titleKey, QWidget* parent)
{
    auto* page = new ReportComingSoon(kv::t(titleKey) + QLatin1Char('\n') + kv::t(QStringLiteral("comingSoonBadge")), parent);
    page->setObjectName(QStringLiteral("settingsComingSoon"));
    page->setMinimumHeight(140);
    return page;
}

QList<SystemHostedTab> systemHostedTabs(const SettingsEnvironment& env)
{
    QList<SystemHostedTab> tabs;
    // The environment is captured by value, because build runs later, when the reference passed in
    // may no longer be valid.
    tabs.append({QStringLiteral("invoiceSettings"), [env](const GetSetting& get, const GetSettingBool& getBool, const SaveSetting& save) {
                     return static_cast<QWidget*>(new _InvoiceTab(env, get, getBool, save));
                 }});
    tabs.append({QStringLiteral("inventoryCosting"), [env](const GetSetting& get, const GetSettingBool& getBool, const SaveSetting&) {
                     return static_cast<QWidget*>(new _InventoryTab(env, get, getBool));
                 }});
    // The save function is ignored: this tab only offers its rows through settingsToSave, and the
    // section's run writes them.
    tabs.append({QStringLiteral("purchaseSettings"), [](const GetSetting&, const GetSettingBool& getBool, const SaveSetting&) {
                     return static_cast<QWidget*>(new _PurchaseTab(getBool));
                 }});
    tabs.append({QStringLiteral("posBehavior"), [env](const GetSetting& get, const GetSettingBool& getBool, const SaveSetting&) {
                     return static_cast<QWidget*>(new _PosTab(env, get, getBool));
                 }});
    tabs.append({QStringLiteral("receiptPrint"), [](const GetSetting& get, const GetSettingBool& getBool, const SaveSetting&) {
                     return static_cast<QWidget*>(new _ReceiptTab(get, getBool));
                 }});
    return tabs;
}

_SystemSection::_SystemSection(SettingsEnvironment env, GetSetting get, GetSettingBool getBool, SaveSetting saveSetting,
                               std::optional<QList<SystemHostedTab>> given, QWidget* parent)
    : QWidget(parent)
{
    // Only a missing list falls back to the standard tabs; a list that is given but empty makes a
    // section without tabs.
    const QList<SystemHostedTab> tabs = given ? *given : systemHostedTabs(env);
    setObjectName(QStringLiteral("systemSection"));
    const ThemeColors theme = ThemeColors::of(this);
    // Created before the tabs, since the parts, the edit lock and the footer below need it.
    // saveSetting is copied, not moved, because the tab builders still receive it.
    m_state = new SystemSectionState(env, saveSetting, this);

    auto* stack = new QWidget;
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QList<SavablePartRef> parts;
    for (int i = 0; i < tabs.size(); ++i) {
        // Separators stand between tabs only, so five tabs get four.
        if (i > 0)
            column->addWidget(new _PartSeparator(stack));
        QWidget* tab = tabs[i].build(get, getBool, saveSetting);
        // The standard builders pass no parent, so the stack takes ownership here.
        tab->setParent(stack);
        column->addWidget(tab);
        m_tabs.append(tab);
        // The tab's live state, reached while it is shown.
        const QPointer<QWidget> live(tab);
        // The cast goes from the widget across to its other base class. A tab that does not derive
        // from _SavablePart gives null, which the state skips, so such a tab can be hosted but
        // takes no part in the save.
        parts.append([live]() -> const _SavablePart* { return live ? dynamic_cast<const _SavablePart*>(live.data()) : nullptr; });
    }
    // The list has the order of the stack, so tabs are checked and written from top to bottom.
    m_state->setHostedParts(parts);

    const SectionPage scroll = sectionScrollPage(this);
    // The edit right is read while building, so the lock and the footer do not follow a later
    // change of rights; _saveAll checks the right again on each run.
    scroll.column->addWidget(new _EditLock(m_state->canEdit(), stack, scroll.page));
    scroll.column->addStretch();
    QVBoxLayout* outer = scroll.outer;
    // Without the edit right there is no footer and m_save stays null, so callers of saveButton()
    // must expect null.
    if (m_state->canEdit()) {
        auto* footer = new QWidget(this);
        footer->setObjectName(QStringLiteral("systemFooter"));
        // Makes the plain widget paint the background and border of its style sheet.
        footer->setAttribute(Qt::WA_StyledBackground);
        // The id selector keeps the border and background off the button inside the footer.
        footer->setStyleSheet(QStringLiteral("#systemFooter { background: %1; border-top: 1px solid %2; }")
                                  .arg(theme.surface.name(), theme.border.name()));
        auto* row = new QHBoxLayout(footer);
        row->setContentsMargins(16, 10, 16, 10);
        row->addStretch();
        m_save = new _SaveBtn(false, [this] { m_state->_saveAll(); }, kv::t(QStringLiteral("saveChanges")), footer);
        row->addWidget(m_save);
        // Added to the outer layout, not to the scrolled column, so the button stays in place
        // while the tabs scroll.
        outer->addWidget(footer);
        // The button is busy for the whole run across the tabs, not for a single row.
        connect(m_state, &SystemSectionState::savingChanged, m_save, &_SaveBtn::setBusy);
    }
    connect(m_state, &SystemSectionState::saved, this, [] { AppNotify::success(kv::t(QStringLiteral("systemSettingsSaved"))); });
    // Both arguments are translation keys, turned into text only here.
    connect(m_state, &SystemSectionState::saveRefused, this, [](const QString& partTitleKey, const QString& refusalKey) {
        AppNotify::error(kv::t(QStringLiteral("settingsEntryToCorrect"), {{QStringLiteral("part"), kv::t(partTitleKey)}}),
                         kv::t(refusalKey));
    });
    m_state->setConfirm(confirmSystemSave(this));
    // Unlike a refusal, the error is plain text from the failed write and is not translated; only
    // the title is a key.
    connect(m_state, &SystemSectionState::saveFailed, this, [](const QString& partTitleKey, const QString& error) {
        AppNotify::error(kv::t(QStringLiteral("settingsPartNotSaved"), {{QStringLiteral("part"), kv::t(partTitleKey)}}),
                         AppNotify::withoutExceptionPrefix(error));
    });
}

// The parameter is moved into m_env first, so the body must read m_env and not env.
_AdvanceSection::_AdvanceSection(SettingsEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
{
    setObjectName(QStringLiteral("advanceSection"));
    const ThemeColors theme = ThemeColors::of(this);
    const SectionPage scroll = sectionScrollPage(this);
    QWidget* page = scroll.page;
    QVBoxLayout* column = scroll.column;
    column->addWidget(new _ShortcutsTab(m_env, page));
    column->addWidget(new _LanguagesTab(m_env, page));

    auto* danger = new QWidget;
    auto* dangerColumn = new QVBoxLayout(danger);
    dangerColumn->setContentsMargins(0, 0, 0, 0);
    dangerColumn->setSpacing(12);
    auto* warning = new QLabel(kv::t(QStringLiteral("logOutWarning")), danger);
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: %1;").arg(theme.muted.name()));
    dangerColumn->addWidget(warning);
    auto* logOut = new QPushButton(kv::t(QStringLiteral("logOut")), danger);
    logOut->setObjectName(QStringLiteral("logOutButton"));
    logOut->setCursor(Qt::PointingHandCursor);
    // The danger colour on its pale red; the dark theme's lighter red would not read there.
    const QColor pale(0xFE, 0xE2, 0xE2);
    // 4.5 is the usual minimum contrast for normal text. The theme's colour stays when it reaches
    // that against the pale red; with a ratio of 4.4, for example, red700 is taken instead.
    const QColor red = contrastRatio(theme.danger, pale) >= 4.5 ? theme.danger : QColor::fromRgba(hue::red700);
    // The text and the border share %1, the red, and %2 is the pale background, so the order of
    // the arguments matters although the background is written first.
    logOut->setStyleSheet(QStringLiteral("QPushButton { background: %2; color: %1; border: 1px solid %1; border-radius: 4px;"
                                         " padding: 8px; font-weight: 600; }")
                              .arg(red.name(), pale.name()));
    connect(logOut, &QPushButton::clicked, this, [this] {
        // An environment may come without signOut; the button then does nothing.
        if (m_env.signOut)
            m_env.signOut();
    });
    dangerColumn->addWidget(logOut);
    auto* card = new _SectionCard(QStringLiteral("⚠"), theme.danger, kv::t(QStringLiteral("dangerZone")), danger, page);
    column->addWidget(card);
    column->addStretch();
}
