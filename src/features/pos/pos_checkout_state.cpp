/*
 * Takes the active cart from a tap on complete to a stored invoice. Checks that cost nothing come
 * first, then the busy flag locks out a second run, and a value copy of the cart is stored through
 * the database. Only after the store succeeds is the cart emptied or removed, listeners told and
 * the receipt offered, so a refusal or an error leaves the lines in place. The screen may be gone
 * by the time a step returns, so isShown() is asked again before the interface is touched.
 */
#include "features/pos/pos_screen_state.h"

#include "base/domain_exceptions.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "domain/trade/invoice_numbers.h"
#include "features/pos/till_sale_state.h"
#include "ui/state/notices.h"
#include "ui/state/permission_guard.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// Reduces an exception to the text a cashier can read, for the end of the failure notice.
QString errorText(const std::exception& error)
{
    return withoutExceptionPrefix(exceptionText(error));
}

} // namespace

// Returns true once the sale must stop, with the reason already shown as a warning, so the caller
// adds no message of its own.
bool PosScreenState::refusedBeforeSale(const CartTab& cart)
{
    if (PosEnvironment::isOn(m_env.useImei)) {
        for (const CartLine& line : cart.lines) {
            // Tracked lines need exactly one IMEI per unit: quantity 3 with 2 chosen stops here,
            // and so does a fractional quantity such as 1.5, which no count can equal.
            if (!line.product.trackImei || static_cast<double>(line.imeis.size()) == line.qty)
                continue;
            const QString qty = QString::number(line.qty, 'f', 0);
            const QString count = QString::number(line.imeis.size());
            appNotices().warning(line.imeis.isEmpty()
                                     ? kv::t(QStringLiteral("selectImeiFirst"), {{QStringLiteral("name"), line.product.nameEn}})
                                     : kv::t(QStringLiteral("imeiCountMismatch"),
                                             {{QStringLiteral("name"), line.product.nameEn},
                                              {QStringLiteral("qty"), qty},
                                              {QStringLiteral("count"), count}}));
            // Opens the choice for the first mismatched line only; later ones turn up on the next
            // attempt.
            pickImeis(line.id);
            return true;
        }
    }
    // The money has to land somewhere: a bank payment names its bank, and a part left on
    // credit names the customer who owes it.
    const TillSale sale = TillSale::of(cart);
    if (sale.paymentMethod == u"bank" && !sale.bankAccountId) {
        appNotices().warning(kv::t(QStringLiteral("selectBankAccount")));
        return true;
    }
    // The margin absorbs floating-point residue: a credit part of 0.004 passes as paid, while 0.01
    // already needs a customer.
    if (sale.creditPart() > 0.005 && !sale.customerId) {
        appNotices().warning(kv::t(cart.walkIn ? QStringLiteral("walkInNeedsAmountReceived") : QStringLiteral("selectCustomer")));
        return true;
    }
    return false;
}

PosScreenState::Checkout PosScreenState::completeSale()
{
    // The busy test makes a repeated tap harmless while the first sale is still running.
    if (activeCart().lines.empty() || busy)
        return Checkout::nothing;
    if (!PermissionGuard(m_env.permissions, QStringLiteral("sales.invoices")).guard(PermAction::add))
        return Checkout::refused;
    if (refusedBeforeSale(activeCart())) {
        changed();
        return Checkout::refused;
    }

    // Set before the redraw, so the controls are drawn in their busy state.
    busy = true;
    changed();
    // A copy, since the cart itself is cleared below while the receipt and the notice's actions
    // still need the sold lines.
    TillSale sale = TillSale::of(activeCart());
    // The cash box shows the till the money goes into; a choice no longer listed is not paid into.
    if (sale.paymentMethod == u"cash")
        sale.cashAccountId = shownCashId();
    const QString tenant = m_env.tenant();
    const std::optional<QString> userId = m_env.user();
    // Chosen here rather than read back, so the stored record, onSold and the receipt share one
    // id.
    const QString invoiceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime date = m_env.now();
    QString number;
    try {
        const auto db = database();
        number = createTillSale(*db, tenant, tillSaleRecord(sale, date, userId, invoiceId)).invoiceNumber;
    } catch (const CreditLimitExceededException& refusal) {
        // Released before the redraw, so the cashier can lower the credit part and try again with
        // the same cart.
        busy = false;
        changed();
        if (isShown() && m_env.showCreditLimit)
            m_env.showCreditLimit(context, refusal.violation());
        return Checkout::refused;
    } catch (const std::exception& error) {
        busy = false;
        if (isShown()) {
            appNotices().error(kv::t(QStringLiteral("saleFailed")) + QStringLiteral(": ") + errorText(error));
            changed();
        }
        return Checkout::failed;
    }
    // Runs before the isShown() test because the sale is stored whether or not the screen remains.
    if (m_env.schedulePush)
        m_env.schedulePush();
    m_lastNumber = number;
    if (!isShown())
        return Checkout::completed;
    // Goes by id, not by the active index, so the cart removed is the one that was sold.
    cleanUpAfterSale(sale.cartId);
    changed();
    if (onSold)
        onSold(sale, invoiceId, number, date);
    // The receipt settings' switch decides whether the print dialog opens by itself; without it
    // the notice offers the print. The cashier goes on selling while the receipt prints; the
    // notice waits for the print.
    const bool autoPrint = printsAutomatically();
    if (autoPrint)
        printReceipt(sale, invoiceId, number, date);
    // Asked again because the screen can close during printing.
    if (!isShown())
        return Checkout::completed;
    AppNotifyOptions options;
    options.message = kv::t(QStringLiteral("saleCompleted")) + QStringLiteral(" — ") + printableInvoiceNumber(number);
    // These actions hold copies of all they use and so don't depend on the screen's lifetime;
    // print calls a member and therefore checks m_life first.
    options.actions
        = {{kv::t(QStringLiteral("share")), [env = m_env, sale, number, date] { shareViaWhatsApp(env, sale, number, date); }},
           {kv::t(QStringLiteral("email")), [env = m_env, sale, number, date] { shareViaEmail(env, sale, number, date); }}};
    if (!autoPrint)
        options.actions.prepend(
            {kv::t(QStringLiteral("print")), [this, life = std::weak_ptr<int>(m_life), sale, invoiceId, number, date] {
                 if (!life.expired())
                     printReceipt(sale, invoiceId, number, date);
             }});
    appNotices().success(kv::t(QStringLiteral("saleCompleted")), options);
    return Checkout::completed;
}

// Leaves at least one cart in the list and a valid active index.
void PosScreenState::cleanUpAfterSale(const QString& cartId)
{
    const auto sold = std::find_if(tabs.begin(), tabs.end(), [&](const CartTab& cart) { return cart.id == cartId; });
    if (sold != tabs.end()) {
        if (tabs.size() == 1) {
            // The last cart is replaced, not erased. Its name and id are read before the
            // assignment overwrites them, so the tab keeps its identity.
            CartTab fresh = newCart(sold->name);
            fresh.id = sold->id;
            *sold = std::move(fresh);
        } else {
            // The index is taken first because erase invalidates the iterator. The left neighbour
            // becomes active: selling index 2 of 3 gives 1, and selling index 0 gives -1, clamped
            // to 0.
            const int index = static_cast<int>(sold - tabs.begin());
            tabs.erase(sold);
            activeIndex = std::clamp(index - 1, 0, static_cast<int>(tabs.size()) - 1);
        }
    }
    busy = false;
    cartOpen = false;
}
