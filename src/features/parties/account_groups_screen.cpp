/*
 * Shows the account groups as a list of cards under a header with a type filter and a button for
 * new groups. The screen keeps no group data of its own: AccountGroupsState supplies the cards,
 * and its watch callback and the filter both lead to redrawList(), which rebuilds the whole list.
 * Rights decide which buttons exist, and opening the form checks them again. The header has a wide
 * and a narrow arrangement of the same widgets, swapped as the width changes.
 */
#include "features/parties/account_groups_screen.h"

#include "base/localization/translate.h"
#include "features/parties/group_form_dialog.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString groupsModule = QStringLiteral("accounts.ledger");

// A card without a colour for its type falls back to the theme's muted colour.
QColor typeColour(const AccountGroupsState::Card& card, const QWidget* widget)
{
    return card.typeColour.isEmpty() ? ThemeColors::of(widget).muted : QColor(card.typeColour);
}

} // namespace

// An empty callback means the action is not offered: its button is not created, and editButton()
// or deleteButton() then returns null.
GroupCard::GroupCard(const AccountGroupsState::Card& card, std::function<void()> onEdit, std::function<void()> onDelete,
                     QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("groupCard"));
    const ThemeColors colours = ThemeColors::of(this);
    const QColor colour = typeColour(card, this);
    // The selector names this frame, so the border and background do not spread to the labels and
    // buttons inside it.
    setStyleSheet(QStringLiteral("QFrame#groupCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(colours.surface.name(), colours.border.name()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);

    auto* badge = new QLabel(QStringLiteral("📁"), this);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(36, 36);
    // The radius is half of the fixed 36 pixel side, which makes the badge a circle. An alpha of
    // 38 out of 255 tints the background to about 15 percent, while the text keeps the full
    // colour.
    badge->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,38); color: %4; border-radius: 18px;")
                             .arg(colour.red())
                             .arg(colour.green())
                             .arg(colour.blue())
                             .arg(colour.name()));
    layout->addWidget(badge);

    auto* texts = new QVBoxLayout;
    auto* titleRow = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("groupTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Text wider than 360 pixels is cut with an ellipsis, so title() may not hold the full name;
    // the tooltip does.
    m_title->setText(m_title->fontMetrics().elidedText(card.title, Qt::ElideRight, 360));
    m_title->setToolTip(card.title);
    titleRow->addWidget(m_title);
    auto* pill = new QLabel(card.typeLabel, this);
    pill->setObjectName(QStringLiteral("groupTypePill"));
    pill->setStyleSheet(
        themedSheet(
            QStringLiteral(
                "background: rgba(%1,%2,%3,38); color: %4; border-radius: 8px; padding: 1px 8px; font-size: @fontCaption;"))
            .arg(colour.red())
            .arg(colour.green())
            .arg(colour.blue())
            .arg(colour.name()));
    titleRow->addWidget(pill);
    titleRow->addStretch();
    texts->addLayout(titleRow);
    // Without other names the label is not created and otherNames() returns null.
    if (!card.otherNames.isEmpty()) {
        m_other = new QLabel(this);
        m_other->setObjectName(QStringLiteral("groupOtherNames"));
        m_other->setText(m_other->fontMetrics().elidedText(card.otherNames, Qt::ElideRight, 420));
        m_other->setToolTip(card.otherNames);
        QPalette palette = m_other->palette();
        palette.setColor(QPalette::WindowText, colours.muted);
        m_other->setPalette(palette);
        texts->addWidget(m_other);
    }
    layout->addLayout(texts, 1);
    if (onEdit) {
        m_edit = new QPushButton(QStringLiteral("✎"), this);
        m_edit->setObjectName(QStringLiteral("editGroupButton"));
        m_edit->setProperty("variant", QStringLiteral("text"));
        m_edit->setToolTip(kv::t(QStringLiteral("editGroup")));
        connect(m_edit, &QPushButton::clicked, this, std::move(onEdit));
        layout->addWidget(m_edit);
    }
    if (onDelete) {
        m_delete = new QPushButton(QStringLiteral("🗑"), this);
        m_delete->setObjectName(QStringLiteral("deleteGroupButton"));
        m_delete->setProperty("variant", QStringLiteral("text"));
        m_delete->setStyleSheet(QStringLiteral("color: %1;").arg(colours.danger.name()));
        m_delete->setToolTip(kv::t(QStringLiteral("deleteGroup")));
        connect(m_delete, &QPushButton::clicked, this, std::move(onDelete));
        layout->addWidget(m_delete);
    }
}

