/*
 * Draws the card of one business and passes clicks on to two functions given by the owner: one for
 * opening the business, one for a choice from the menu. The card changes nothing itself. What it
 * shows, including which menu entries exist, is settled in the constructor, so a changed business
 * needs a new card.
 */
#include "features/business_list/account_card.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/tap_frame.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Start and end colour of each pair. The number of pairs is the divisor in the constructor, so
// adding or removing one can give existing businesses another colour.
const QRgb kGradients[][2] = {
    {hue::emerald500, hue::emerald700}, {hue::blue500, hue::blue700}, {hue::amber500, hue::amber700},
    {hue::violet500, hue::violet700},   {hue::red500, hue::red700},   {hue::teal500, hue::teal700},
};

} // namespace

AccountCard::AccountCard(const AccountMeta& meta, int width, const QString& lastOpened, bool active, bool hasFile,
                         std::function<void()> onOpen, OnAction onAction, QWidget* parent)
    : QFrame(parent)
    , m_meta(meta)
    , m_onOpen(std::move(onOpen))
    , m_onAction(std::move(onAction))
{
    setObjectName(QStringLiteral("accountCard"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(width);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    // The hash of the id picks the pair, so a renamed business keeps its colour. With six pairs a
    // hash of 20 gives 20 % 6 = 2, the amber one.
    const auto& colours = kGradients[qHash(meta.id) % std::size(kGradients)];
    // A business called "rice shop" shows R; one without a name shows a question mark, so the
    // square is never blank.
    auto* initial = new QLabel(meta.name.isEmpty() ? QStringLiteral("?") : meta.name.left(1).toUpper(), this);
    initial->setObjectName(QStringLiteral("initial"));
    initial->setFixedSize(40, 40);
    initial->setAlignment(Qt::AlignCenter);
    initial->setStyleSheet(QStringLiteral("color:white;font-weight:800;background:qlineargradient(x1:0,y1:0,x2:1,y2:1,"
                                          "stop:0 %1,stop:1 %2);")
                               .arg(cssHex(colours[0]), cssHex(colours[1])));
    top->addWidget(initial);
    if (meta.pinned) {
        auto* pin = new QLabel(QStringLiteral("📌"), this);
        pin->setObjectName(QStringLiteral("pinMark"));
        top->addWidget(pin);
    }
    top->addStretch();
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("cardMenu"));
    m_menuButton->setText(QStringLiteral("⋮"));
    m_menuButton->setToolTip(kv::t(QStringLiteral("actions"), QStringLiteral("Actions")));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    // The button does not take ownership of a menu set on it; the parent given here is what
    // deletes the menu along with the button.
    auto* menu = new QMenu(m_menuButton);
    // The function is called without a test for being empty, so the owner has to pass a callable
    // onAction.
    auto add = [this, menu](const QString& text, CardAction action) {
        menu->addAction(text, this, [this, action] { m_onAction(action); });
    };
    add(meta.pinned ? kv::t(QStringLiteral("unpin"), QStringLiteral("Unpin"))
                    : kv::t(QStringLiteral("pinToTop"), QStringLiteral("Pin to Top")),
        CardAction::pin);
    // The disk is looked at once, while the card is built. A file that disappears or returns
    // afterwards changes the menu only with the next card.
    if (hasFile && !QFileInfo::exists(meta.dbPath))
        add(kv::t(QStringLiteral("locateFile"), QStringLiteral("Locate file…")), CardAction::locateFile);
    if (hasFile) {
        add(kv::t(QStringLiteral("openDatabaseFolder"), QStringLiteral("Open Database Folder")), CardAction::openFolder);
        add(kv::t(QStringLiteral("changeDatabaseLocation"), QStringLiteral("Change Database Location")),
            CardAction::changeLocation);
    }
    add(kv::t(QStringLiteral("deleteThisStore"), QStringLiteral("Delete This Store")), CardAction::deleteStore);
    m_menuButton->setMenu(menu);
    top->addWidget(m_menuButton);
    layout->addLayout(top);

    auto* name = new ElidedLabel(meta.name, this);
    name->setObjectName(QStringLiteral("name"));
    name->setStyleSheet(QStringLiteral("font-weight:bold;"));
    layout->addWidget(name);
    auto* label = new QLabel(QStringLiteral("🕒 ") + lastOpened, this);
    label->setObjectName(QStringLiteral("lastOpened"));
    if (active)
        label->setStyleSheet(themedSheet(QStringLiteral("color:@accent;")));
    layout->addWidget(label);
}

QStringList AccountCard::menuTexts() const
{
    QStringList texts;
    for (const QAction* action : m_menuButton->menu()->actions())
        texts.append(action->text());
    return texts;
}

// A left click on the menu button is handled by that button and does not arrive here, so opening
// the menu does not open the business.
void AccountCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Decided before the base class handles the event. The open function runs last, and nothing of
    // the card is used after it, since opening can lead to the cards being replaced.
    const bool tapped = releasedInside(this, event);
    QFrame::mouseReleaseEvent(event);
    if (tapped)
        runTapCopy(m_onOpen);
}
