/*
 * Holds the receipt options between loading and saving: the constructor fills the fields through
 * the two getters, edit changes them and announces it, and settingsToSave turns them back into key
 * and text pairs. Nothing is written to storage here. The keys read and the keys handed out for
 * saving must stay the same.
 */
#include "features/settings/receipt_tab_state.h"

#include "base/localization/translate.h"
#include "print/print_margins.h"

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

ReceiptTabState::ReceiptTabState(GetSetting get, GetSettingBool getBool, QObject* parent)
    : QObject(parent)
{
    m_fields.showName = getBool(QStringLiteral("receipt_show_name"), true);
    m_fields.showAddress = getBool(QStringLiteral("receipt_show_address"), true);
    m_fields.showPhone = getBool(QStringLiteral("receipt_show_phone"), true);
    m_fields.autoPrint = getBool(QStringLiteral("receipt_auto_print"), false);
    m_fields.footer = get(QStringLiteral("receipt_footer"), kv::t(QStringLiteral("thankYouBusiness"), QStringLiteral("Thank you for your business!")));
    m_fields.paperSize = get(QStringLiteral("receipt_paper_size"), QStringLiteral("80mm"));
    m_fields.marginLeft = get(QStringLiteral("print_margin_left_mm"), QString());
    m_fields.marginRight = get(QStringLiteral("print_margin_right_mm"), QString());
}

void ReceiptTabState::edit(const std::function<void(Fields&)>& change)
{
    // One change may set several fields and listeners still get a single signal, which is sent
    // even if no value differs.
    change(m_fields);
    emit changed();
}

QString ReceiptTabState::marginHint(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return {};
    const std::optional<double> read = PrintMargins::parse(typed);
    if (!read)
        return QStringLiteral("marginInvalid");
    bool ok = false;
    if (typed.trimmed().toDouble(&ok) > PrintMargins::kMaxMm && ok)
        return QStringLiteral("marginCapped");
    return {};
}

QList<std::pair<QString, QString>> ReceiptTabState::settingsToSave() const
{
    // Margins are trimmed but not corrected: " 5 " goes out as "5", while "abc" goes out as typed.
    return {
        {QStringLiteral("receipt_show_name"), onOff(m_fields.showName)},
        {QStringLiteral("receipt_show_address"), onOff(m_fields.showAddress)},
        {QStringLiteral("receipt_show_phone"), onOff(m_fields.showPhone)},
        {QStringLiteral("receipt_auto_print"), onOff(m_fields.autoPrint)},
        {QStringLiteral("receipt_footer"), m_fields.footer},
        {QStringLiteral("receipt_paper_size"), m_fields.paperSize},
        {QStringLiteral("print_margin_left_mm"), m_fields.marginLeft.trimmed()},
        {QStringLiteral("print_margin_right_mm"), m_fields.marginRight.trimmed()},
    };
}
