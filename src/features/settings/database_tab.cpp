/*
 * Builds the settings page for the open business's database and the dialog that confirms wiping
 * it, with the decisions left to state objects. _DatabaseTab draws everything from
 * DatabaseTabState: a change there schedules render(), which empties the column and builds it
 * again, while the controls call back into the state through guarded pointers. A tap on a backup
 * goes through a queued askRestore() and a question before the state restores it. The wipe runs
 * through a FlashFlowState, which signals when it is ready; the tab then opens
 * _FlashDatabaseDialog, whose submissions go back to that flow. The flow is told to finish after
 * the dialog closes as accepted, so its signals must be connected before it starts.
 */
#include "features/settings/database_tab.h"

#include "base/localization/translate.h"
#include "features/settings/database_tab_state.h"
#include "features/settings/password_section.h"
#include "features/settings/settings_controls.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/tap_frame.h"
#include "ui/widgets/owned_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
namespace database_tab {

// "host:port" of a business served on the local network.
QString servedFrom(const AccountMeta& business)
{
    // A missing host becomes empty text and a missing port becomes 54921, so a business with
    // neither reads ":54921".
    return business.remoteHost.value_or(QString()) + QLatin1Char(':') + QString::number(business.remotePort.value_or(54921));
}

QColor running()
{
    // fromRgba keeps the alpha byte of the value; building a QColor straight from the number would
    // make it opaque.
    return QColor::fromRgba(accentColor);
}

// Sets its own style sheet for the colour, so a caller that calls setStyleSheet() on the result
// replaces that colour and must give it again. pointDelta is added to the label's inherited point
// size, so -1 is one point smaller than the surrounding text.
QLabel* label(const QString& text, QWidget* parent, const QColor& colour, int weight = 400, int pointDelta = 0)
{
    auto* out = new QLabel(text, parent);
    out->setWordWrap(true);
    QFont font = out->font();
    font.setWeight(QFont::Weight(weight));
    font.setPointSizeF(font.pointSizeF() + pointDelta);
    out->setFont(font);
    // HexArgb writes the alpha in front, so opaque red is "#ffff0000". Plain name() would drop it,
    // and the half-transparent status dot would come out solid.
    out->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
    return out;
}

// The name serves as both object name and selector, which keeps the border off the labels inside
// the box; a sheet without a selector would pass down to them. Two boxes may share a name, but it
// must be a valid style sheet identifier.
QWidget* boxed(QWidget* parent, const ThemeColors& theme, const QString& name)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    // Makes the plain QWidget paint the background and border given in its sheet.
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 4px; }")
                           .arg(name, theme.surface.name(), theme.border.name()));
    return box;
}

// A backup tile: tapped, it asks to restore.
class BackupTile : public QWidget {
public:
    // A tile that may not be tapped is not disabled as a widget: it keeps its normal text colours
    // and tooltip, and differs in the cursor and in ignoring the release.
    BackupTile(std::function<void()> onTap, bool enabled, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
        , m_enabled(enabled)
    {
        setObjectName(QStringLiteral("backupTile"));
        setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    bool tappable() const { return m_enabled; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The flag is fixed when the tile is built, so a change in the right to restore shows once
        // render() makes new tiles; until then askRestore() asks the state again. A press dragged
        // off the tile before release does not count as a tap.
        if (m_enabled && releasedInside(this, event))
            runTapCopy(m_onTap);
    }

private:
    std::function<void()> m_onTap;
    bool m_enabled;
};

QString sizeText(const std::optional<qint64>& bytes)
{
    // Tests whether a size is known, not whether it is zero: an empty file still goes to
    // formatBytes, and the dash means unknown.
    return bytes ? BackupService::formatBytes(*bytes) : QStringLiteral("—");
}

} // namespace database_tab
} // namespace

