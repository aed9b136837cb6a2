/*
 * A line edit that picks an account from a floating list below it. Gaining focus empties the text
 * and opens the list, typing narrows it, and a click or Enter picks a row; losing focus closes the
 * list and puts the state's text back. Which accounts match, which row is active and which account
 * is selected live in m_state, and the widget redraws from it. showList() is the one place that
 * builds rows, so a change to the state shows up only after it runs again.
 */
#include "features/gl/account_picker_field.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/floating_panel.h"

#include <QAction>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

struct PanelColors {
    QColor panel, border, text, muted;
};

PanelColors panelColors(bool dark)
{
    return dark ? PanelColors{QColor::fromRgba(hue::nightSurface), QColor::fromRgba(hue::nightBorder),
                              QColor::fromRgba(hue::slate100), QColor::fromRgba(hue::slate500)}
                : PanelColors{QColor(Qt::white), QColor::fromRgba(hue::gray200), QColor::fromRgba(hue::gray800),
                              QColor::fromRgba(hue::gray500)};
}

// Style sheets take the alpha as a whole number from 0 to 255, so the fraction is scaled and cut
// off: 0.12 gives 30.
QString rgba(const QColor& color, double alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(int(alpha * 255));
}

// A row of the list: clicking picks it; it never takes the keyboard focus.
class PickRow : public QFrame {
public:
    PickRow(std::function<void()> onClick, QWidget* parent)
        : QFrame(parent)
        , m_onClick(std::move(onClick))
    {
        // A row that took the focus would set off the field's focusOutEvent(), which closes the
        // list.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Before the field loses its focus to the press.
        if (event->button() == Qt::LeftButton && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

// The accounts and the selection go into the state first, because the text set at the end is read
// from it. The "+" button exists only if onCreate is given at construction.
AccountPickerField::AccountPickerField(std::vector<JournalPickableAccount> accounts, std::optional<QString> selectedId,
                                       Options options, QWidget* parent)
    : QLineEdit(parent)
    , m_state(std::move(accounts), std::move(selectedId))
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("accountPickerField"));
    setPlaceholderText(kv::t(QStringLiteral("typeNameOrCode")));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    const QColor neutral = m_options.dark ? QColor::fromRgba(hue::nightBorder) : QColor::fromRgba(hue::gray200);
    setStyleSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid %1; padding: 6px 2px; background: transparent; }"
                       "QLineEdit:focus { border-bottom: 2px solid %2; }")
            .arg(neutral.name(), m_options.accent.name()));
    addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::TrailingPosition);
    if (m_options.onCreate) {
        // A "+" in the accent colour: the platform's themes rarely carry an add icon.
        QPixmap plus(16, 16);
        plus.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the icon; a pixmap
            // should not be copied while a painter is still active on it.
            QPainter painter(&plus);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(m_options.accent, 2.2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(8, 3), QPointF(8, 13));
            painter.drawLine(QPointF(3, 8), QPointF(13, 8));
        }
        QAction* add = addAction(QIcon(plus), QLineEdit::TrailingPosition);
        add->setObjectName(QStringLiteral("accountPickerAdd"));
        add->setText(QStringLiteral("+"));
        add->setToolTip(kv::t(QStringLiteral("add")));
        connect(add, &QAction::triggered, this, [this] {
            if (m_options.onCreate)
                m_options.onCreate();
        });
    }
    m_settingText = true;
    setText(m_state.text());
    m_settingText = false;
    // textEdited is sent for the user's typing and not for setText(), so the texts this class
    // writes itself never count as a search.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.edited(text);
        showList();
    });
}

AccountPickerField::~AccountPickerField()
{
    // The panel is closed before it is deleted. If the list was never shown there is no panel, and
    // deleting null does nothing.
    hideList();
    delete m_panel.data();
}

void AccountPickerField::ensurePanel()
{
    // Built at the first showing and then reused; only the rows inside change afterwards. The
    // members set here, such as m_scroll and m_listLayout, must not be used before this has run.
    if (m_panel)
        return;
    m_panel = new FloatingPanel(this, 42);
    m_panel->setObjectName(QStringLiteral("accountPickerPanel"));
    const PanelColors colors = panelColors(m_options.dark);
    m_panel->setStyleSheet(
        QStringLiteral("QFrame#accountPickerPanel { background: %1; border: 1px solid %2; border-radius: 6px; }")
            .arg(colors.panel.name(), colors.border.name()));
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(1, 1, 1, 1);
    m_scroll = new QScrollArea(m_panel);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listBody = new QWidget(m_scroll);
    m_listLayout = new QVBoxLayout(m_listBody);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_scroll->setWidget(m_listBody);
    layout->addWidget(m_scroll);
    // A press anywhere outside the list takes the focus away, which closes it.
    connect(m_panel, &FloatingPanel::pressedOutside, this, [this] {
        // Clearing the focus already closes the list through focusOutEvent(). The call after it
        // covers the case where the field did not have the focus, and does nothing when the list
        // is closed.
        if (hasFocus())
            clearFocus();
        hideList();
    });
}

void AccountPickerField::setAccounts(std::vector<JournalPickableAccount> accounts, std::optional<QString> selectedId)
{
    // The state is told whether the user is in the field. While they are, the text they are typing
    // stays as it is and only an open list is redrawn; otherwise the text follows the new
    // selection.
    m_state.update(std::move(accounts), std::move(selectedId), hasFocus());
    if (!hasFocus()) {
        m_settingText = true;
        setText(m_state.text());
        m_settingText = false;
    } else if (isListOpen()) {
        showList();
    }
}

bool AccountPickerField::isListOpen() const
{
    return m_panel && m_panel->isOpen();
}

