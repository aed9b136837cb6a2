#pragma once

#include "database/schema_tables.h"
#include "domain/stock/unit_options.h"
#include "features/pos/pos_environment.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

// One line of a cart: a product in one of its units. A cart holds at most one line per
// product.
struct CartLine {
    int id = 0; // stable while the line lives: a serial choice finds its line by it
    Product product;
    double qty = 1.0;
    double unitPrice = 0.0;
    double discount = 0.0; // nothing changes it; recorded as the item's discount rate
    UnitOption unit;
    QList<UnitOption> unitOptions;
    QList<ProductImei> imeis;

    // The unit's factor, 1 when it is not above 0.
    double unitFactor() const;
    double baseQty() const { return qty * unitFactor(); }
};

// One parked purchase. Every amount is worked out from its fields at each read.
struct CartTab {
    QString id;
    QString name;
    std::vector<CartLine> lines;
    QString receivedText;
    QString discountText;
    bool walkIn = true;
    std::optional<QString> customerId;
    QString paymentMethod = QStringLiteral("cash");
    std::optional<QString> bankAccountId;
    std::optional<QString> cashAccountId;
    double discountValue = 0.0;
    bool discountIsPercent = false;
    QString currency;

    double subtotal() const;
    // The discount held to 0 … subtotal; a percentage is of the subtotal.
    double discountAmount() const;
    double total() const { return subtotal() - discountAmount(); }
    // The received text as a number, 0 when it is not one.
    double received() const;
    double change() const;
    // Each line's quantity cut to a whole number, added up: 1.5 counts 1.
    int itemCount() const;
    int indexOfProduct(const QString& productId) const;
};

// The till without widgets: the carts, the active one, the search text and the category the
// product panel filters by, and every operation on carts and lines. The screen draws these
// fields and calls the operations.
class PosScreenState {
public:
    // The width from which the product and cart panels stand side by side.
    static constexpr int kSideBySideWidth = 900;
    static constexpr int kCartPanelWidth = 360;

    explicit PosScreenState(PosEnvironment environment);

    const PosEnvironment& environment() const { return m_env; }

    // Told after the state changed by itself (a read answered, a dialog closed).
    std::function<void()> onChanged;
    // Whether the screen is still shown; without it, always.
    std::function<bool()> shown;
    // The widget the dialogs open over; opaque here.
    QWidget* context = nullptr;

    QString query; // lower-cased as typed
    std::optional<QString> categoryId;
    bool cartOpen = false;
    bool busy = false;
    QString currency = QStringLiteral("₨");
    std::vector<CartTab> tabs;
    int activeIndex = 0;
    // The cash boxes the cart panel lists (read live) and the one a sale without a choice pays
    // into; the panel fills them.
    QList<Account> cashAccounts;
    std::optional<QString> defaultCashId;

    CartTab& activeCart() { return tabs[static_cast<size_t>(activeIndex)]; }
    const CartTab& activeCart() const { return tabs[static_cast<size_t>(activeIndex)]; }
    // Whether any cart holds a line not yet sold (closing the till would lose it).
    bool holdsUnsoldLines() const
    {
        return !busy && std::any_of(tabs.begin(), tabs.end(), [](const CartTab& tab) { return !tab.lines.empty(); });
    }
    int itemCount() const { return activeCart().itemCount(); }
    // The cash box the active cart shows and a cash sale pays into: its choice while listed,
    // else the default till; none while no box is listed.
    std::optional<QString> shownCashId() const;
    static bool sideBySide(int width) { return width >= kSideBySideWidth; }
    // The floating cart button's text: empty for an empty cart.
    QString floatingCartText() const;

    void setQuery(const QString& text) { query = text.toLower(); }

    void addTab();
    void switchTab(int index);
    void closeTab(int index);
    void removeAt(int index);
    void onCartReorder(int oldIndex, int newIndex);
    // A quantity above 0 is taken; 0 or below removes the line.
    void setQty(int index, double value);

    // Puts one of the product into the active cart: one more of its line, or a new line in
    // its largest unit once its units are read. With serial numbers on, the serial choice
    // opens instead of counting.
    void addProduct(const Product& product);
    // The serial choice of the line with this id, in whichever cart it now is.
    void pickImeis(int lineId);
    // The base currency's symbol for the till and every open cart; errors keep the labels.
    void loadCurrency();

    // The complete button and the save shortcut act only with lines and while no sale runs.
    bool canComplete() const { return !busy && !activeCart().lines.empty(); }
    enum class Checkout { nothing, refused, failed, completed };
    // Records the active cart as a sale in one transaction, then resets or closes it.
    Checkout completeSale();
    // The invoice number of the last completed sale.
    const QString& lastInvoiceNumber() const { return m_lastNumber; }
    // Told after a completed sale with the copy that was recorded; the screen prints it.
    std::function<void(const struct TillSale& sale, const QString& invoiceId, const QString& invoiceNumber,
                       const QDateTime& date)>
        onSold;

    // Prints the sold copy: the A4 invoice when a "receipt_paper_size" row holds "A4", else the
    // roll. Never throws: a failure is logged and shown as "printError"; the sale stays.
    void printReceipt(const struct TillSale& sale, const QString& invoiceId, const QString& invoiceNumber, const QDateTime& date);
    // The receipt settings' "receipt_auto_print" switch: on, a sale opens the print dialog by itself.
    bool printsAutomatically() const;
    // The roll receipt's PDF of the sold copy; with a printer format at that printer's scale.
    QByteArray generateReceiptPdf(const struct TillSale& sale, const QString& invoiceNumber, const QDateTime& date,
                                  const std::optional<PageFormat>& printerFormat = std::nullopt) const;
    // Writes the roll receipt to the temporary folder and hands it on, by e-mail or by the
    // other share action; the file's path, or empty after a failure (logged only).
    // They need no till: the sale notice's actions may be pressed after the till has closed.
    static QString shareViaEmail(const PosEnvironment& env, const struct TillSale& sale, const QString& invoiceNumber,
                                 const QDateTime& date);
    static QString shareViaWhatsApp(const PosEnvironment& env, const struct TillSale& sale, const QString& invoiceNumber,
                                    const QDateTime& date);
    // The shared file of a printable number: kept to letters, digits, "_", "." and "-", with
    // ".pdf", in the temporary folder.
    static QString receiptSharePath(const QString& printableNumber);

    // The line with this id in any cart; none once it is gone.
    CartLine* findLine(int lineId);

private:
    CartTab newCart(const QString& name) const;
    bool isShown() const { return !shown || shown(); }
    void changed() const;
    bool imeiMode(const Product& product) const;
    void countAgain(CartLine& line, const Product& product);
    std::shared_ptr<AppDatabase> database() const;

    bool refusedBeforeSale(const CartTab& cart);

    void cleanUpAfterSale(const QString& cartId);

    PosEnvironment m_env;
    int m_nextLineId = 1;
    QString m_lastNumber;
    // The sale notice's print action outlives the till; it prints only while this lives.
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
