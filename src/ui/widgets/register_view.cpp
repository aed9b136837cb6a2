#include "ui/widgets/register_view.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "session/fiscal_year_view.h"
#include "ui/state/register_status.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/fiscal_year_filter_bar.h"
#include "ui/widgets/searchable_account_dropdown.h"
#include "ui/widgets/sort_order_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

std::shared_ptr<AppDatabase> registerDatabase(const std::function<std::shared_ptr<AppDatabase>()>& open)
{
    try {
        return open ? open() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

RegisterPrefs registerPrefs(const std::weak_ptr<AppDatabase>& db)
{
    return {[db](const QString& key) -> std::optional<QString> {
                const auto open = db.lock();
                return open ? open->getPref(key) : std::nullopt;
            },
            [db](const QString& key, const QString& value) {
                try {
                    if (const auto open = db.lock())
                        open->setPref(key, value);
                } catch (const std::exception&) {
                }
            }};
}

QWidget* registerYearBar(const FiscalYearView& view, const std::optional<FiscalYear>& chosen,
                         std::function<void(const std::optional<FiscalYear>&)> onChoose, QWidget* parent)
{
    auto* bar = new FiscalYearFilterBar(std::move(onChoose), parent);
    bar->setObjectName(QStringLiteral("fiscalYearBar"));
    bar->setClosedYears(view.closedYears);
    bar->setSelected(chosen);
    return bar;
}

QLabel* registerTitle(const QString& text, const QString& name, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    title->setObjectName(name);
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeading; font-weight: bold;")));
    return title;
}

QLabel* registerCountBadge(int count, const QColor& colour, QWidget* parent, const QString& name)
{
    auto* badge = new QLabel(QString::number(count), parent);
    badge->setObjectName(name);
    badge->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: %1; border-radius: 9px; padding: 1px 8px; font-weight: 600; }")
            .arg(colour.name()));
    return badge;
}

QWidget* registerListHeading(int count, const QString& badgeName, bool sortAsc, std::function<void()> toggleSort,
                             const QMargins& margins, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(margins);
    auto* label = new QLabel(kv::t(QStringLiteral("allInvoices")), box);
    label->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontBodyLarge;")));
    row->addWidget(label);
    row->addWidget(registerCountBadge(count, kRegisterSuccess, box, badgeName));
    row->addStretch();
    auto* sort = new SortOrderButton(sortAsc, std::move(toggleSort), kRegisterSuccess, 30,
                                     kv::t(QStringLiteral("sortAToZ"), QStringLiteral("A-Z")),
                                     kv::t(QStringLiteral("sortZToA"), QStringLiteral("Z-A")), box);
    sort->setObjectName(QStringLiteral("sortOrder"));
    row->addWidget(sort);
    return box;
}

QToolButton* registerClearRangeButton(const QString& glyph, std::function<void()> onClear, QWidget* parent)
{
    auto* clear = new QToolButton(parent);
    clear->setObjectName(QStringLiteral("clearRange"));
    clear->setAutoRaise(true);
    clear->setText(glyph);
    QObject::connect(clear, &QToolButton::clicked, parent, [onClear = std::move(onClear)] { onClear(); });
    return clear;
}

SearchableAccountDropdown* registerPartyFilter(const RegisterPartyFilter& look, QList<PickableAccount> entries,
                                               std::optional<QString> chosen,
                                               std::function<void(std::optional<QString>)> onChanged, QWidget* parent)
{
    SearchableAccountDropdownOptions options;
    options.hintText = look.hint;
    if (look.accent)
        options.accentColor = *look.accent;
    options.allowClear = true;
    options.clearLabel = look.clearLabel;
    auto* field = new SearchableAccountDropdown(options, parent);
    field->setObjectName(look.name);
    field->setFixedSize(190, 34);
    field->setAccounts(std::move(entries), std::move(chosen));
    field->setOnChanged(std::move(onChanged));
    return field;
}

QWidget* registerEmptyState(const QString& icon, const QString& iconStyle, const QString& text, const QString& textStyle,
                            QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("emptyList"));
    auto* layout = new QVBoxLayout(box);
    layout->addStretch();
    auto* picture = new QLabel(icon, box);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(iconStyle);
    layout->addWidget(picture);
    auto* line = new QLabel(text, box);
    line->setObjectName(QStringLiteral("emptyText"));
    line->setAlignment(Qt::AlignCenter);
    line->setStyleSheet(textStyle);
    layout->addWidget(line);
    layout->addStretch();
    return box;
}

RegisterRowsScroll registerRowsScroll(QWidget* parent, int spacing, bool gridRows)
{
    RegisterRowsScroll parts;
    parts.scroll = new QScrollArea(parent);
    if (gridRows)
        parts.scroll->setObjectName(QStringLiteral("gridScroll"));
    parts.scroll->setWidgetResizable(true);
    if (gridRows) {
        parts.scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        parts.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    parts.scroll->setFrameShape(QFrame::NoFrame);
    parts.rows = new QWidget(parts.scroll);
    parts.rowsLayout = new QVBoxLayout(parts.rows);
    parts.rowsLayout->setContentsMargins(0, 0, 0, 0);
    parts.rowsLayout->setSpacing(spacing);
    return parts;
}

QLabel* registerFooter(const QString& text, const QColor& muted, QWidget* parent)
{
    auto* footer = new QLabel(text, parent);
    footer->setObjectName(QStringLiteral("totalRecords"));
    footer->setContentsMargins(10, 6, 10, 6);
    footer->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
    return footer;
}
