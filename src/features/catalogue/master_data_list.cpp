/*
 * Shows master-data rows as a searchable, paged column of cards with optional add and delete
 * buttons. The search text, page and rows live in m_state. setItems, setQuery and setPage change
 * that state and then call render, which throws away the old body and builds a new one from the
 * current slice. The search field and add button sit outside the body, so typing keeps its focus
 * and cursor while the cards are replaced. Adding and deleting are left to the Config callbacks,
 * and the list shows a change once setItems is called.
 */
#include "features/catalogue/master_data_list.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"

#include "base/localization/translate.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/list_pager.h"

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Wrapped text kept to at most two lines: a long name never makes a card tall.
QLabel* twoLineLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setToolTip(text);
    // The cap comes from the font the label has now: a line spacing of 16 gives 2 * 16 + 2 = 34
    // pixels. Text beyond that is cut off, and the tooltip still holds all of it.
    label->setMaximumHeight(2 * label->fontMetrics().lineSpacing() + 2);
    return label;
}

} // namespace

// m_state takes its callbacks from m_config because the parameter has already been moved from.
// Members are initialised in declaration order, so m_config must stay declared before m_state.
MasterDataList::MasterDataList(Config config, QWidget* parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_state(m_config.titleOf, m_config.subtitleOf)
{
    setObjectName(QStringLiteral("masterDataList"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(12);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("masterDataSearch"));
    m_search->setFixedWidth(240);
    m_search->setPlaceholderText(kv::t(QStringLiteral("search")));
    m_search->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true); // shown only while there is text
    connect(m_search, &QLineEdit::textChanged, this, &MasterDataList::setQuery);
    bar->addWidget(m_search);
    m_add = new QPushButton(QStringLiteral("+  ") + kv::t(QStringLiteral("add")), this);
    m_add->setObjectName(QStringLiteral("masterDataAdd"));
    m_add->setStyleSheet(
        themedSheet(QStringLiteral("QPushButton { background: @accent; color: white; border: none; border-radius: 6px; "
                                   "padding: 6px 14px; font-weight: bold; }")));
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_config.onAdd)
            m_config.onAdd();
    });
    bar->addWidget(m_add);
    m_root->addLayout(bar);
    render();
}

void MasterDataList::setItems(QList<MasterDataRow> items)
{
    m_state.setItems(std::move(items));
    render();
}

void MasterDataList::setQuery(const QString& query)
{
    if (m_search->text() != query)
        m_search->setText(query); // comes back through textChanged
    // After setText above, the nested call has already stored the query and rendered, so the outer
    // call normally ends here and the body isn't built twice. The same query on a later page still
    // goes through.
    if (m_state.query() == query && m_state.page() == 0)
        return;
    m_state.setQuery(query);
    render();
}

void MasterDataList::setPage(int page)
{
    m_state.setPage(page);
    render();
}

void MasterDataList::render()
{
    // An unset callback means allowed. Both are asked again on every render, so a changed
    // permission shows only after the next one.
    const bool canAdd = !m_config.canAdd || m_config.canAdd();
    const bool canDelete = !m_config.canDelete || m_config.canDelete();
    m_add->setVisible(canAdd);
    if (m_body) {
        m_root->removeWidget(m_body);
        // Out of sight at once: it would otherwise be drawn over the new body until deleted.
        m_body->hide();
        // Deletion waits for the event loop because render can be running inside a signal from a
        // widget in this body, such as the pager calling setPage. Deleting at once would destroy
        // the sender while it is still emitting.
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("masterDataBody"));
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    const PageSlice<MasterDataRow> slice = m_state.slice();
    if (slice.rows.isEmpty()) {
        layout->addStretch();
        auto* icon = new QLabel(m_config.emptyIcon, m_body);
        icon->setObjectName(QStringLiteral("emptyIcon"));
        icon->setAlignment(Qt::AlignCenter);
        icon->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontGlyph; color: palette(mid);")));
        icon->setFixedHeight(48);
        layout->addWidget(icon);
        // An empty list has two messages: the configured one when no search is set, and
        // "noResults" when a query is what left nothing to show.
        auto* text = new QLabel(m_state.query().isEmpty() ? m_config.emptyText : kv::t(QStringLiteral("noResults")), m_body);
        text->setObjectName(QStringLiteral("emptyText"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: palette(mid);"));
        layout->addWidget(text);
        layout->addStretch();
    } else {
        for (const MasterDataRow& row : slice.rows) {
            auto* card = new QFrame(m_body);
            card->setObjectName(QStringLiteral("masterDataCard"));
            card->setProperty("rowId", row.id);
            card->setStyleSheet(
                QStringLiteral("#masterDataCard { background: palette(base); border: 1px solid palette(midlight); "
                               "border-radius: 4px; }"));
            auto* cardLayout = new QHBoxLayout(card);
            cardLayout->setContentsMargins(12, 8, 8, 8);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto* title = twoLineLabel(m_config.titleOf ? m_config.titleOf(row) : row.nameEn, card);
            title->setObjectName(QStringLiteral("title"));
            texts->addWidget(title);
            // A missing callback, an empty optional and an empty string all end as an empty
            // subtitle, and then no second label is added.
            const QString subtitle = m_config.subtitleOf ? m_config.subtitleOf(row).value_or(QString()) : QString();
            if (!subtitle.isEmpty()) {
                auto* second = new QLabel(subtitle, card);
                second->setObjectName(QStringLiteral("subtitle"));
                second->setStyleSheet(themedSheet(QStringLiteral("color: palette(mid); font-size: @fontCaption;")));
                QFont small = second->font();
                // The size is also set on the font itself because the two-line cap below is
                // measured from this QFont, not from the style sheet.
                small.setPixelSize(fontPx::caption);
                second->setFont(small);
                second->setWordWrap(true);
                second->setMaximumHeight(2 * QFontMetrics(small).lineSpacing() + 2);
                texts->addWidget(second);
            }
            cardLayout->addLayout(texts, 1);
            if (canDelete) {
                auto* remove = new QToolButton(card);
                remove->setObjectName(QStringLiteral("masterDataDelete"));
                remove->setIcon(binIcon(QColor::fromRgba(tone::danger), 18));
                remove->setAutoRaise(true);
                remove->setToolTip(kv::t(QStringLiteral("delete")));
                // The row is captured by value: the slice it comes from is local to render and is
                // gone by the time of a click.
                connect(remove, &QToolButton::clicked, this, [this, row] {
                    if (m_config.onDelete)
                        m_config.onDelete(row);
                });
                cardLayout->addWidget(remove, 0, Qt::AlignVCenter);
            }
            layout->addWidget(card);
        }
        layout->addStretch();
    }
    // The pager may be null, in which case nothing is added. Its callback goes through setPage,
    // which replaces the body the pager itself belongs to.
    if (auto* pager = ListPager::forSlice(
            slice, [this](int page) { setPage(page); }, m_body))
        layout->addWidget(pager);
    // The stretch of 1 gives the body the height left under the search bar. Being added last keeps
    // each new body in the place of the removed one.
    m_root->addWidget(m_body, 1);
}
