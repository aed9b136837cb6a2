#include "features/settings/receipt_tab.h"

#include "base/localization/translate.h"
#include "features/settings/settings_controls.h"
#include "features/settings/settings_option_card.h"
#include "features/settings/settings_responsive_row.h"
#include "ui/theme/theme_colors.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// One margin input under its own label, with what the print makes of it under that.
QWidget* marginInput(const QString& labelKey, const QString& value, const QString& name, QLabel* hint,
                     std::function<void(const QString&)> onChanged)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* input = new _Inp(value, kv::t(QStringLiteral("printMarginDefault")), InpKeyboard::number, std::move(onChanged), true, holder);
    input->setObjectName(name);
    column->addWidget(input);
    hint->setParent(holder);
    column->addWidget(hint);
    return new _Field(kv::t(labelKey), holder);
}

QLabel* hintLabel(const QString& name, const QColor& colour)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    label->hide();
    return label;
}

void showHint(QLabel* label, const QString& key)
{
    label->setText(key.isEmpty() ? QString() : kv::t(key));
    label->setVisible(!key.isEmpty());
}

} // namespace

_ReceiptTab::_ReceiptTab(const GetSetting& get, const GetSettingBool& getBool, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("receiptTab"));
    m_state = new ReceiptTabState(get, getBool, this);
    ReceiptTabState* state = m_state;
    const ReceiptTabState::Fields& f = m_state->fields();
    const ThemeColors theme = ThemeColors::of(this);

    auto* paper = new QWidget;
    auto* paperColumn = new QVBoxLayout(paper);
    paperColumn->setContentsMargins(0, 0, 0, 0);
    paperColumn->setSpacing(8);
    paperColumn->addWidget(new _GroupLabel(kv::t(QStringLiteral("paperSize")), QString(), paper));
    for (const auto& [value, label, description] :
         {std::tuple{"80mm", "thermal80mm", "thermalDesc"}, std::tuple{"A4", "a4Paper", "a4Desc"}}) {
        auto* card = new _OptionCard(QLatin1String(value), kv::t(QLatin1String(label)), kv::t(QLatin1String(description)),
                                     f.paperSize == QLatin1String(value), [state](const QString& chosen) {
                                         state->edit([&](ReceiptTabState::Fields& fields) { fields.paperSize = chosen; });
                                     }, paper);
        m_paperCards.append(card);
        paperColumn->addWidget(card);
    }

    m_leftHint = hintLabel(QStringLiteral("marginLeftHint"), theme.danger);
    m_rightHint = hintLabel(QStringLiteral("marginRightHint"), theme.danger);
    m_margins = new SettingsResponsiveRow(
        420, 16, 12,
        {marginInput(QStringLiteral("printMarginLeft"), f.marginLeft, QStringLiteral("marginLeftInput"), m_leftHint,
                     [state](const QString& text) { state->edit([&](ReceiptTabState::Fields& fields) { fields.marginLeft = text; }); }),
         marginInput(QStringLiteral("printMarginRight"), f.marginRight, QStringLiteral("marginRightInput"), m_rightHint,
                     [state](const QString& text) { state->edit([&](ReceiptTabState::Fields& fields) { fields.marginRight = text; }); })});
    m_margins->setObjectName(QStringLiteral("marginsRow"));
    auto* margins = new _Field(kv::t(QStringLiteral("printMargins")), m_margins);

    const auto toggle = [state](const char* title, const char* subtitle, bool value, bool ReceiptTabState::Fields::*field) {
        auto* row = new _Toggle(kv::t(QLatin1String(title)), subtitle ? kv::t(QLatin1String(subtitle)) : QString(), value,
                                [state, field](bool on) { state->edit([&](ReceiptTabState::Fields& fields) { fields.*field = on; }); });
        row->setObjectName(QLatin1String(title) + QStringLiteral("Toggle"));
        return row;
    };
    auto* footer = new _Field(
        kv::t(QStringLiteral("receiptFooterText")),
        new _TextArea(
            f.footer, kv::t(QStringLiteral("thankYouBusiness"), QStringLiteral("Thank you for your business!")),
            [state](const QString& text) { state->edit([&](ReceiptTabState::Fields& fields) { fields.footer = text; }); }));

    auto* part = new _SettingsPart(QStringLiteral("🖨"), kv::t(QStringLiteral("receiptPrint")), kv::t(QStringLiteral("receiptPrintDesc")),
                                   {paper, margins, toggle("showBusinessName", nullptr, f.showName, &ReceiptTabState::Fields::showName),
                                    toggle("showAddress", nullptr, f.showAddress, &ReceiptTabState::Fields::showAddress),
                                    toggle("showPhone", nullptr, f.showPhone, &ReceiptTabState::Fields::showPhone),
                                    toggle("printAutomatically", "printAutoDesc", f.autoPrint, &ReceiptTabState::Fields::autoPrint),
                                    footer},
                                   this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(part);
    connect(m_state, &ReceiptTabState::changed, this, &_ReceiptTab::refresh);
    refresh();
}

void _ReceiptTab::refresh()
{
    const ReceiptTabState::Fields& f = m_state->fields();
    for (_OptionCard* card : m_paperCards)
        card->setGroupValue(f.paperSize);
    showHint(m_leftHint, ReceiptTabState::marginHint(f.marginLeft));
    showHint(m_rightHint, ReceiptTabState::marginHint(f.marginRight));
}