// Builds the header and the empty list before it starts watching, because redrawList() needs
// m_listLayout. The env is copied into the state and not moved, since the rights and the default
// form still use it.
AccountGroupsScreen::AccountGroupsScreen(PartiesEnvironment env, OpenForm openForm, ConfirmDelete confirmDelete, QWidget* parent)
    : QWidget(parent)
    , m_state(std::make_unique<AccountGroupsState>(env))
    , m_rights(env.permissions, groupsModule)
    , m_openForm(std::move(openForm))
    , m_confirmDelete(std::move(confirmDelete))
{
    setObjectName(QStringLiteral("accountGroupsScreen"));
    if (!m_openForm)
        m_openForm = [env](QWidget* parent, const std::optional<AccountGroup>& existing) {
            showGroupFormDialog(parent, env, existing, std::nullopt);
        };
    if (!m_confirmDelete)
        m_confirmDelete = [](QWidget* parent, const PermissionGuard& rights) {
            return confirmDeleteAction(parent, kv::t(QStringLiteral("deleteGroupMessage")), kv::t(QStringLiteral("deleteGroup")),
                                       rights.deleteGuard());
        };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    m_header = new QWidget(this);
    layout->addWidget(m_header);

    m_titleLabel = new QLabel(kv::t(QStringLiteral("navGroupType")), m_header);
    m_titleLabel->setObjectName(QStringLiteral("groupsTitle"));
    m_titleLabel->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeadingLarge; font-weight: bold;")));
    m_subtitle = new QLabel(kv::t(QStringLiteral("groupTypeSubtitle")), m_header);
    m_subtitle->setObjectName(QStringLiteral("groupsSubtitle"));
    m_filter = new QComboBox(m_header);
    m_filter->setObjectName(QStringLiteral("groupTypeFilter"));
    m_filter->addItem(style()->standardIcon(QStyle::SP_FileDialogDetailedView), kv::t(QStringLiteral("allTypes")),
                      QStringLiteral("all"));
    m_filter->addItem(style()->standardIcon(QStyle::SP_FileIcon), groupTypeLabel(QStringLiteral("customer")),
                      QStringLiteral("customer"));
    m_filter->addItem(style()->standardIcon(QStyle::SP_FileIcon), groupTypeLabel(QStringLiteral("vendor")),
                      QStringLiteral("vendor"));
    // activated is sent for a choice by the user, not when code sets the index. The item's data
    // carries the untranslated key that the state compares with a group's type, so translated
    // labels do not affect filtering.
    connect(m_filter, &QComboBox::activated, this, [this](int index) {
        m_state->setFilter(m_filter->itemData(index).toString());
        redrawList();
    });
    // Without the add right m_new stays null, which placeHeader() checks for in both arrangements.
    if (m_rights.can(PermAction::add)) {
        m_new = new QPushButton(QStringLiteral("+ ") + kv::t(QStringLiteral("newGroup")), m_header);
        m_new->setObjectName(QStringLiteral("newGroupButton"));
        connect(m_new, &QPushButton::clicked, this, [this] { this->openForm(std::nullopt); });
    }
    // The grid installs itself as the header's layout, and this must come first because
    // placeHeader() casts that layout to a QGridLayout without checking it.
    new QGridLayout(m_header);
    placeHeader();

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(8);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    m_state->watch([this] { redrawList(); });
    // Draws once directly, so the note for an empty list also appears when no database could be
    // opened and the watch reports nothing.
    redrawList();
}

