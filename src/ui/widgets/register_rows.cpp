#include "ui/widgets/register_rows.h"

#include "base/localization/translate.h"
#include "ui/state/register_status.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/sync_status_badge.h"
#include "ui/widgets/tap_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

QString registerRgba(const QColor& colour, int alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha);
}

QWidget* registerCell(QString name, QWidget* parent, const QString& borderColour)
{
    name.replace(u'#', QStringLiteral("No"));
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("#%1 { border-right: 1px solid %2; }").arg(name, borderColour));
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return box;
}

void placeRegisterCell(QHBoxLayout* row, QWidget* cell, int flex, int fixedWidth)
{
    if (fixedWidth > 0) {
        cell->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        cell->setFixedWidth(fixedWidth);
        row->addWidget(cell);
    } else {
        row->addWidget(cell, flex);
    }
}

QHBoxLayout* registerCellLine(QWidget* cell)
{
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(6, 0, 6, 0);
    line->setSpacing(4);
    return line;
}

ElidedLabel* registerCellText(QWidget* cell, const QString& text, const QString& style, bool centred)
{
    QHBoxLayout* line = registerCellLine(cell);
    auto* label = new ElidedLabel(text, cell);
    label->setStyleSheet(style);
    label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    line->addWidget(label, 1);
    return label;
}

QToolButton* backArrowButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("backButton"));
    button->setAutoRaise(true);
    button->setToolTip(kv::t(QStringLiteral("back")));
    button->setIcon(parent->style()->standardIcon(parent->layoutDirection() == Qt::RightToLeft ? QStyle::SP_ArrowRight
                                                                                               : QStyle::SP_ArrowLeft));
    return button;
}

QToolButton* registerIconButton(const QString& name, const QString& glyph, const QString& tip, const QColor& colour,
                                QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setText(glyph);
    button->setToolTip(tip);
    button->setStyleSheet(
        themedSheet(QStringLiteral("QToolButton { color: %1; font-size: @fontBodyLarge; }")).arg(colour.name()));
    return button;
}

ElidedLabel* registerNumberCell(QWidget* cell, const QString& number, const QString& style,
                                const std::function<void(QHBoxLayout*)>& marks, const std::shared_ptr<AppDatabase>& db,
                                const QString& recordId)
{
    ElidedLabel* label = registerCellText(cell, number, style);
    label->setObjectName(QStringLiteral("invoiceNumber"));
    auto* line = static_cast<QHBoxLayout*>(cell->layout());
    line->setStretchFactor(label, 0);
    if (marks)
        marks(line);
    line->addWidget(new SyncStatusBadge(db, recordId, cell));
    line->addStretch(1);
    return label;
}

QColor registerRowBackground(bool selected, int position, const ThemeColors& colors)
{
    if (selected) {
        QColor tint = kRegisterSuccess;
        tint.setAlpha(0x26);
        return tint;
    }
    return position % 2 == 0 ? colors.surface : colors.surfaceAlt;
}

void fillRegisterHeader(QFrame* header, const QList<RegisterHeaderColumn>& shown, const RegisterHeaderLook& look)
{
    const ThemeColors colors = ThemeColors::of(header->parentWidget() ? header->parentWidget() : header);
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, colors.surfaceAlt);
    header->setPalette(pal);
    header->setFixedHeight(look.height);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QString bold = QStringLiteral("font-weight: bold; color: %1;").arg(colors.text.name());
    if (look.tickCell)
        placeRegisterCell(row, registerCell(QStringLiteral("header_tick"), header, look.borderColour), 0, 40);
    QWidget* number = registerCell(QStringLiteral("header_No"), header, look.borderColour);
    registerCellText(number, QStringLiteral("#"), bold, true);
    placeRegisterCell(row, number, 0, 40);
    for (const RegisterHeaderColumn& column : shown) {
        QWidget* cell = registerCell(QStringLiteral("header_") + column.id, header, look.borderColour);
        registerCellText(cell, column.text, bold);
        placeRegisterCell(row, cell, column.flex);
    }
    placeRegisterCell(row, registerCell(QStringLiteral("header_actions"), header, look.borderColour), 0, look.actionsWidth);
}

