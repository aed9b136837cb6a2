#include "ui/widgets/searchable_account_dropdown.h"

#include "base/translated_text.h"
#include "ui/widgets/floating_panel.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum Role { ClearRole = Qt::UserRole + 1, TagRole, TagColorRole, PhoneRole, HighlightRole };

constexpr int kFieldHeight = 36;
constexpr int kPanelOffset = 40;
constexpr int kPanelWidth = 300;
constexpr int kMaxListHeight = 264;
constexpr int kRowHeight = 38;

constexpr QRgb kVendorAmber = 0xFFF59E0B;

class AccountRowDelegate : public QStyledItemDelegate {
public:
    AccountRowDelegate(QColor accent, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_accent(std::move(accent))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kRowHeight}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ThemeColors colors = ThemeColors::of(qobject_cast<const QWidget*>(option.widget));
        const QRect r = option.rect;
        painter->save();
        const bool highlighted = index.data(HighlightRole).toBool();
        if (highlighted) {
            QColor tint = m_accent;
            tint.setAlphaF(0.18f);
            painter->fillRect(r, tint);
        }
        painter->setPen(colors.border);
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        QRect text = r.adjusted(12, 0, -12, 0);
        QFont font = option.font;
        if (index.data(ClearRole).toBool()) {
            font.setItalic(true);
            painter->setFont(font);
            painter->setPen(colors.muted);
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                              painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(),
                                                                Qt::ElideRight, text.width()));
            painter->restore();
            return;
        }
        QFont small = option.font;
        small.setPointSizeF(option.font.pointSizeF() * 0.85);
        const QString phone = index.data(PhoneRole).toString();
        if (!phone.isEmpty()) {
            painter->setFont(small);
            const int w = painter->fontMetrics().horizontalAdvance(phone);
            painter->setPen(colors.muted);
            painter->drawText(QRect(text.right() - w, text.top(), w, text.height()), Qt::AlignVCenter, phone);
            text.setRight(text.right() - w - 8);
        }
        const QString tag = index.data(TagRole).toString();
        if (!tag.isEmpty()) {
            painter->setFont(small);
            const int w = painter->fontMetrics().horizontalAdvance(tag) + 12;
            const QRect chip(text.right() - w, r.center().y() - 9, w, 18);
            QColor color = index.data(TagColorRole).value<QColor>();
            QColor background = color;
            background.setAlphaF(0.14f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(background);
            painter->drawRoundedRect(chip, 4, 4);
            painter->setPen(color);
            painter->drawText(chip, Qt::AlignCenter, tag);
            text.setRight(chip.left() - 8);
        }
        font.setWeight(highlighted ? QFont::DemiBold : QFont::Normal);
        painter->setFont(font);
        painter->setPen(colors.text);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                          painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                            text.width()));
        painter->restore();
    }

private:
    QColor m_accent;
};

} // namespace

SearchableAccountDropdown::SearchableAccountDropdown(SearchableAccountDropdownOptions options, QWidget* parent)
    : QLineEdit(parent)
    , m_options(std::move(options))
    , m_state(m_options.allowClear)
{
    setPlaceholderText(m_options.hintText);
    setFixedHeight(kFieldHeight);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.textChanged(text);
        refreshList();
    });
}

SearchableAccountDropdown::~SearchableAccountDropdown()
{
    delete m_panel;
}

void SearchableAccountDropdown::setAccounts(QList<PickableAccount> accounts, std::optional<QString> value)
{
    m_accounts = std::move(accounts);
    m_value = std::move(value);
    if (hasFocus())
        refreshList();
    else
        setText(selectedNameText());
}

void SearchableAccountDropdown::setValue(std::optional<QString> value)
{
    m_value = std::move(value);
    if (!hasFocus())
        setText(selectedNameText());
}

QString SearchableAccountDropdown::selectedNameText() const
{
    return AccountDropdownState::selectedName(m_accounts, m_value).value_or(QString());
}

bool SearchableAccountDropdown::isListOpen() const
{
    return m_panel && m_panel->isOpen() && m_panel->isVisible();
}

