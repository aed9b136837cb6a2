#include "features/settings/invoice_tab_state.h"

#include "features/settings/image_pick_state.h"

#include <QPointer>

#include <memory>

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

bool InvoiceTabState::isWholeCount(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0;
}

InvoiceTabState::InvoiceTabState(GetSetting get, GetSettingBool getBool, SaveSetting saveSetting,
                                 std::function<bool()> guardEdit, QObject* parent)
    : QObject(parent)
    , m_saveSetting(std::move(saveSetting))
    , m_guardEdit(std::move(guardEdit))
{
    m_fields.prefix = get(QStringLiteral("invoice_prefix"), QStringLiteral("INV-"));
    m_fields.startNo = get(QStringLiteral("invoice_start_number"), QStringLiteral("1"));
    m_fields.dueDays = get(QStringLiteral("invoice_due_days"), QStringLiteral("30"));
    m_fields.notes = get(QStringLiteral("invoice_default_notes"), QString());
    m_fields.showLogo = getBool(QStringLiteral("invoice_show_logo"), true);
    m_fields.unitColumns = get(QStringLiteral("invoice_unit_columns"), QStringLiteral("1"));
    m_fields.a4Design = get(QStringLiteral("invoice_a4_design"), QStringLiteral("modern"));
    m_fields.terms = get(QStringLiteral("invoice_terms"), QString());
    m_fields.showTax = getBool(QStringLiteral("invoice_show_tax"), false);
    m_fields.showDecimals = getBool(QStringLiteral("invoice_show_decimals"), true);
    const QString banner = get(QStringLiteral("invoice_banner"), QString());
    if (!banner.isEmpty())
        m_fields.bannerImage = banner;
    const QString mode = get(QStringLiteral("invoice_header_mode"), QString());
    m_fields.headerMode = !mode.isEmpty() ? mode : (m_fields.bannerImage ? QStringLiteral("banner") : QStringLiteral("business"));
}

void InvoiceTabState::edit(const std::function<void(Fields&)>& change)
{
    change(m_fields);
    emit changed();
}

QString InvoiceTabState::startNoHint() const
{
    return isWholeCount(m_fields.startNo) ? QString() : QStringLiteral("invoiceStartNumberInvalid");
}

QString InvoiceTabState::dueDaysHint() const
{
    return isWholeCount(m_fields.dueDays) ? QString() : QStringLiteral("invoiceDueDaysInvalid");
}

QString InvoiceTabState::saveRefusal() const
{
    if (const QString hint = startNoHint(); !hint.isEmpty())
        return hint;
    return dueDaysHint();
}

QList<std::pair<QString, QString>> InvoiceTabState::settingsToSave() const
{
    return {
        {QStringLiteral("invoice_prefix"), m_fields.prefix},
        {QStringLiteral("invoice_start_number"), m_fields.startNo},
        {QStringLiteral("invoice_due_days"), m_fields.dueDays},
        {QStringLiteral("invoice_default_notes"), m_fields.notes},
        {QStringLiteral("invoice_show_logo"), onOff(m_fields.showLogo)},
        {QStringLiteral("invoice_unit_columns"), m_fields.unitColumns},
        {QStringLiteral("invoice_a4_design"), m_fields.a4Design},
        {QStringLiteral("invoice_header_mode"), m_fields.headerMode},
        {QStringLiteral("invoice_terms"), m_fields.terms.trimmed()},
        {QStringLiteral("invoice_show_tax"), onOff(m_fields.showTax)},
        {QStringLiteral("invoice_show_decimals"), onOff(m_fields.showDecimals)},
    };
}

void InvoiceTabState::pickBanner(const QString& path)
{
    if (m_taking || path.isEmpty())
        return;
    if (m_guardEdit && !m_guardEdit())
        return;
    m_taking = true;
    emit changed();
    QPointer<InvoiceTabState> alive(this);
    takeImageFile(this, path, bannerRules(), [alive](const bounded_image::Stored& stored) {
        if (!alive)
            return;
        alive->m_taking = false;
        if (!stored.ok()) {
            emit alive->changed();
            emit alive->imageRefused(bounded_image::refusalKey(stored.refusal));
            return;
        }
        alive->m_fields.bannerImage = stored.base64;
        alive->m_fields.headerMode = QStringLiteral("banner");
        emit alive->changed();
        alive->writeBanner(stored.base64, QStringLiteral("banner"), false);
    });
}

void InvoiceTabState::removeBanner()
{
    if (m_guardEdit && !m_guardEdit())
        return;
    m_fields.bannerImage.reset();
    m_fields.headerMode = QStringLiteral("business");
    emit changed();
    writeBanner(QString(), QStringLiteral("business"), true);
}

void InvoiceTabState::writeBanner(const QString& banner, const QString& mode, bool removing)
{
    QPointer<InvoiceTabState> alive(this);
    const SaveSetting save = m_saveSetting;
    // The two keys one after the other; a tab gone meanwhile still gets both written.
    save(QStringLiteral("invoice_banner"), banner, [alive, save, mode, removing](const SettingSaveResult& first) {
        if (!first.ok()) {
            if (alive && first.outcome == SettingSaveResult::Outcome::failed)
                emit alive->writeFailed(first.error);
            return;
        }
        save(QStringLiteral("invoice_header_mode"), mode, [alive, removing](const SettingSaveResult& second) {
            if (!alive)
                return;
            if (!second.ok()) {
                if (second.outcome == SettingSaveResult::Outcome::failed)
                    emit alive->writeFailed(second.error);
                return;
            }
            if (removing)
                emit alive->bannerRemoved();
            else
                emit alive->bannerSaved();
        });
    });
}