void tintRegisterCard(QFrame* card, bool selected, const ThemeColors& colors)
{
    card->setAutoFillBackground(true);
    QPalette pal = card->palette();
    QColor tint = kRegisterSuccess;
    tint.setAlpha(0x26);
    pal.setColor(QPalette::Window, selected ? tint : colors.surface);
    card->setPalette(pal);
}

void fillRegisterCard(QFrame* card, const RegisterCardContent& content, const ThemeColors& colors)
{
    const QString muted = QStringLiteral("color: %1;").arg(colors.muted.name());

    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(10, 8, 4, 8);
    if (content.leading)
        layout->addWidget(content.leading);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    auto* first = new QHBoxLayout;
    if (content.numberLineSpacing)
        first->setSpacing(*content.numberLineSpacing);
    auto* number = new ElidedLabel(content.number, card);
    number->setObjectName(QStringLiteral("invoiceNumber"));
    number->setStyleSheet(QStringLiteral("font-weight: 600;"));
    first->addWidget(number);
    if (content.numberMarks)
        content.numberMarks(first);
    first->addWidget(new SyncStatusBadge(content.db, content.recordId, card));
    first->addStretch(1);
    auto* amount = new QLabel(content.amount, card);
    amount->setObjectName(QStringLiteral("amountText"));
    amount->setStyleSheet(QStringLiteral("font-weight: 600;"));
    first->addWidget(amount);
    lines->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    second->addWidget(new QLabel(QStringLiteral("📅"), card));
    auto* date = new ElidedLabel(content.date, card);
    date->setStyleSheet(muted);
    second->addWidget(date, 1);
    if (!content.party.isEmpty()) {
        auto* person = new QLabel(QStringLiteral("👤"), card);
        person->setObjectName(QStringLiteral("personIcon"));
        second->addWidget(person);
        auto* party = new ElidedLabel(content.party, card);
        party->setObjectName(content.partyName);
        party->setStyleSheet(muted);
        second->addWidget(party, 1);
    }
    if (content.statusChip)
        second->addWidget(content.statusChip);
    if (content.statusMarks)
        content.statusMarks(second);
    lines->addLayout(second);
    layout->addLayout(lines, 1);

    auto* more = registerIconButton(QStringLiteral("moreButton"), QStringLiteral("⋮"), QString(), colors.muted, card);
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    for (const auto& [value, label] : content.menu) {
        QAction* action = menu->addAction(label);
        action->setData(value);
        QObject::connect(action, &QAction::triggered, card, [choose = content.choose, value] {
            if (choose)
                choose(value);
        });
    }
    more->setMenu(menu);
    layout->addWidget(more);
}

RegisterTapFrame::RegisterTapFrame(std::function<void()> onTap, QWidget* parent)
    : QFrame(parent)
    , m_onTap(std::move(onTap))
{
}

void RegisterTapFrame::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped = releasedInside(this, event);
    QFrame::mouseReleaseEvent(event);
    if (tapped)
        runTapCopy(m_onTap);
}

RegisterGridRow::RegisterGridRow(QColor background, bool selected, std::function<void()> onTap, QWidget* parent)
    : RegisterTapFrame(std::move(onTap), parent)
    , m_background(std::move(background))
    , m_selected(selected)
{
}

QColor RegisterGridRow::shownBackground() const
{
    return palette().color(QPalette::Window);
}

void RegisterGridRow::paintBackground()
{
    QPalette pal = palette();
    const ThemeColors colors = ThemeColors::of(parentWidget() ? parentWidget() : this);
    pal.setColor(QPalette::Window, m_hovered && !m_selected ? colors.surfaceAlt : m_background);
    setPalette(pal);
}

void RegisterGridRow::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
    paintBackground();
}

void RegisterGridRow::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
    paintBackground();
}