void SearchableAccountDropdown::keyPressEvent(QKeyEvent* event)
{
    const int rows = m_state.rowCount(static_cast<int>(results().size()));
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (m_state.moveActive(event->key() == Qt::Key_Down ? 1 : -1, rows)) {
            refreshList();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitActive();
        return;
    case Qt::Key_Escape:
        clearFocus();
        return;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchableAccountDropdown::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_state.focusGained();
    selectAll();
    QTimer::singleShot(0, this, [this] {
        if (hasFocus() && !m_state.query())
            selectAll();
    });
    refreshList();
}

void SearchableAccountDropdown::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_state.focusLost();
    setText(selectedNameText());
    closeList();
}

void SearchableAccountDropdown::refreshList()
{
    if (!hasFocus()) {
        closeList();
        return;
    }
    const QList<int> found = results();
    const int rows = m_state.rowCount(static_cast<int>(found.size()));
    if (rows == 0) {
        // Nothing to offer, not even a message; the field keeps the focus.
        closeList();
        return;
    }
    if (!m_panel) {
        m_panel = new FloatingPanel(this, kPanelOffset);
        m_panel->setPanelWidth(kPanelWidth);
        auto* layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(1, 1, 1, 1);
        m_list = new QListWidget(m_panel);
        m_list->setObjectName(QStringLiteral("accountList"));
        m_list->setFocusPolicy(Qt::NoFocus);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setMouseTracking(true);
        m_list->setItemDelegate(new AccountRowDelegate(m_options.accentColor, m_list));
        m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
        layout->addWidget(m_list);
        connect(m_list, &QListWidget::itemEntered, this,
                [this](QListWidgetItem* item) { highlightRow(m_list->row(item)); });
        connect(m_list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { pickRow(m_list->row(item)); });
        connect(m_panel, &FloatingPanel::pressedOutside, this, [this] { clearFocus(); });
    }
    const bool tagged = AccountDropdownState::mixedTypes(m_accounts);
    const QString vendorTag = translatedOr(QStringLiteral("vendor"), QStringLiteral("Vendor"));
    const QString customerTag = translatedOr(QStringLiteral("customer"), QStringLiteral("Customer"));
    m_list->clear();
    int row = 0;
    if (m_state.allowClear()) {
        auto* entry = new QListWidgetItem(m_options.clearLabel, m_list);
        entry->setData(ClearRole, true);
        entry->setData(HighlightRole, m_state.activeIndex() == row++);
    }
    for (int index : found) {
        const PickableAccount& account = m_accounts[index];
        auto* entry = new QListWidgetItem(account.name, m_list);
        if (tagged) {
            const bool vendor = account.type == QStringLiteral("vendor");
            entry->setData(TagRole, vendor ? vendorTag : customerTag);
            entry->setData(TagColorRole, QColor::fromRgba(vendor ? kVendorAmber : accentColor));
        }
        entry->setData(PhoneRole, account.phone.value_or(QString()).trimmed());
        entry->setData(HighlightRole, m_state.activeIndex() == row++);
    }
    m_list->setFixedHeight(std::min(kMaxListHeight, rows * kRowHeight));
    m_panel->adjustSize();
    m_panel->open();
}

void SearchableAccountDropdown::closeList()
{
    if (m_panel)
        m_panel->close();
}

void SearchableAccountDropdown::highlightRow(int row)
{
    if (row == m_state.activeIndex())
        return;
    if (QListWidgetItem* old = m_list->item(m_state.activeIndex()))
        old->setData(HighlightRole, false);
    m_state.setActiveIndex(row);
    if (QListWidgetItem* now = m_list->item(row))
        now->setData(HighlightRole, true);
}

void SearchableAccountDropdown::commitActive()
{
    const QList<int> found = results();
    const std::optional<AccountDropdownState::Pick> pick = m_state.commit(found);
    if (!pick)
        return;
    const std::optional<QString> id = pick->clear ? std::nullopt : std::optional(m_accounts[pick->account].id);
    const QString shown = pick->clear ? QString() : m_accounts[pick->account].name;
    if (m_onChanged)
        m_onChanged(id);
    m_state.focusLost();
    setText(shown);
    // The focus goes nowhere in particular, not on to the next field.
    clearFocus();
    closeList();
}

void SearchableAccountDropdown::pickRow(int row)
{
    m_state.setActiveIndex(row);
    commitActive();
}
