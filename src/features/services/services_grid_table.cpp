#include "features/services/services_grid_table.h"

#include "base/localization/translate.h"
#include "ui/theme/theme_colors.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ServicesGridTable::ServicesGridTable(QWidget* parent, const QString& name, QList<ServicesGridColumn> columns)
    : m_frame(new QFrame(parent))
    , m_columns(std::move(columns))
{
    const ThemeColors colors = ThemeColors::of(parent);
    m_frame->setObjectName(name);
    m_frame->setStyleSheet(QStringLiteral("QFrame#%1 { border-top: 1px solid %2; border-left: 1px solid %2; }")
                               .arg(name, colors.border.name()));
    m_grid = new QGridLayout(m_frame);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_cellName = name + QStringLiteral("Cell");
    m_cellSheet = QStringLiteral("border-right: 0.7px solid %1; border-bottom: 0.7px solid %1;").arg(colors.border.name());
    const QString headerBackground = QStringLiteral(" background: ") + colors.surfaceAlt.name() + QLatin1Char(';');
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].width == 0)
            m_grid->setColumnStretch(c, 1);
        place(text(kv::t(QString::fromLatin1(m_columns[c].key)), QStringLiteral("font-weight: 600;")), 0, c, headerBackground);
    }
    m_rows = 1;
}

QLabel* ServicesGridTable::text(const QString& text, const QString& sheet) const
{
    auto* label = new QLabel(text, m_frame);
    label->setStyleSheet(themedSheet(QStringLiteral("border: none; ") + sheet));
    // The tab's texts can be selected and copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void ServicesGridTable::place(QWidget* content, int row, int column, const QString& background)
{
    const ServicesGridColumn& spec = m_columns[column];
    auto* box = new QFrame(m_frame);
    box->setObjectName(m_cellName);
    box->setStyleSheet(QStringLiteral("QFrame#") + m_cellName + QStringLiteral(" { ") + m_cellSheet + background
                       + QStringLiteral(" }"));
    auto* inner = new QHBoxLayout(box);
    inner->setContentsMargins(6, 4, 6, 4);
    content->setParent(box);
    inner->addWidget(content, 1, spec.align | Qt::AlignVCenter);
    if (spec.width > 0)
        box->setFixedWidth(spec.width);
    m_grid->addWidget(box, row, column);
}

void ServicesGridTable::addRow(const QList<QWidget*>& cells)
{
    for (int c = 0; c < cells.size() && c < m_columns.size(); ++c)
        place(cells[c], m_rows, c, QString());
    ++m_rows;
}

ServicesCardList::ServicesCardList(QWidget* parent, const QString& name, QString cardName)
    : m_box(new QWidget(parent))
    , m_column(new QVBoxLayout(m_box))
    , m_cardName(std::move(cardName))
{
    m_box->setObjectName(name);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_sheet = QStringLiteral("QFrame#%1 { border-bottom: 1px solid %2; }").arg(m_cardName, ThemeColors::of(parent).border.name());
}

QFrame* ServicesCardList::addCard()
{
    auto* card = new QFrame(m_box);
    card->setObjectName(m_cardName);
    card->setStyleSheet(m_sheet);
    m_column->addWidget(card);
    return card;
}