AccountGroupsScreen::~AccountGroupsScreen() = default;

// Lays out the same widgets again for the current m_wide; they stay children of m_header
// throughout. Wide puts the title above the subtitle, with the filter and the button beside them
// across both rows. Narrow puts the title and the button in the first row and the filter across
// the second.
void AccountGroupsScreen::placeHeader()
{
    auto* grid = static_cast<QGridLayout*>(m_header->layout());
    while (grid->count() > 0)
        grid->takeAt(0);
    grid->setContentsMargins(0, 0, 0, 0);
    if (m_wide) {
        grid->addWidget(m_titleLabel, 0, 0);
        grid->addWidget(m_subtitle, 1, 0);
        grid->addWidget(m_filter, 0, 1, 2, 1, Qt::AlignVCenter);
        if (m_new)
            grid->addWidget(m_new, 0, 2, 2, 1, Qt::AlignVCenter);
        grid->setColumnStretch(0, 1);
        m_subtitle->show();
    } else {
        grid->addWidget(m_titleLabel, 0, 0);
        if (m_new)
            grid->addWidget(m_new, 0, 1);
        grid->addWidget(m_filter, 1, 0, 1, 2);
        grid->setColumnStretch(0, 1);
        // The subtitle has no cell in the narrow grid but is still a child of the header, so it
        // would stay visible at its old position if it were not hidden.
        m_subtitle->hide();
    }
}

void AccountGroupsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = AccountGroupsState::isWide(event->size().width());
    // The header is laid out again only when the width crosses the limit, not on each resize step.
    if (wide != m_wide) {
        m_wide = wide;
        placeHeader();
    }
}

// Throws away all the rows and builds them again from the state, so pointers taken earlier from
// cards() or emptyNote() must not be kept across a redraw.
void AccountGroupsScreen::redrawList()
{
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // Cleared before the early return below, so that neither accessor hands out widgets that are
    // about to be deleted.
    m_cards.clear();
    m_empty = nullptr;
    const auto cards = m_state->cards();
    if (cards.isEmpty()) {
        m_empty = new QLabel(QStringLiteral("📂\n") + kv::t(QStringLiteral("noGroupsYet")));
        m_empty->setObjectName(QStringLiteral("noGroupsNote"));
        m_empty->setAlignment(Qt::AlignCenter);
        m_listLayout->addStretch();
        m_listLayout->addWidget(m_empty);
        m_listLayout->addStretch();
        return;
    }
    const bool canEdit = m_rights.can(PermAction::edit);
    const bool canDelete = m_rights.can(PermAction::delete_);
    for (const AccountGroupsState::Card& card : cards) {
        // A copy for the callbacks, which outlive both the loop variable and the local list of
        // cards.
        const AccountGroup group = card.group;
        auto* widget = new GroupCard(card, canEdit ? std::function<void()>([this, group] { openForm(group); }) : nullptr,
                                     canDelete ? std::function<void()>([this, group] { deleteGroup(group); }) : nullptr);
        // The card is created without a parent; adding it to the layout makes it a child of the
        // scrolled widget, which then owns it.
        m_listLayout->addWidget(widget);
        m_cards.append(widget);
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    m_listLayout->addStretch();
}

// Checks the right for the action at hand, edit for a given group and add for none, since this
// method is public and can be called without the buttons.
void AccountGroupsScreen::openForm(const std::optional<AccountGroup>& existing)
{
    if (!m_rights.guard(existing ? PermAction::edit : PermAction::add))
        return;
    m_openForm(this, existing);
}

// Nothing is redrawn here: after a removal the list is rebuilt when the state's watch reports the
// changed groups. Only a failure gives a message.
void AccountGroupsScreen::deleteGroup(const AccountGroup& group)
{
    if (!m_confirmDelete(this, m_rights))
        return;
    const QString error = m_state->remove(group.id);
    if (!error.isEmpty())
        AppNotify::error(error);
}