// Builds the form and connects it to a FlashDialogState, which does the checking and submitting.
// hasCredential decides how the field behaves: a hidden one with a reveal button for a PIN or
// password, or a plain one that turns input into capitals for the confirmation word.
_FlashDatabaseDialog::_FlashDatabaseDialog(bool hasCredential, Submit submit, QWidget* parent)
    : QDialog(parent)
{
    using namespace database_tab;
    setObjectName(QStringLiteral("flashDatabaseDialog"));
    // The dialog deletes itself once closed, so whoever keeps a pointer to it needs one that
    // clears itself, as the tab's m_dialog does.
    setAttribute(Qt::WA_DeleteOnClose);
    setMaximumWidth(400);
    setMinimumWidth(360);
    setWindowTitle(kv::t(QStringLiteral("flashConfirmTitle")));
    // Created before the controls because the handlers connected below use it. As a child of the
    // dialog it is destroyed with it.
    m_state = new FlashDialogState(hasCredential, std::move(submit), this);
    const ThemeColors theme = ThemeColors::of(this);
    setStyleSheet(QStringLiteral("QDialog#flashDatabaseDialog { background: %1; }").arg(theme.surface.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(label(QStringLiteral("⚠"), this, theme.danger, 400, 4));
    header->addWidget(label(kv::t(QStringLiteral("flashConfirmTitle")), this, theme.text, 700, 3), 1);
    column->addLayout(header);
    column->addWidget(label(kv::t(QStringLiteral("flashDatabaseWarning")), this, theme.danger, 600));
    column->addWidget(label(kv::t(hasCredential ? QStringLiteral("flashEnterAuth") : QStringLiteral("flashTypeToConfirm")), this,
                            theme.text));
    auto* fieldRow = new QHBoxLayout;
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("flashField"));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 7px 8px; background: %2;"
                                          " color: %3; }")
                               .arg(theme.border.name(), theme.surfaceAlt.name(), theme.text.name()));
    if (hasCredential) {
        m_field->setEchoMode(QLineEdit::Password);
        m_field->setPlaceholderText(kv::t(QStringLiteral("pinOrPassword")));
        auto* eye = new QToolButton(this);
        eye->setObjectName(QStringLiteral("revealToggle"));
        eye->setText(QStringLiteral("👁"));
        eye->setCheckable(true);
        eye->setAutoRaise(true);
        connect(eye, &QToolButton::toggled, this,
                [this](bool shown) { m_field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
        fieldRow->addWidget(m_field, 1);
        fieldRow->addWidget(eye);
    } else {
        m_field->setPlaceholderText(kv::t(QStringLiteral("flashTypeWordHint")));
        // textEdited reports typing but not setText(), so rewriting the text here does not call
        // this handler again. setText() moves the cursor to the end, hence the saved position:
        // typing "l" after the F of "FASH" gives "FlASH" with the cursor at 2, and it is put back
        // to 2 after the text becomes "FLASH".
        connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
            const int at = m_field->cursorPosition();
            m_field->setText(text.toUpper());
            m_field->setCursorPosition(at);
        });
        fieldRow->addWidget(m_field, 1);
    }
    column->addLayout(fieldRow);
    // The cloud copy only on request, and off at first.
    m_cloud = new QCheckBox(kv::t(QStringLiteral("flashCloudToo")), this);
    m_cloud->setObjectName(QStringLiteral("flashCloudToo"));
    m_cloud->setChecked(false);
    m_cloud->setStyleSheet(QStringLiteral("color: %1;").arg(theme.text.name()));
    // Unticking a box that is already unticked emits nothing, so the state first hears of this
    // choice when the user changes it.
    connect(m_cloud, &QCheckBox::toggled, this, [this](bool on) { m_state->setAlsoCloud(on); });
    column->addWidget(m_cloud);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("flashProgress"));
    m_progress->setTextVisible(true);
    // %p is QProgressBar's own placeholder for the percentage and has to survive translation: 3
    // steps of 8 show as 37%.
    m_progress->setFormat(kv::t(QStringLiteral("flashProgress"), QStringLiteral("Erasing… %p%")));
    m_progress->setVisible(false);
    column->addWidget(m_progress);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_cancel = new QPushButton(kv::t(QStringLiteral("cancel")), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setMinimumHeight(38);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px; }")
                                .arg(theme.surfaceAlt.name(), theme.text.name(), theme.border.name()));
    // done() is called directly, so the busy test that reject() makes has to be repeated here.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_state->isBusy())
            done(QDialog::Rejected);
    });
    const QString flashLabel = kv::t(QStringLiteral("flashDatabase"));
    m_flash = new QPushButton(flashLabel, this);
    m_flash->setObjectName(QStringLiteral("flashButton"));
    m_flash->setMinimumHeight(38);
    m_flash->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: 4px;"
                                          " font-weight: 700; } QPushButton:disabled { background: %2; }")
                               .arg(theme.danger.name(), theme.danger.darker(140).name(), theme.background.name()));
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_flash, 1);
    column->addLayout(buttons);
    connect(m_flash, &QPushButton::clicked, this, &_FlashDatabaseDialog::confirm);
    connect(m_field, &QLineEdit::returnPressed, this, &_FlashDatabaseDialog::confirm);
    connect(m_state, &FlashDialogState::refused, this, [](const QString& message) { AppNotify::error(message); });
    // The label is captured by value because this handler outlives the constructor's local
    // variable. It also restores the buttons when a refused or failed attempt ends the busy state.
    connect(m_state, &FlashDialogState::busyChanged, this, [this, flashLabel](bool busy) {
        m_flash->setEnabled(!busy);
        m_cancel->setEnabled(!busy);
        m_flash->setText(busy ? kv::t(QStringLiteral("flashing")) : flashLabel);
    });
    // This is where the dialog closes as accepted, the result the tab waits for before finishing
    // the flow. It bypasses reject(), so it works even if the state still counts as busy.
    connect(m_state, &FlashDialogState::succeeded, this, [this] { done(QDialog::Accepted); });
    // A replaceable question, handed to the state at each confirm() so that the state decides
    // whether to ask it. exec() runs its own event loop and blocks the caller until the box is
    // answered.
    askCloud = [this] {
        OwnedDialog<QMessageBox> box(QMessageBox::Warning, kv::t(QStringLiteral("flashCloudTitle")), kv::t(QStringLiteral("flashCloudConfirm")),
                        QMessageBox::NoButton, this);
        QPushButton* no = box->addButton(kv::t(QStringLiteral("cancel")), QMessageBox::RejectRole);
        QPushButton* yes = box->addButton(kv::t(QStringLiteral("flashCloudYes")), QMessageBox::DestructiveRole);
        // "Cancel" is the default button, so pressing Enter in this box declines to erase the
        // cloud copy.
        box->setDefaultButton(no);
        box.exec();
        // The dialog, and the box with it, may be destroyed while exec() runs its loop. The box is
        // therefore tested before it is used, and one that is gone counts as "no".
        return box && box->clickedButton() == yes;
    };
    m_field->setFocus();
}

