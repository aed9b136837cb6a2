/*
 * Lets the user find a database host on the network or type its address, and shows how the
 * connection proceeds. The constructor lays out the screen and connects its widgets to
 * ConnectDatabaseState, which holds the fields, the servers, the selection and the progress.
 * Clicks and typing go to the state, whose changed signal leads back to render; that sets the
 * texts and enabled flags and builds the server tiles anew. fieldsChanged is a separate path that
 * writes the address and port back into their fields.
 */
#include "features/business_list/connect_database_screen.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace connect_database_screen {

QLabel* label(const QString& text, const QString& style, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(style);
    return l;
}

QLabel* _Lbl(const QString& text, QWidget* parent)
{
    return label(text, themedSheet(QStringLiteral("font-size: @fontSmall; font-weight: 600; color: @gray500;")), parent);
}

// Returns the frame and hands its layout back through column; callers add their content to that
// layout.
QFrame* _Card(QWidget* parent, QVBoxLayout*& column)
{
    auto* card = new QFrame(parent);
    // The style is tied to this name because QLabel is a QFrame too: a plain QFrame rule would
    // draw a border round every label in the card.
    card->setObjectName(QStringLiteral("card"));
    card->setStyleSheet(
        // The theme's surface, not a fixed white: the fields' text and hints are the theme's too.
        QStringLiteral("QFrame#card { border: 1px solid palette(dark); border-radius: 10px; background: palette(base); }"));
    column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    return card;
}

// The icon sits on the leading side, which depends on the field's layout direction, so the
// direction is set on both fields before this is called.
void _dec(QLineEdit* field, const QString& hint, QStyle::StandardPixmap icon)
{
    field->setPlaceholderText(hint);
    field->addAction(field->style()->standardIcon(icon), QLineEdit::LeadingPosition);
    field->setStyleSheet(themedSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid @gray400; padding: 6px 2px; background: transparent; }"
                       "QLineEdit:focus { border-bottom: 2px solid @blue600; }")));
}

// A small padlock: the host asks for its LAN password.
QPixmap lockPixmap()
{
    QPixmap pixmap(16, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(hue::gray500), 2));
    // Qt counts angles in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse. It
    // ends at (12, 6) and (4, 6), where the two short lines carry the shackle down to the body at
    // 8.
    painter.drawArc(QRectF(4, 1, 8, 10), 0, 180 * 16);
    painter.drawLine(QPointF(4, 6), QPointF(4, 8));
    painter.drawLine(QPointF(12, 6), QPointF(12, 8));
    // Without a pen the body keeps its exact rectangle; a 2 wide outline would make it larger.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(hue::gray500));
    painter.drawRoundedRect(QRectF(2, 8, 12, 9), 2, 2);
    return pixmap;
}

// The icon and the text of a wide button, side by side in the middle in either direction (the
// style sheet's own button draws them apart in right-to-left text).
void setContent(QPushButton* button, const QIcon& icon, const QString& text)
{
    // The labels are made on the first call and found by name later, so render can call this again
    // and again without adding a second layout.
    auto* iconLabel = button->findChild<QLabel*>(QStringLiteral("buttonIcon"));
    auto* textLabel = button->findChild<QLabel*>(QStringLiteral("buttonText"));
    if (!iconLabel) {
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(8, 0, 8, 0);
        // This stretch and the one after the labels share the free width, which keeps the icon and
        // text together in the middle.
        row->addStretch();
        iconLabel = new QLabel(button);
        iconLabel->setObjectName(QStringLiteral("buttonIcon"));
        textLabel = new QLabel(button);
        textLabel->setObjectName(QStringLiteral("buttonText"));
        for (QLabel* part : {iconLabel, textLabel}) {
            // Mouse events pass through the labels, so pressing or hovering over them counts for
            // the button.
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(part);
        }
        row->addStretch();
    }
    // The pixmap and the colour below depend on isEnabled, so the button's enabled state must be
    // set before this function is called, as render does.
    iconLabel->setPixmap(icon.pixmap(16, 16, button->isEnabled() ? QIcon::Normal : QIcon::Disabled));
    textLabel->setText(text);
    // The labels take the colour the theme gives the button's own text.
    button->ensurePolished();
    // The palette may lack the style sheet's colours until the button is polished, so
    // ensurePolished has to come before this read.
    const QColor color
        = button->palette().color(button->isEnabled() ? QPalette::Active : QPalette::Disabled, button->foregroundRole());
    textLabel->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(color.name()));
    // The button has no text of its own, so the accessible name tells screen readers what it does.
    button->setAccessibleName(text);
}

} // namespace connect_database_screen
} // namespace

