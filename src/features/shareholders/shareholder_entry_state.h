#pragma once

#include "base/perm_action.h"
#include "domain/parties/shareholder_service.h"
#include "features/shareholders/shareholders_queries.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The form of an investment or a withdrawal, without a window: what it holds, the checks a save
// runs in their order, the request it posts and the reset after it. The tab draws it and runs
// the request on the worker.
class ShareholderEntryState {
public:
    enum class Kind { investment, withdrawal };

    ShareholderEntryState(Kind kind, QDateTime now);

    Kind kind() const { return m_kind; }
    QString referenceType() const;
    QString module() const;

    // The amount as a decimal number: blanks around it ignored, no grouping, finite, above zero.
    static std::optional<double> parseAmount(const QString& text);
    // 1500 as "1500", 1500.5 as "1500.50".
    static QString amountText(double amount);

    QDateTime date;
    QString number = QStringLiteral("…");
    std::optional<QString> shareholderId;
    std::optional<QString> moneyAccountId;
    std::optional<QString> currencyId; // none: the base currency
    QString amount;
    QString details;

    bool saving() const { return m_saving; }
    bool editing() const { return m_editingRefId.has_value(); }
    const std::optional<QString>& editingRefId() const { return m_editingRefId; }
    // Add for a new entry, edit for an investment loaded back.
    PermAction saveAction() const { return editing() ? PermAction::edit : PermAction::add; }

    // The warning a save stops at, checked in this order: "selectAccount", "enterAmount"; empty
    // when the form may post.
    QString inputRefusal() const;
    // False while a save runs (a second click posts nothing); else the form is saving.
    bool beginSave();
    void endSave() { m_saving = false; }
    // The values to post; call after inputRefusal gave nothing.
    ShSaveRequest request() const;
    // After a posting: a new entry, today, no accounts, the currency kept.
    void reset(const QDateTime& now);

    // An investment read back: edit mode with its values.
    void startEdit(const QString& referenceId, const InvestmentRecord& record);
    void cancelEdit(const QDateTime& now) { reset(now); }
    // A number preview that arrived; one for an edit is not taken over the edited number.
    void offerNumber(const QString& next);

private:
    Kind m_kind;
    bool m_saving = false;
    std::optional<QString> m_editingRefId;
};
