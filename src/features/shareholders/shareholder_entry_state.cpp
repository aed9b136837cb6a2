/*
 * Keeps an entry form's values together with its edit and saving flags, so the rules of a save do
 * not depend on widgets. The amount stays as typed text and is parsed when it is checked and again
 * when the request is built. Editing is simply having a reference id, which startEdit sets and
 * reset clears.
 */
#include "features/shareholders/shareholder_entry_state.h"

#include <QRegularExpression>

#include <cmath>

ShareholderEntryState::ShareholderEntryState(Kind kind, QDateTime now)
    : date(std::move(now))
    , m_kind(kind)
{
}

QString ShareholderEntryState::referenceType() const
{
    return m_kind == Kind::investment ? QString(ShareholderReference::investment) : QString(ShareholderReference::withdrawal);
}

QString ShareholderEntryState::module() const
{
    return m_kind == Kind::investment ? QStringLiteral("shareholders.investment") : QStringLiteral("shareholders.withdrawals");
}

std::optional<double> ShareholderEntryState::parseAmount(const QString& text)
{
    // Plain decimals only: "1,000", "1e3", "nan" and "inf" are not amounts a user types.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]*\\.?[0-9]+$|^[0-9]+\\.$"));
    const QString trimmed = text.trimmed();
    // The pattern takes "5", ".5" and "5." but no sign, so "-3" stops here, while "0" passes and
    // is turned back by the test for more than zero below.
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value) || !(value > 0.0))
        return std::nullopt;
    return value;
}

QString ShareholderEntryState::amountText(double amount)
{
    // No grouping is written, so parseAmount can read the text back when a loaded entry is saved.
    if (amount == std::floor(amount))
        return QString::number(amount, 'f', 0);
    return QString::number(amount, 'f', 2);
}

QString ShareholderEntryState::inputRefusal() const
{
    if (!shareholderId || !moneyAccountId)
        return QStringLiteral("selectAccount");
    if (!parseAmount(amount))
        return QStringLiteral("enterAmount");
    return {};
}

bool ShareholderEntryState::beginSave()
{
    if (m_saving)
        return false;
    m_saving = true;
    return true;
}

ShSaveRequest ShareholderEntryState::request() const
{
    ShSaveRequest request;
    request.referenceType = referenceType();
    request.currencyId = currencyId;
    request.date = date;
    request.shareholderId = shareholderId.value_or(QString());
    request.moneyAccountId = moneyAccountId.value_or(QString());
    request.details = details;
    request.amount = parseAmount(amount).value_or(0.0);
    // The reference and number go along only for an edit; for a new entry the shown number is a
    // preview and is left out.
    if (m_editingRefId) {
        request.existingRefId = m_editingRefId;
        request.existingNumber = number;
    }
    return request;
}

void ShareholderEntryState::reset(const QDateTime& now)
{
    // Ends edit mode, after which offerNumber accepts a preview again; number itself keeps its old
    // text until one arrives.
    m_editingRefId.reset();
    amount.clear();
    details.clear();
    shareholderId.reset();
    moneyAccountId.reset();
    date = now;
}

void ShareholderEntryState::startEdit(const QString& referenceId, const InvestmentRecord& record)
{
    m_editingRefId = referenceId;
    number = record.number;
    shareholderId = record.shareholderId;
    moneyAccountId = record.depositAccountId;
    currencyId = record.currencyId.isEmpty() ? std::nullopt : std::optional(record.currencyId);
    date = record.date;
    details = record.details;
    amount = amountText(record.amount);
}

void ShareholderEntryState::offerNumber(const QString& next)
{
    if (!editing())
        number = next;
}
