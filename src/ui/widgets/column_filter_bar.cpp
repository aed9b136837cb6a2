/*
 * Shows a button with the count of visible columns and, on a click, a popup with one check box per
 * column. A click on a box only reports its key through m_onToggle; the new set comes back through
 * setHidden, which updates the button and refills an open popup. m_menu and m_menuOpen together
 * tell whether the popup is open, and eventFilter brings them up to date when the popup closes by
 * itself.
 */
#include "ui/widgets/column_filter_bar.h"

#include "base/localization/translate.h"
#include "ui/state/hidden_columns.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

ColumnFilterBar::ColumnFilterBar(QStringList columns, QSet<QString> hidden, OnToggle onToggle, QHash<QString, QString> labels,
                                 QWidget* parent)
    : QToolButton(parent)
    , m_columns(std::move(columns))
    , m_hidden(std::move(hidden))
    , m_onToggle(std::move(onToggle))
    , m_labels(std::move(labels))
{
    setObjectName(QStringLiteral("columnFilterBar"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFixedHeight(28);
    setArrowType(Qt::NoArrow);
    updateText();
    connect(this, &QToolButton::clicked, this, &ColumnFilterBar::toggleMenu);
}

ColumnFilterBar::~ColumnFilterBar()
{
    // Unfiltered first: the menu's own destruction hides it, and the filter must not see a half-destroyed menu.
    if (m_menu) {
        m_menu->removeEventFilter(this);
        delete m_menu;
    }
}

void ColumnFilterBar::setHidden(const QSet<QString>& hidden)
{
    m_hidden = hidden;
    updateText();
    // The owner rebuilds right after a toggle; the ticks follow just after this pass.
    QTimer::singleShot(0, this, [this] {
        // The menu may have closed before this runs, and fillMenu uses m_menu without a test.
        if (isMenuOpen())
            fillMenu();
    });
}

void ColumnFilterBar::updateText()
{
    // Seven columns with two hidden give 5/7. The subtraction counts on the hidden set holding
    // only keys from m_columns.
    const QString visible = QString::number(m_columns.size() - m_hidden.size());
    setText(kv::t(QStringLiteral("columnsCount"), QStringLiteral("Columns ({visible}/{total})"),
                  {{QStringLiteral("visible"), visible}, {QStringLiteral("total"), QString::number(m_columns.size())}}));
    setIcon(style()->standardIcon(m_menuOpen ? QStyle::SP_ArrowUp : QStyle::SP_FileDialogDetailedView));
    setStyleSheet(
        m_menuOpen
            ? QStringLiteral(
                "QToolButton { background: palette(alternate-base); border: 1px solid palette(dark); border-radius: 6px; }")
            : QStringLiteral("QToolButton { background: transparent; border: 1px solid palette(dark); border-radius: 6px; }"));
}

void ColumnFilterBar::toggleMenu()
{
    if (isMenuOpen())
        closeMenu();
    else
        openMenu();
}

void ColumnFilterBar::openMenu()
{
    // A popup closes itself on a click outside it; clicks on its items keep it open.
    m_menu = new QFrame(this, Qt::Popup);
    m_menu->setObjectName(QStringLiteral("columnMenu"));
    m_menu->setFrameShape(QFrame::StyledPanel);
    m_menu->setMaximumWidth(220);
    m_menu->installEventFilter(this);
    // The frame takes this layout as its own; fillMenu fetches it through m_menu->layout(), so it
    // must exist before that call.
    new QVBoxLayout(m_menu);
    fillMenu();
    m_menuOpen = true;
    updateText();
    // The button is 28 high, so the popup starts 2 pixels below it.
    m_menu->move(mapToGlobal(QPoint(0, 30)));
    m_menu->show();
}

void ColumnFilterBar::fillMenu()
{
    QLayout* layout = m_menu->layout();
    // takeAt only detaches an item, so both the box and its layout item are deleted here. The
    // boxes go at once, which is why setHidden must not call this directly: a box's own click
    // handler may still be running.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& key : std::as_const(m_columns)) {
        // A column without a label shows its key.
        auto* item = new QCheckBox(m_labels.value(key, key), m_menu);
        item->setObjectName(key);
        item->setChecked(!m_hidden.contains(key));
        const bool enabled = columnToggleEnabled(m_columns, m_hidden, key);
        item->setEnabled(enabled);
        if (!enabled)
            item->setStyleSheet(QStringLiteral("color: rgba(136,136,136,102);"));
        // The box shows the owner's set, not the click: it changes when the owner answers.
        connect(item, &QCheckBox::clicked, this, [this, item, key] {
            // The click has already flipped the box, so it is set back before the owner is asked.
            // setChecked does not emit clicked, so this handler is not entered again.
            item->setChecked(!m_hidden.contains(key));
            if (m_onToggle)
                m_onToggle(key);
        });
        layout->addWidget(item);
    }
    m_menu->adjustSize();
}

// Clears the flag and removes the filter before hiding, so that its own hide is not taken for the
// popup closing by itself. deleteLater lets events of the frame that are still being handled
// finish, and the next opening builds a new frame.
void ColumnFilterBar::closeMenu()
{
    m_menuOpen = false;
    if (m_menu) {
        m_menu->removeEventFilter(this);
        m_menu->hide();
        m_menu->deleteLater();
        m_menu = nullptr;
    }
    updateText();
}

bool ColumnFilterBar::eventFilter(QObject* watched, QEvent* event)
{
    // Handled after the hide event is over, since closing changes the very frame that is being
    // hidden. By then the menu may be closed or shown again, so the conditions are tested once
    // more.
    if (watched == m_menu && event->type() == QEvent::Hide && m_menuOpen)
        QTimer::singleShot(0, this, [this] {
            if (m_menuOpen && m_menu && !m_menu->isVisible())
                closeMenu();
        });
    return QToolButton::eventFilter(watched, event);
}