void AccountPickerField::showList()
{
    ensurePanel();
    const PanelColors colors = panelColors(m_options.dark);
    m_rows.clear();
    // Old rows are hidden at once and deleted later, so a rebuild that starts from a row's own
    // mouse press does not destroy that row while its handler is running. The layout items are not
    // widgets and can go immediately.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // These are positions in accounts(), not row numbers. With {4, 9}, row 0 stands for account 4:
    // the active mark is compared with the row number, while pick() gets the position.
    const std::vector<int> rows = m_state.filtered();
    if (rows.empty()) {
        auto* none = new QLabel(kv::t(QStringLiteral("noAccountsFound")), m_listBody);
        none->setObjectName(QStringLiteral("accountPickerNone"));
        none->setStyleSheet(QStringLiteral("color: %1; padding: 10px;").arg(colors.muted.name()));
        m_listLayout->addWidget(none);
    }
    for (int r = 0; r < int(rows.size()); ++r) {
        const int position = rows[size_t(r)];
        const JournalPickableAccount& account = m_state.accounts()[size_t(position)];
        // The position is captured by value and fits only the accounts held now, which is why
        // setAccounts() redraws a list that is open under the focus.
        auto* row = new PickRow([this, position] { pick(position); }, m_listBody);
        row->setObjectName(QStringLiteral("accountPickerRow"));
        row->setFixedHeight(AccountPickerState::kRowHeight);
        row->setStyleSheet(r == m_state.activeIndex() ? QStringLiteral("background: %1;").arg(rgba(m_options.accent, 0.12))
                                                      : QStringLiteral("background: transparent;"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(10, 0, 10, 0);
        h->setSpacing(8);
        const QColor group = QColor::fromRgba(accountGroupColor(account));
        auto* badge = new QLabel(account.groupLabel(), row);
        badge->setStyleSheet(
            themedSheet(
                QStringLiteral(
                    "color: %1; background: %2; border: 1px solid %3; border-radius: 4px; padding: 1px 5px; font-weight: 700;"
                    " font-size: @fontMicro;"))
                .arg(group.name(), rgba(group, 0.15), rgba(group, 0.4)));
        h->addWidget(badge);
        auto* label = new QLabel(row);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colors.text.name()));
        const QString text = account.account.accountCode + QStringLiteral(" — ") + account.account.nameEn;
        // Leaves 110 pixels for the badge and margins, but never less than 120 for the text: a
        // field 300 wide gives 190, one 200 wide gives 120. The tooltip carries the uncut text.
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, std::max(120, width() - 110)));
        label->setToolTip(text);
        h->addWidget(label, 1);
        m_listLayout->addWidget(row);
        m_rows << row;
    }
    // The list grows with its rows up to the maximum and scrolls beyond it. An empty result still
    // gets the height of one row for its message, and the 2 makes up for the panel layout's
    // margins above and below.
    const int height
        = std::min(AccountPickerState::kMaxListHeight, AccountPickerState::kRowHeight * std::max<int>(1, int(rows.size()))) + 2;
    m_panel->setFixedHeight(height);
    m_panel->setPanelWidth(std::max(240, width()));
    if (!m_panel->isOpen())
        m_panel->open();
    m_panel->follow();
    // Comes last because scrolling is worked out from the viewport height, which depends on the
    // panel's size set above.
    keepActiveInView();
}

void AccountPickerField::hideList()
{
    if (m_panel && m_panel->isOpen())
        m_panel->close();
}

// Needs the scroll area, so it may run only after ensurePanel(), as it does in showList().
void AccountPickerField::keepActiveInView()
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    bar->setValue(AccountPickerState::scrollFor(m_state.activeIndex(), bar->value(), m_scroll->viewport()->height()));
}

// Takes a position in accounts(), from a clicked row or from Enter. The order matters: the state
// and the text are settled and the list is closed before onChanged hears of the id. The focus is
// dropped next, and onPicked runs last, when focusOutEvent() has finished and a handler can move
// the focus elsewhere.
void AccountPickerField::pick(int position)
{
    const QString id = m_state.select(position);
    m_settingText = true;
    setText(m_state.text());
    m_settingText = false;
    // With the list closed but the focus still here, a setAccounts() call from within onChanged
    // updates only the state; the text catches up when the focus is cleared.
    hideList();
    if (m_options.onChanged)
        m_options.onChanged(id);
    clearFocus();
    if (m_options.onPicked)
        m_options.onPicked();
}

void AccountPickerField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Consumed even with nothing to walk.
        if (!m_state.filtered().empty()) {
            // The highlight is drawn as part of the rows, so each step rebuilds the list. That
            // also opens it again if it was closed while the field kept the focus.
            m_state.moveActive(event->key() == Qt::Key_Down ? 1 : -1);
            showList();
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const std::optional<int> position = m_state.enter()) {
            pick(*position);
            event->accept();
            return;
        }
        // Nothing to pick: the key goes on to the field and whoever listens to it.
        QLineEdit::keyPressEvent(event);
        return;
    case Qt::Key_Escape:
        // Leaves without picking: focusOutEvent() drops what was typed, restores the state's text
        // and closes the list.
        clearFocus();
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void AccountPickerField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Runs before showList(), which reads the filtered rows from the state. Only the visible text
    // is emptied for typing; nothing is reported through onChanged.
    m_state.focusGained();
    m_settingText = true;
    setText(QString());
    m_settingText = false;
    showList();
}

void AccountPickerField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The state has to leave its editing mode before its text is read. Typed text that was not
    // picked is replaced here, whichever way the focus was lost.
    m_state.focusLost();
    m_settingText = true;
    setText(m_state.text());
    m_settingText = false;
    hideList();
}