// Shows one server as it was when the tile was built. A new selection or uptime appears because
// render makes new tiles, not because this one is updated.
_ServerTile::_ServerTile(const DiscoveredServer& server, bool selected, QWidget* parent)
    : QFrame(parent)
    , m_selected(selected)
{
    using namespace connect_database_screen;
    // The style rules below select this name, so the tile's border does not spread to the labels
    // inside it, which are frames as well.
    setObjectName(QStringLiteral("serverTile"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(selected ? themedSheet(QStringLiteral(
                      "QFrame#serverTile { border: 2px solid @blue600; border-radius: 10px; background: @infoTint; }"))
                           : themedSheet(QStringLiteral(
                               "QFrame#serverTile { border: 1px solid @gray300; border-radius: 10px; background: @white; }")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(28, 28));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* name = label(server.name, themedSheet(QStringLiteral("font-weight: bold; font-size: @fontBodyLarge;")), this);
    name->setObjectName(QStringLiteral("tileName"));
    texts->addWidget(name);
    // The line's parts stand apart, so an address and an uptime keep their order in right-to-left text.
    m_line = ConnectDatabaseState::serverLine(server);
    // U+2066 and U+2069 open and close a left-to-right isolate, which keeps an address in its own
    // order without disturbing the text around it. arg returns a new string, so isolate serves as
    // the pattern for all three values.
    const QString isolate = QStringLiteral("\u2066%1\u2069");
    // Only exactly 1 takes the singular word; 0 takes the plural.
    const QString clients = server.clients == 1 ? kv::t(QStringLiteral("client")) : kv::t(QStringLiteral("clients"));
    auto* parts = new QHBoxLayout;
    parts->setSpacing(6);
    const QStringList pieces = {isolate.arg(server.displayUrl()), QStringLiteral("•"),
                                kv::t(QStringLiteral("up")) + QLatin1Char(' ') + isolate.arg(server.uptimeFormatted()),
                                QStringLiteral("•"), isolate.arg(server.clients) + QLatin1Char(' ') + clients};
    for (const QString& text : pieces) {
        auto* part = new QLabel(text, this);
        part->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSmall; color: @gray500;")));
        parts->addWidget(part);
    }
    parts->addStretch();
    texts->addLayout(parts);
    // The stretch gives the texts all the spare width, so the lock and the mark stay at the far
    // edge of the tile.
    row->addLayout(texts, 1);
    if (server.requiresPassword) {
        auto* lock = new QLabel(this);
        lock->setPixmap(lockPixmap());
        lock->setObjectName(QStringLiteral("tileLock"));
        row->addWidget(lock);
    }
    // The filled or hollow circle shows the selection by shape, so it does not depend on colour
    // alone.
    auto* mark = new QLabel(selected ? QStringLiteral("●") : QStringLiteral("○"), this);
    mark->setObjectName(QStringLiteral("tileMark"));
    mark->setStyleSheet(selected ? themedSheet(QStringLiteral("color: @blue600; font-size: @fontHeading;"))
                                 : themedSheet(QStringLiteral("color: @gray400; font-size: @fontHeading;")));
    row->addWidget(mark);
}

QString _ServerTile::line() const
{
    return m_line;
}

void _ServerTile::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap counts only when the left button is released inside the tile; dragging off it before
    // letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    // The tap may already have made render drop this tile. render only schedules the deletion, so
    // the object still exists for this call.
    QFrame::mouseReleaseEvent(event);
}

ConnectDatabaseScreen::ConnectDatabaseScreen(AccountManager& manager, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_state(new ConnectDatabaseState(this))
{
    using namespace connect_database_screen;
    setObjectName(QStringLiteral("connectDatabaseScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QWidget(this);
    auto* barRow = new QHBoxLayout(bar);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("back"));
    // The arrow is chosen once, from the layout direction at the time the screen is built.
    m_back->setIcon(style()->standardIcon(layoutDirection() == Qt::RightToLeft ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft));
    m_back->setToolTip(kv::t(QStringLiteral("back")));
    barRow->addWidget(m_back);
    auto* title = label(kv::t(QStringLiteral("connectToDatabase")),
                        themedSheet(QStringLiteral("font-size: @fontTitleLarge; font-weight: 600;")), bar);
    title->setAlignment(Qt::AlignCenter);
    barRow->addWidget(title, 1);
    // Balances the back button with an equal space on the other side, so the title is centred on
    // the whole bar.
    barRow->addSpacing(m_back->sizeHint().width());
    outer->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    // The body takes the width first and stops at 640; the stretches on both sides of it share the
    // rest. A 1000 wide area leaves roughly 180 on each side.
    body->setMaximumWidth(640);
    auto* holder = new QWidget(scroll);
    auto* holderRow = new QHBoxLayout(holder);
    holderRow->addStretch();
    holderRow->addWidget(body, 1);
    holderRow->addStretch();
    scroll->setWidget(holder);
    outer->addWidget(scroll, 1);
    auto* column = new QVBoxLayout(body);
    column->setSpacing(10);

    auto* heading = new QHBoxLayout;
    auto* cloud = new QLabel(body);
    cloud->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(36, 36));
    heading->addWidget(cloud);
    auto* headingTexts = new QVBoxLayout;
    // The page's one name, as its title and the business list's button give it.
    headingTexts->addWidget(label(kv::t(QStringLiteral("connectToDatabase")),
                                  themedSheet(QStringLiteral("font-size: @fontHeading; font-weight: bold;")), body));
    headingTexts->addWidget(
        label(kv::t(QStringLiteral("discoverServersHint")), themedSheet(QStringLiteral("color: @gray500;")), body));
    heading->addLayout(headingTexts, 1);
    column->addLayout(heading);

    QVBoxLayout* progressColumn = nullptr;
    m_progressPanel = _Card(body, progressColumn);
    // Must stay the name that the style in _Card selects, or the panel loses its border and
    // background.
    m_progressPanel->setObjectName(QStringLiteral("card"));
    auto* progressRow = new QHBoxLayout;
    auto* spinner = new QProgressBar(m_progressPanel);
    // Equal bounds make this bar run without an end value; the wider bar below shows the real
    // percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(28, 8);
    progressRow->addWidget(spinner);
    m_progressText = label(QString(), QString(), m_progressPanel);
    m_progressText->setObjectName(QStringLiteral("progressText"));
    progressRow->addWidget(m_progressText, 1);
    m_percent = label(QString(), QStringLiteral("font-weight: 600;"), m_progressPanel);
    m_percent->setObjectName(QStringLiteral("progressPercent"));
    progressRow->addWidget(m_percent);
    progressColumn->addLayout(progressRow);
    m_progressBar = new QProgressBar(m_progressPanel);
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(6);
    progressColumn->addWidget(m_progressBar);
    column->addWidget(m_progressPanel);

    column->addWidget(label(kv::t(QStringLiteral("autoDiscovery")),
                            themedSheet(QStringLiteral("font-size: @fontSubtitle; font-weight: bold;")), body));
    column->addWidget(label(kv::t(QStringLiteral("scanNetworkHint")), themedSheet(QStringLiteral("color: @gray500;")), body));
    // Made without icon or text: render supplies both through setContent, since they change during
    // a scan.
    m_scanButton = new QPushButton(body);
    m_scanButton->setObjectName(QStringLiteral("scanNetwork"));
    m_scanButton->setMinimumHeight(38);
    column->addWidget(m_scanButton);
    m_statusLine = label(QString(), themedSheet(QStringLiteral("font-size: @fontSmall; color: @gray500;")), body);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    column->addWidget(m_statusLine);
    // Holds nothing but server tiles, which lets render empty it completely and tiles() read it
    // back.
    m_tiles = new QVBoxLayout;
    m_tiles->setSpacing(6);
    column->addLayout(m_tiles);

    column->addSpacing(8);
    column->addWidget(label(kv::t(QStringLiteral("manualConnection")),
                            themedSheet(QStringLiteral("font-size: @fontSubtitle; font-weight: bold;")), body));
    column->addWidget(
        label(kv::t(QStringLiteral("manualConnectionHint")), themedSheet(QStringLiteral("color: @gray500;")), body));
    QVBoxLayout* manual = nullptr;
    QFrame* manualCard = _Card(body, manual);
    manual->addWidget(_Lbl(kv::t(QStringLiteral("serverIpAddress")), manualCard));
    m_address = new QLineEdit(m_state->address(), manualCard);
    m_address->setObjectName(QStringLiteral("address"));
    // An address reads left to right in every language. The port field below is set the same way.
    m_address->setLayoutDirection(Qt::LeftToRight);
    // The address here is only a placeholder; it is not used as a value when the field is empty.
    _dec(m_address, QStringLiteral("192.168.1.100"), QStyle::SP_ComputerIcon);
    manual->addWidget(m_address);
    manual->addWidget(_Lbl(kv::t(QStringLiteral("port")), manualCard));
    m_port = new QLineEdit(m_state->port(), manualCard);
    m_port->setObjectName(QStringLiteral("port"));
    m_port->setLayoutDirection(Qt::LeftToRight);
    // A hint to the input method, not a check: letters can still be typed on a keyboard and reach
    // setPort.
    m_port->setInputMethodHints(Qt::ImhDigitsOnly);
    _dec(m_port, QStringLiteral("54921"), QStyle::SP_FileDialogDetailedView);
    manual->addWidget(m_port);
    m_connectButton = new QPushButton(manualCard);
    m_connectButton->setObjectName(QStringLiteral("connect"));
    m_connectButton->setMinimumHeight(38);
    manual->addWidget(m_connectButton);
    column->addWidget(manualCard);

    auto* info = new QFrame(body);
    info->setObjectName(QStringLiteral("howItWorks"));
    info->setStyleSheet(themedSheet(
        QStringLiteral("QFrame#howItWorks { border: 1px solid @blue200; border-radius: 10px; background: @infoTint; }")));
    auto* infoColumn = new QVBoxLayout(info);
    // The box is light in both themes: its heading takes a dark text of its own, as its steps do,
    // never the theme's text colour (white in the dark theme, where it vanished).
    auto* infoHeading
        = label(kv::t(QStringLiteral("howItWorks")), themedSheet(QStringLiteral("font-weight: bold; color: @gray900;")), info);
    infoHeading->setObjectName(QStringLiteral("howItWorksHeading"));
    infoColumn->addWidget(infoHeading);
    auto* steps = label(kv::t(QStringLiteral("howItWorksSteps")), themedSheet(QStringLiteral("color: @gray700;")), info);
    steps->setObjectName(QStringLiteral("howItWorksSteps"));
    infoColumn->addWidget(steps);
    column->addWidget(info);
    column->addStretch();

    // User actions go straight to the state; the screen does not change its own widgets until the
    // state signals back.
    connect(m_back, &QToolButton::clicked, m_state, &ConnectDatabaseState::back);
    connect(m_scanButton, &QPushButton::clicked, m_state, &ConnectDatabaseState::_scan);
    connect(m_connectButton, &QPushButton::clicked, m_state, &ConnectDatabaseState::_connect);
    // textEdited fires for the user's typing but not for setText, so the fieldsChanged handler
    // below can fill the fields without sending the same values back to the state.
    connect(m_address, &QLineEdit::textEdited, m_state, &ConnectDatabaseState::setAddress);
    connect(m_port, &QLineEdit::textEdited, m_state, &ConnectDatabaseState::setPort);
    connect(m_address, &QLineEdit::returnPressed, m_state, &ConnectDatabaseState::_connect);
    connect(m_port, &QLineEdit::returnPressed, m_state, &ConnectDatabaseState::_connect);
    // Kept out of render because setText moves the cursor to the end, which would disturb typing
    // if it ran on every change.
    connect(m_state, &ConnectDatabaseState::fieldsChanged, this, [this] {
        m_address->setText(m_state->address());
        m_port->setText(m_state->port());
    });
    connect(m_state, &ConnectDatabaseState::changed, this, &ConnectDatabaseScreen::render);
    connect(m_state, &ConnectDatabaseState::finished, this, &ConnectDatabaseScreen::finished);
    // The first draw is made by hand; until now the buttons have no content and the progress panel
    // is not yet hidden.
    render();
}

// Reads the layout, not the child widgets, so tiles that render has taken out but that still await
// deletion are left out. The order is that of the state's server list.
QList<_ServerTile*> ConnectDatabaseScreen::tiles() const
{
    QList<_ServerTile*> found;
    for (int i = 0; i < m_tiles->count(); ++i) {
        if (auto* tile = qobject_cast<_ServerTile*>(m_tiles->itemAt(i)->widget()))
            found << tile;
    }
    return found;
}

// Runs on every changed signal, whatever changed, and takes all it shows from the state. Nothing
// set here by hand elsewhere would last beyond the next call.
void ConnectDatabaseScreen::render()
{
    using namespace connect_database_screen;
    const ConnectDatabaseState& s = *m_state;
    // While a connection is being made, the back, scan and connect buttons and both fields are all
    // disabled, so none of them can start or leave anything midway.
    m_back->setEnabled(!s.connecting());
    m_progressPanel->setVisible(s.connecting());
    m_progressText->setText(s.status().value_or(kv::t(QStringLiteral("connecting"))));
    // Progress is a fraction from 0 to 1 and the cast drops decimals: 0.5 shows 50 and 0.999 shows
    // 99, so 100 appears only at the end.
    const int percent = static_cast<int>(s.progress() * 100);
    m_percent->setText(QString::number(percent) + QLatin1Char('%'));
    m_progressBar->setValue(percent);
    // Comes before setContent, which picks the icon mode and text colour from the enabled state.
    m_scanButton->setEnabled(!s.scanning() && !s.connecting());
    setContent(m_scanButton, style()->standardIcon(s.scanning() ? QStyle::SP_BrowserReload : QStyle::SP_DriveNetIcon),
               s.scanning() ? kv::t(QStringLiteral("scanning")) : kv::t(QStringLiteral("scanNetwork")));
    // The line shows only while there is a status and no server; once a server is listed, the
    // tiles take its place.
    m_statusLine->setVisible(s.status().has_value() && s.servers().isEmpty());
    m_statusLine->setText(s.status().value_or(QString()));
    m_address->setEnabled(!s.connecting());
    m_port->setEnabled(!s.connecting());
    m_connectButton->setEnabled(!s.connecting());
    setContent(m_connectButton, style()->standardIcon(QStyle::SP_CommandLink), kv::t(QStringLiteral("connect")));

    // takeAt returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = m_tiles->takeAt(0)) {
        // A tile may be the one whose tap got here.
        if (QWidget* widget = item->widget()) {
            // Out of the layout, the tile is still a child widget and would stay on screen at its
            // old place until the event loop deletes it.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt passes ownership of the item to the caller. Deleting the item does not delete its
        // widget, which is handled above.
        delete item;
    }
    for (const DiscoveredServer& server : s.servers()) {
        auto* tile = new _ServerTile(server, s.isSelected(server), this);
        // The server is captured by value, because the reference ends with the loop and the
        // state's list may have been replaced by the time of the tap.
        connect(tile, &_ServerTile::tapped, m_state, [this, server] { m_state->_selectServer(server); });
        m_tiles->addWidget(tile);
    }
}
