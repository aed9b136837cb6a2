/*
 * The bar is redrawn as a whole by rebuild() from two things it holds, the selected year and the
 * list of closed years, whenever either is set. A choice in the box goes out through the callback
 * and is not stored here, so the owner has to answer with setSelected() for the lock, the hint and
 * the amber box to follow. The list comes from the application's provider until a caller supplies
 * its own.
 */
#include "ui/widgets/fiscal_year_filter_bar.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "session/fiscal_year_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/line_icons.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr QRgb kAmber = tone::warning;
// The widest a year's name may be in the box, in pixels; longer names are elided and stay whole in
// the tooltip.
constexpr int kNameWidth = 180;

} // namespace

FiscalYearFilterBar::FiscalYearFilterBar(OnChanged onChanged, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("fiscalYearFilterBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    m_label = new QLabel(kv::t(QStringLiteral("fiscalYear"), QStringLiteral("Fiscal Year")), this);
    m_box = new QComboBox(this);
    m_box->setObjectName(QStringLiteral("fiscalYearBox"));
    m_box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_lock = new QLabel(this);
    m_hint = new ElidedLabel(kv::t(QStringLiteral("fiscalYearReadOnlyHint"), QStringLiteral("Read-only (closed year)")), this);
    m_hint->setObjectName(QStringLiteral("fiscalYearReadOnlyHint"));
    m_hint->setStyleSheet(themedSheet(QStringLiteral("color: @warning;")));
    m_lock->setPixmap(lockIcon(QColor::fromRgba(kAmber), 14).pixmap(14, 14));
    row->addWidget(m_icon);
    row->addWidget(m_label);
    row->addWidget(m_box);
    row->addWidget(m_lock);
    row->addWidget(m_hint, 1);
    // activated is sent for a user's choice only, not for the clear() and setCurrentIndex() calls
    // in rebuild().
    connect(m_box, &QComboBox::activated, this, &FiscalYearFilterBar::onActivated);

    m_closedYears = closedFiscalYearsProvider().get();
    connect(&closedFiscalYearsProvider(), &StateNode::changed, this, [this] {
        if (!m_followsApplication)
            return;
        m_closedYears = closedFiscalYearsProvider().get();
        rebuild();
    });
    rebuild();
}

// A year that is not in the list shows as "Current", but it is kept, so it appears chosen once a
// list with its id arrives.
void FiscalYearFilterBar::setSelected(const std::optional<FiscalYear>& selected)
{
    m_selected = selected;
    rebuild();
}

// From here on the provider's changes are ignored; nothing turns following back on.
void FiscalYearFilterBar::setClosedYears(std::vector<FiscalYear> years)
{
    m_followsApplication = false;
    m_closedYears = std::move(years);
    rebuild();
}

// Asks for the hint's own hidden flag, so the answer also holds while the window is not on screen.
bool FiscalYearFilterBar::showsReadOnlyHint() const
{
    return !m_hint->isHidden();
}

void FiscalYearFilterBar::rebuild()
{
    m_rebuilding = true;
    const ThemeColors colors = ThemeColors::of(this);
    m_icon->setPixmap(calendarIcon(colors.muted, 16).pixmap(16, 16));
    m_box->clear();
    m_box->addItem(kv::t(QStringLiteral("fiscalYearCurrent"), QStringLiteral("Current")));
    const QFontMetrics metrics(m_box->font());
    // Row 0 is "Current" and year i sits in row i + 1: with two closed years and the second
    // selected, i is 1 and current becomes 2.
    int current = 0;
    for (std::size_t i = 0; i < m_closedYears.size(); ++i) {
        const FiscalYear& year = m_closedYears[i];
        const QString name = account_names::fiscalYearName(year.name);
        m_box->addItem(metrics.elidedText(name, Qt::ElideRight, kNameWidth), year.id);
        m_box->setItemData(int(i) + 1, name, Qt::ToolTipRole);
        // Matched by id, so a year that was renamed stays chosen.
        if (m_selected && m_selected->id == year.id)
            current = int(i) + 1;
    }
    m_box->setCurrentIndex(current);
    const bool locked = current > 0;
    if (locked) {
        m_box->setStyleSheet(themedSheet(QStringLiteral("QComboBox#fiscalYearBox { background: rgba(245, 158, 11, 31);"
                                                        " border: 1px solid @warning; border-radius: 6px; padding: 2px 8px; }")));
    } else {
        m_box->setStyleSheet(QStringLiteral("QComboBox#fiscalYearBox { background: %1; border: 1px solid %2;"
                                            " border-radius: 6px; padding: 2px 8px; }")
                                 .arg(colors.surface.name(), colors.border.name()));
    }
    m_lock->setVisible(locked);
    m_hint->setVisible(locked);
    // Without a parent the bar would be a window of its own, and show() would open it on the
    // desktop, hence the parent check.
    if (m_closedYears.empty())
        hide();
    else if (isHidden() && parentWidget())
        show();
    m_rebuilding = false;
}

void FiscalYearFilterBar::onActivated(int index)
{
    if (m_rebuilding || !m_onChanged)
        return;
    // Row 0, or no row, means the working year, told as an empty optional.
    if (index <= 0) {
        m_onChanged(std::nullopt);
        return;
    }
    // The year is copied into a temporary optional for the call, so the callback may set the
    // selection or the list, and so rebuild the bar, while it still reads its argument.
    if (std::size_t(index - 1) < m_closedYears.size())
        m_onChanged(m_closedYears[std::size_t(index - 1)]);
}