void _FlashDatabaseDialog::confirm()
{
    // The text goes on exactly as typed; trimming, comparing or refusing it is left to the state.
    m_state->confirm(m_field->text(), askCloud);
}

// Can be called repeatedly as the wipe advances; a step count that is out of range is clamped
// instead of rejected.
void _FlashDatabaseDialog::showProgress(int done, int total)
{
    // A range of 0 to 0 would turn the bar into an endless busy indicator without a percentage, so
    // the maximum is at least 1: with a total of 0 it shows 0%. The range comes before the value,
    // which would otherwise be judged against the previous maximum.
    m_progress->setRange(0, std::max(1, total));
    // QProgressBar ignores a value outside its range and would stay at its last position. Clamped,
    // 9 of 8 shows as 8 of 8, and a negative count as 0.
    m_progress->setValue(std::clamp(done, 0, std::max(1, total)));
    m_progress->setVisible(true);
}

// Closing the window from its frame also arrives here through QDialog. Returning without the base
// call leaves the dialog visible, and QDialog then ignores the close.
void _FlashDatabaseDialog::reject()
{
    // Escape cancels like the button, never while the wipe runs.
    if (!m_state->isBusy())
        QDialog::reject();
}

// Draws the page once from the state's starting values and leaves the loading to a later turn. The
// column belongs to the scroll page and lasts as long as the tab, while its contents are replaced
// at each render().
_DatabaseTab::_DatabaseTab(SettingsEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(env)
{
    setObjectName(QStringLiteral("databaseTab"));
    // env is moved from here, so later code must use m_env, which was copied in the initialiser
    // list before the move.
    m_state = new DatabaseTabState(std::move(env), this);
    const SectionPage scroll = sectionScrollPage(this);
    m_column = scroll.column;
    // A change made inside a control's own handler (the switch, a tile) is drawn after it returns.
    m_render = new LaterRender(this, [this] { render(); });
    m_render->follow(m_state, &DatabaseTabState::changed);
    connect(m_state, &DatabaseTabState::notifySuccess, this, [](const QString& text) { AppNotify::success(text); });
    connect(m_state, &DatabaseTabState::notifyError, this, [](const QString& text) { AppNotify::error(text); });
    render();
    // load() waits for the event loop, so it runs after the constructor has returned. Using the
    // tab as context drops the call if the tab is destroyed first, and the QPointer covers the
    // state itself.
    QPointer<DatabaseTabState> state(m_state);
    QMetaObject::invokeMethod(
        this,
        [state] {
            if (state)
                state->load();
        },
        Qt::QueuedConnection);
}

// Rebuilds the whole page from the state, so nothing may be kept in the widgets between calls:
// text, switches and busy flags have to live in DatabaseTabState. A pointer to a widget made here
// is good until the next redraw at most.
void _DatabaseTab::render()
{
    using namespace database_tab;
    // Without this a redraw would append a second copy of each section below the first.
    clearLayout(m_column);
    QWidget* page = m_column->parentWidget();
    const ThemeColors theme = ThemeColors::of(this);
    if (m_state->isLoading()) {
        m_column->addStretch();
        auto* spinner = new QProgressBar(page);
        spinner->setObjectName(QStringLiteral("databaseLoading"));
        // Equal minimum and maximum make this a moving bar with no percentage, since the duration
        // of loading is unknown.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(160, 6);
        m_column->addWidget(spinner, 0, Qt::AlignHCenter);
        m_column->addStretch();
        // Leaves before the business, the backups or the host are read, as the state is still
        // loading them.
        return;
    }
    const bool editable = m_state->canEdit();
    if (!editable)
        m_column->addWidget(new _NoEditBanner(page));

    // The current database.
    const auto& meta = m_state->business();
    // Selects the branches for a business hosted by another computer. Further down, the address
    // text dereferences meta without testing it when this is true, so isRemote() must imply that a
    // business is present.
    const bool remote = m_state->isRemote();
    auto* current = new QWidget(page);
    auto* currentColumn = new QVBoxLayout(current);
    currentColumn->setContentsMargins(0, 0, 0, 0);
    currentColumn->setSpacing(8);
    currentColumn->addWidget(label(kv::t(QStringLiteral("currentDatabase")), current, theme.muted, 600));
    QWidget* box = boxed(current, theme, QStringLiteral("currentDatabaseBox"));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(12, 10, 12, 10);
    auto* name = label(meta ? meta->name : QStringLiteral("—"), box, theme.text, 700, 1);
    name->setObjectName(QStringLiteral("businessName"));
    boxColumn->addWidget(name);
    auto* size = label(kv::t(QStringLiteral("databaseSize")) + QStringLiteral("  ") + sizeText(m_state->databaseSize()), box,
                       theme.muted);
    size->setObjectName(QStringLiteral("databaseSize"));
    boxColumn->addWidget(size);
    // The backup button is left out, not just disabled, for a business whose file is on another
    // computer.
    if (!remote) {
        auto* backUp = new QPushButton(kv::t(QStringLiteral("backUpNow")), box);
        backUp->setObjectName(QStringLiteral("backUpNow"));
        backUp->setCursor(Qt::PointingHandCursor);
        backUp->setEnabled(!m_state->isBusy() && editable);
        backUp->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: %3; border: none;"
                                                         " border-radius: 4px; padding: 7px 14px; font-weight: 700; }"
                                                         " QPushButton:disabled { background: %1; color: %2; }"))
                                  .arg(theme.border.name(), theme.muted.name(), QColor::fromRgba(onAccentColor).name()));
        connect(backUp, &QPushButton::clicked, m_state, &DatabaseTabState::backUpNow);
        auto* row = new QHBoxLayout;
        row->addWidget(backUp);
        row->addStretch();
        boxColumn->addLayout(row);
    }
    // The remote case needs no path and shows a fixed text instead. For a local business the line
    // is left out when the path is empty.
    if (remote || (meta && !meta->dbPath.isEmpty())) {
        auto* path = label((remote ? QStringLiteral("🖧  ") + kv::t(QStringLiteral("remoteLanDatabase"))
                                   : QStringLiteral("✓  ") + meta->dbPath),
                           box, theme.muted);
        path->setObjectName(QStringLiteral("databasePath"));
        // Limits a long wrapped path to three lines and 4 spare pixels: a line spacing of 16 gives
        // a maximum of 52.
        path->setMaximumHeight(path->fontMetrics().lineSpacing() * 3 + 4);
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        boxColumn->addWidget(path);
    }
    currentColumn->addWidget(box);
    m_column->addWidget(current);

    // The backups.
    auto* backups = new QWidget(page);
    auto* backupsColumn = new QVBoxLayout(backups);
    backupsColumn->setContentsMargins(0, 0, 0, 0);
    backupsColumn->setSpacing(8);
    auto* heading = new QHBoxLayout;
    heading->addWidget(label(kv::t(QStringLiteral("recentBackups")), backups, theme.muted, 600));
    // Follows the same busy flag that disables "Back up now", so the small bar can appear for a
    // backup as well as a restore.
    if (m_state->isBusy()) {
        auto* busy = new QProgressBar(backups);
        busy->setObjectName(QStringLiteral("restoreBusy"));
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedSize(60, 4);
        heading->addWidget(busy);
    }
    heading->addStretch();
    backupsColumn->addLayout(heading);
    if (!remote && !m_state->backupsFolder().isEmpty()) {
        auto* folder = label(m_state->backupsFolder(), backups, theme.muted, 400, -1);
        folder->setObjectName(QStringLiteral("backupsFolder"));
        backupsColumn->addWidget(folder);
    }
    // remote is tested first, so a business hosted elsewhere shows its own explanation whatever
    // the list holds; an empty local list gets the "none yet" text.
    if (remote || m_state->backups().isEmpty()) {
        QWidget* empty = boxed(backups, theme, QStringLiteral("noBackupsBox"));
        auto* emptyColumn = new QVBoxLayout(empty);
        auto* text = label(kv::t(remote ? QStringLiteral("backupsRemoteUnavailable") : QStringLiteral("noBackupsYet")), empty,
                           theme.muted);
        text->setObjectName(QStringLiteral("noBackupsText"));
        text->setAlignment(Qt::AlignCenter);
        emptyColumn->addWidget(text);
        backupsColumn->addWidget(empty);
    } else {
        for (const BackupInfo& backup : m_state->backups()) {
            // The tap's handler and the queued call each hold this guarded pointer and their own
            // copy of the backup. The list may therefore be replaced, or the tab closed, between
            // the tap and the question.
            QPointer<_DatabaseTab> self(this);
            auto* tile = new BackupTile(
                [self, backup] {
                    // Asked on a later turn: the question's own loop may redraw the tab, tile and all.
                    QMetaObject::invokeMethod(
                        self,
                        [self, backup] {
                            if (self)
                                self->askRestore(backup);
                        },
                        Qt::QueuedConnection);
                },
                m_state->mayRestore(), backups);
            // BackupTile has no painting of its own, so without this attribute the background and
            // border from the sheet would not appear.
            tile->setAttribute(Qt::WA_StyledBackground);
            tile->setStyleSheet(QStringLiteral("#backupTile { background: %1; border: 1px solid %2; border-radius: 4px; }")
                                    .arg(theme.surface.name(), theme.border.name()));
            auto* tileColumn = new QVBoxLayout(tile);
            tileColumn->setContentsMargins(12, 8, 12, 8);
            tileColumn->setSpacing(2);
            auto* top = new QHBoxLayout;
            top->addWidget(label(backup.name, tile, theme.text, 600), 1);
            top->addWidget(label(BackupService::formatBytes(backup.size), tile, theme.muted));
            tileColumn->addLayout(top);
            // languageCode is an optional callback: calling an empty std::function throws, so its
            // presence is tested first, with English as the fallback.
            tileColumn->addWidget(label(kv::t(QStringLiteral("backupDateLabel")) + QLatin1Char(' ') + backupDateText(backup.modified, m_env.languageCode ? m_env.languageCode() : QStringLiteral("en")), tile, theme.muted));
            auto* path = new QLabel(tile);
            path->setStyleSheet(QStringLiteral("color: %1;").arg(theme.muted.name()));
            // Cuts the middle out, so the start of the path and the file name at its end stay
            // readable, and the tooltip has it in full. The limit is a fixed 620 pixels and does
            // not follow the width of the tab.
            path->setText(path->fontMetrics().elidedText(kv::t(QStringLiteral("backupPathLabel")) + QLatin1Char(' ') + backup.path, Qt::ElideMiddle, 620));
            path->setToolTip(backup.path);
            tileColumn->addWidget(path);
            backupsColumn->addWidget(tile);
        }
    }
    m_column->addWidget(backups);

    // The local server.
    const LocalHostState host = m_state->hostState();
    // Created without a parent, unlike the other sections, because it is handed to the
    // _SectionCard below as its body.
    auto* server = new QWidget;
    auto* serverColumn = new QVBoxLayout(server);
    serverColumn->setContentsMargins(0, 0, 0, 0);
    serverColumn->setSpacing(10);
    auto* status = new QHBoxLayout;
    // The accent colour means the business is being served, by this computer or by another one; a
    // stopped local host gets the muted colour at half opacity.
    QColor dot = host.running || remote ? running() : theme.muted;
    if (!host.running && !remote)
        dot.setAlphaF(0.5);
    auto* dotLabel = label(QStringLiteral("●"), server, dot);
    status->addWidget(dotLabel);
    // A business served by another computer says where it is served from, not this computer's host.
    const QString hostText = remote ? kv::t(QStringLiteral("lanServedBy"), {{QStringLiteral("address"), servedFrom(*meta)}})
        : host.running ? kv::t(QStringLiteral("runningAt")) + QLatin1Char(' ') + host.ip.value_or(QStringLiteral("—")) + QLatin1Char(':')
            + QString::number(host.port)
                       : kv::t(QStringLiteral("localServerStopped"));
    // The remote case wins even if a host is running on this computer. A running host whose
    // address is unknown shows a dash before the colon and port.
    auto* statusText = label(hostText, server, theme.text, 600);
    statusText->setObjectName(QStringLiteral("hostStatus"));
    status->addWidget(statusText, 1);
    serverColumn->addLayout(status);
    if (!remote)
        serverColumn->addWidget(label(kv::t(QStringLiteral("localServerDesc")), server, theme.muted));
    if (remote) {
        auto* note = label(kv::t(QStringLiteral("lanHostedElsewhere")), server, theme.muted);
        note->setObjectName(QStringLiteral("hostedElsewhere"));
        serverColumn->addWidget(note);
    }
    // Asked outside the remote branches, so the state alone decides when the warning applies.
    if (m_state->warnsOpenHost()) {
        auto* warning = label(QStringLiteral("⚠  ") + kv::t(QStringLiteral("lanOpenHostWarning")), server, theme.danger, 600);
        warning->setObjectName(QStringLiteral("openHostWarning"));
        serverColumn->addWidget(warning);
    }
    // A business served by another computer is hosted there: no switch, no password, no save.
    if (!remote) {
        const bool hostEditable = editable;
        // The controls keep their callbacks for as long as they exist; the guarded pointer turns a
        // late call into nothing once the state is gone.
        QPointer<DatabaseTabState> state(m_state);
        // The switch gets no separate read-only flag: an empty callback is what tells it that the
        // user may not change it.
        auto* toggle = new _Toggle(kv::t(QStringLiteral("enableLocalServer")), kv::t(QStringLiteral("enableLocalServerDesc")),
                                   m_state->hostEnabled(),
                                   hostEditable ? std::function<void(bool)>([state](bool on) {
                                       if (state)
                                           state->setHostEnabled(on);
                                   })
                                                : std::function<void(bool)>(),
                                   server);
        toggle->setObjectName(QStringLiteral("hostToggle"));
        serverColumn->addWidget(toggle);
        // Text reported by the field goes to the state and comes back through password() at the
        // next redraw, so a rebuild does not lose it. A password already stored changes the hint,
        // which then says that it is kept.
        auto* input = new _Inp(m_state->password(),
                               kv::t(m_state->hasStoredPassword() ? QStringLiteral("lanPasswordKeepHint")
                                                                  : QStringLiteral("lanPasswordNewHint")),
                               InpKeyboard::text,
                               [state](const QString& text) {
                                   if (state)
                                       state->setPassword(text);
                               },
                               hostEditable, server);
        input->setObjectName(QStringLiteral("lanPasswordInput"));
        // A connect password is never shown in the clear.
        input->edit()->setEchoMode(QLineEdit::Password);
        m_passwordField = input->edit();
        serverColumn->addWidget(new _Field(kv::t(QStringLiteral("lanPasswordLabel")), input, server));
        if (hostEditable) {
            // The saving flag is passed in at construction, so the button follows the start and
            // end of a save through a redraw.
            auto* save = new _SaveBtn(m_state->isSaving(), [state] {
                if (state)
                    state->saveHosting();
            }, kv::t(QStringLiteral("saveChanges")), server);
            save->setObjectName(QStringLiteral("hostSave"));
            auto* row = new QHBoxLayout;
            row->addStretch();
            row->addWidget(save);
            serverColumn->addLayout(row);
        }
    }
    // Without the right the switch and the field are disabled and there is no save button.
    QWidget* serverBody = server;
    auto* serverCard = new _SectionCard(QStringLiteral("🖧"), running(), kv::t(QStringLiteral("localServer")), serverBody, page);
    serverCard->setObjectName(QStringLiteral("localServerCard"));
    m_column->addWidget(serverCard);

    // The danger zone: the wipe is the host's own, never offered for a business served elsewhere.
    if (!remote) {
        // The danger zone.
        auto* danger = new QWidget(page);
        danger->setObjectName(QStringLiteral("dangerZoneCard"));
        danger->setAttribute(Qt::WA_StyledBackground);
        danger->setStyleSheet(QStringLiteral("#dangerZoneCard { border: 1px solid %1; border-radius: 4px; background: %2; }")
                                  .arg(theme.danger.name(), theme.surfaceAlt.name()));
        auto* dangerColumn = new QVBoxLayout(danger);
        dangerColumn->setContentsMargins(16, 14, 16, 16);
        dangerColumn->setSpacing(8);
        auto* dangerHead = new QHBoxLayout;
        dangerHead->addWidget(label(QStringLiteral("⚠"), danger, theme.danger, 400, 2));
        dangerHead->addWidget(label(kv::t(QStringLiteral("dangerZone")), danger, theme.danger, 700, 1), 1);
        dangerColumn->addLayout(dangerHead);
        dangerColumn->addWidget(label(kv::t(QStringLiteral("flashDatabase")), danger, theme.text, 700));
        dangerColumn->addWidget(label(kv::t(QStringLiteral("flashDatabaseDesc")), danger, theme.muted));
        // A copy of the danger colour at 10% opacity, so the section's background shows through
        // behind the warning.
        QColor tint = theme.danger;
        tint.setAlphaF(0.1);
        auto* warningBox = label(kv::t(QStringLiteral("flashDatabaseWarning")), danger, theme.danger, 600);
        // Replaces the sheet that label() set, which is why the text colour is given again along
        // with the background.
        warningBox->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 8px;")
                                      .arg(theme.danger.name(), tint.name(QColor::HexArgb)));
        dangerColumn->addWidget(warningBox);
        auto* flash = new QPushButton(kv::t(QStringLiteral("flashDatabase")), danger);
        flash->setObjectName(QStringLiteral("flashDatabaseButton"));
        // A disabled button emits no click, so without the right to edit this button does not
        // start the wipe.
        flash->setEnabled(editable);
        flash->setCursor(Qt::PointingHandCursor);
        flash->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: 4px;"
                                            " padding: 8px 16px; font-weight: 700; } QPushButton:disabled { background: %2; }")
                                 .arg(theme.danger.name(), theme.border.name(), theme.background.name()));
        connect(flash, &QPushButton::clicked, this, &_DatabaseTab::startFlash);
        auto* flashRow = new QHBoxLayout;
        flashRow->addWidget(flash);
        flashRow->addStretch();
        dangerColumn->addLayout(flashRow);
        m_column->addWidget(danger);
    }
    // Takes up the spare height, so the sections stay at the top instead of spreading over a tall
    // window.
    m_column->addStretch();
}

// Takes the backup by value because the tile and the list it came from may be gone by the time the
// question is answered.
void _DatabaseTab::askRestore(BackupInfo backup)
{
    // The call arrives a turn after the tap, and the right to restore or the busy state may have
    // changed since the tile was drawn.
    if (!m_state->mayRestore())
        return;
    if (askYes) {
        const std::optional<bool> yes = askYes(backup.name);
        // No answer and the answer "no" both end here without a restore. Moving is fine because
        // the copy is not used afterwards.
        if (yes && *yes)
            m_state->restore(std::move(backup));
        return;
    }
    // Shown without a loop of its own: the answer arrives as a signal, and only "Yes" goes on.
    auto* box = new QMessageBox(QMessageBox::Question, kv::t(QStringLiteral("restoreConfirmTitle")),
                                kv::t(QStringLiteral("restoreConfirmTitle")) + QStringLiteral("\n\n") + backup.name,
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("restoreConfirm"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* no = box->addButton(kv::t(QStringLiteral("no")), QMessageBox::RejectRole);
    QPushButton* accept = box->addButton(kv::t(QStringLiteral("yes")), QMessageBox::DestructiveRole);
    // The danger colour fills the button, its text white on it, as the delete confirmation's.
    accept->setStyleSheet(themedSheet(QStringLiteral("background: @dangerStrong; color: white; font-weight: 700;")));
    // Pressing Enter straight away therefore declines the restore.
    box->setDefaultButton(no);
    // The box deletes itself on closing and m_dialog then becomes null, so openDialog() does not
    // return a dangling pointer.
    m_dialog = box;
    QPointer<DatabaseTabState> state(m_state);
    // askRestore() has already returned when the answer comes, hence the captured copy of the
    // backup. The clicked button is compared by pointer, so anything other than "Yes" leaves the
    // database as it is.
    connect(box, &QMessageBox::buttonClicked, this, [state, accept, backup](QAbstractButton* clicked) {
        if (state && clicked == accept)
            state->restore(backup);
    });
    // Qt applies a window's modality when the window is shown, so it has to be set before open().
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// Starts a fresh flow at each press. The dialog appears later, when the flow signals that it knows
// whether the user has a PIN or password.
void _DatabaseTab::startFlash()
{
    // A flow left from an earlier press, such as a cancelled one, is replaced here. deleteLater()
    // lets any call still running inside it return first, and guarded pointers to it clear
    // themselves once it is deleted.
    if (m_flow)
        m_flow->deleteLater();
    // The user is read once, at the press, and the flow works with that user.
    m_flow = new FlashFlowState(m_env, m_env.user(), this);
    QPointer<_DatabaseTab> self(this);
    connect(m_flow, &FlashFlowState::ready, this, [self](bool hasCredential) {
        if (!self || !self->m_flow)
            return;
        // The dialog's handlers hold this particular flow, not m_flow, so a later press that
        // replaces m_flow cannot redirect an older dialog to the new flow.
        QPointer<FlashFlowState> flow(self->m_flow);
        auto* dialog = new _FlashDatabaseDialog(
            hasCredential,
            [flow](const QString& typed, bool alsoCloud, std::function<void(const std::optional<QString>&)> answer) {
                if (flow)
                    flow->onConfirm(typed, alsoCloud, std::move(answer));
            },
            self);
        self->m_dialog = dialog;
        // With the dialog as receiver, Qt drops the connection when the dialog is deleted, and
        // later progress signals reach nothing.
        connect(flow, &FlashFlowState::progress, dialog, &_FlashDatabaseDialog::showProgress);
        // Accepted means the dialog's state reported success. Any other result just closes the
        // dialog, and the unused flow stays until the next press or the end of the tab.
        connect(dialog, &QDialog::finished, self, [self, flow](int result) {
            if (self && flow && result == QDialog::Accepted)
                flow->finish();
        });
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
    });
    // A failed cloud erase replaces the success message instead of adding to it, and its warning
    // stays for 6 seconds where the success shows for 4.
    connect(m_flow, &FlashFlowState::finished, this, [](bool cloudFailed) {
        if (cloudFailed)
            AppNotify::show(kv::t(QStringLiteral("flashCloudFailed")), AppNoteType::warning, AppNotifyOptions{.durationMs = 6000});
        else
            AppNotify::success(kv::t(QStringLiteral("flashCleared")), AppNotifyOptions{.durationMs = 4000});
    });
    // Comes after the connections, because a ready signal emitted during start() would otherwise
    // be lost and no dialog would open.
    m_flow->start();
}
