#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"
#include "domain/stock/product_search.h"
#include "domain/stock/unit_options.h"
#include "domain/trade/invoice_numbers.h"
#include "print/invoice_pdf.h"
#include "session/module_environment.h"
#include "ui/state/line_picker_state.h"
#include "ui/theme/breakpoints.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class AppDatabase;
class PermissionState;
class QWidget;
struct InvoicePrintRef;

// What an invoice editor tells the user. The host fills it with its notifications, so the
// editor's logic stays free of widgets.
struct DocumentEditorNotices {
    std::function<void(const QString& title)> warning;
    std::function<void(const QString& title, const QString& message)> error;
    std::function<void(const QString& title, const QString& message, const QStringList& details)> success;
};

// An invoice editor's notices as the program's notices (appNotices) show them.
DocumentEditorNotices appDocumentEditorNotices();

// How one invoice editor sets up the part it shares with the other: where it reads and
// writes, who writes, the party it bills and the texts that name it.
struct DocumentEditorSetup : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    std::function<InvoicePrintRef()> printRef;
    std::function<std::optional<QString>(QWidget* context, const QString& type)> newAccount;
    DocumentEditorNotices notices;
    bool editing = false;
    // The account type the editor bills ("customer" or "vendor") and the rights it writes under.
    QString partyType;
    QString module;
    // The tag of its debug lines.
    const char* logTag = "";
    // The print's title and party label, in English and as translation keys.
    QString documentTitle;
    QString documentTitleKey;
    QString partyLabel;
    QString partyLabelKey;
    // Thrown into a print that outlives its editor.
    QString closedText;
};

// The setup from a module's environment, which names these members alike in each module.
template <class Environment>
DocumentEditorSetup documentEditorSetup(const Environment& environment, bool editing)
{
    DocumentEditorSetup setup(environment.signedIn);
    setup.database = environment.database;
    setup.permissions = environment.permissions;
    setup.schedulePush = environment.schedulePush;
    setup.clock = environment.clock;
    setup.printRef = environment.printRef;
    setup.newAccount = environment.newAccount;
    setup.editing = editing;
    return setup;
}

// The half of a sale or purchase editor that does not depend on which one it is: the header
// and payment entries, the invoice discount and every figure below the lines, the loading of
// the lists, a new party, the save's frame and the draft print's frame. Each editor derives
// from it and adds its lines and its own rules.
class DocumentEditorState {
public:
    enum class CheckoutResult { refused, failed, saved };
    // Renders the draft for a paper and a print language.
    using DraftBuilder = std::function<QByteArray(const PageFormat& format, const QString& language)>;

    explicit DocumentEditorState(DocumentEditorSetup setup);
    virtual ~DocumentEditorState();
    DocumentEditorState(const DocumentEditorState&) = delete;
    DocumentEditorState& operator=(const DocumentEditorState&) = delete;

    bool isEdit() const { return m_setup.editing; }
    // Where the editor reads and for whom, for the controls that read for themselves.
    const std::function<std::shared_ptr<AppDatabase>()>& databaseSource() const { return m_setup.database; }
    QString tenant() const { return m_setup.signedIn.tenantId(); }

    // The host's hand-back after a save.
    std::function<void(const QString& invoiceId)> onSaved;
    // Told after the state changed by itself (a save starting or failing, a party added).
    std::function<void()> onChanged;
    // The widget the dialogs open over; opaque here.
    QWidget* context = nullptr;

    // --- Entries ---------------------------------------------------------------------------
    QDateTime date;
    std::optional<QString> partyId;
    std::optional<QString> warehouseId;
    std::optional<QString> currencyId; // none: the base currency
    QString currencySymbol;
    double rate = 1.0;
    QString paymentMethod = QStringLiteral("cash");
    std::optional<QString> bankAccountId;
    QString paidText;
    QString discountText = QStringLiteral("0");
    bool discountIsPercent = false;
    QString notes;
    double defaultTaxRate = 0.0;
    bool saving = false;
    QList<Account> parties;
    QList<Account> bankAccounts;
    QList<Warehouse> warehouses;
    QList<Product> products;
    bool loaded = false;
    LinePickerState picker;

    // Whether closing the editor now would lose what the user entered: a document being edited,
    // or a new one with a line, notes or a paid amount typed.
    virtual bool holdsUnsavedInput() const { return isEdit() || !notes.trimmed().isEmpty() || !paidText.trimmed().isEmpty(); }

    // --- Figures, computed on every read ---------------------------------------------------
    virtual double subtotal() const = 0;
    virtual double taxTotal() const = 0;
    // Held to 0 … subtotal, a percentage taken of the subtotal.
    double discountAmount() const;
    double total() const;
    InvoiceTender tender() const;
    double settled() const;
    double creditDue() const;
    double change() const;
    // The symbol directly followed by the amount with two decimals.
    QString money(double amount) const;

    // The invoice's currency: the chosen one, else the party's only running currency, else the
    // base. False (and nothing changed) on a failure and for a change overtaken by a later one.
    virtual bool applyCurrency(const std::optional<QString>& chosen, const std::optional<QString>& party) = 0;
    // Quick creation of a party: the right, the form, then the new account chosen.
    void openQuickAddParty();
    // Whether quick creation is offered: it makes a ledger account, so it needs that add right.
    bool canQuickAddParty() const;

    // --- Save and print --------------------------------------------------------------------
    // The save: the right, the editor's own checks, the bank check, then the editor's write;
    // the push, the notice and onSaved after. Nothing is written on a refusal.
    CheckoutResult checkout();
    virtual InvoiceDocInput draftDocInput(const PageFormat& format, const QString& languageCode) const = 0;
    // The draft in the print preview.
    virtual void openPrintPreview() = 0;
    QByteArray buildDraftPdf(const PageFormat& format, const QString& languageCode) const;

    // --- Layout breakpoints of the page ------------------------------------------------------
    static bool topSectionInOneRow(int width) { return width >= breakpoint::editorTop; }
    static bool paymentInOneRow(int width) { return width >= breakpoint::paymentRow; }

protected:
    // What a save wrote: the invoice's id and its number.
    struct SavedDocument {
        QString id;
        QString number;
    };

    std::shared_ptr<AppDatabase> database() const;
    QString user() const { return m_setup.signedIn.userId(); }
    QDateTime now() const;
    const DocumentEditorNotices& notices() const { return m_setup.notices; }
    void changedNow() const;
    const Account* chosenParty() const;

    // Reads the parties (both kinds in b2b mode), bank accounts, warehouses and active products
    // of the signed-in tenant, the default tax and the base symbol, and takes them only once
    // every read is done; the header's warehouse falls to the default one. Answers the base
    // symbol.
    QString readLists(AppDatabase& db);
    // The currency in the entries: none for the base, its symbol and its rate.
    void takeCurrency(const Currency& currency);
    // The currency a change lands on, read without changing anything.
    Currency currencyFor(AppDatabase& db, const std::optional<QString>& chosen, const std::optional<QString>& party) const;

    // A saved item's product among the offered ones.
    std::optional<Product> offeredProduct(const QString& productId) const;
    // A stand-in for a saved item's product that is no longer offered (deleted or inactive): the
    // same id and names, no prices; the editor sets the one it knows.
    Product standInProduct(const QString& productId, const QString& nameEn, const std::optional<QString>& nameAr) const;
    // The unit a saved item was entered in: by its id, else by its factor, else the first.
    static std::optional<UnitOption> itemUnit(const QList<UnitOption>& units, const std::optional<QString>& unitId,
                                              double factor);
    // The stored payment and invoice discount in the entries.
    void takeStoredPayment(const QString& method, const std::optional<QString>& bankAccount, double amountPaid,
                           const QString& discountType, double discountAmount, double storedSubtotal);

    // Each answers a save: the editor's checks before anything is written (each refusal tells
    // why), the write in one transaction, the telling of a failure, and what follows a success.
    virtual bool entriesReady() = 0;
    virtual SavedDocument saveDocument(AppDatabase& db, const Currency& currency) = 0;
    virtual void tellSaveFailed(const std::exception_ptr& error) = 0;
    virtual void afterSave(const SavedDocument& saved, const Currency& currency) = 0;
    // The success notice: the total, its value in the base currency when converted, how much
    // was paid, then the editor's own lines.
    void tellSaved(const QString& title, const QString& number, const QString& baseSymbol, std::optional<double> convertedAt,
                   const QStringList& more) const;

    // The frame of the draft: where it reads, the party's previous balance and the figures of
    // the footer; the editor adds the lines and the number.
    InvoiceDocInput draftFrame(const PageFormat& format, const QString& languageCode, const Account* party,
                               const std::optional<QDateTime>& cutOff, const std::optional<QString>& excludedDocumentId) const;
    // Opens the preview through `open` with a builder that refuses once the editor is gone and
    // the dialog's title; a failure is told.
    void openPreview(const std::function<void(const DraftBuilder& build, const QString& title)>& open) const;
    // The same through a module's environment and its request type, which name their members
    // alike in each module.
    template <class Request, class Environment>
    void openPreviewThrough(const Environment& environment, const QString& fileName, const QString& shareText,
                            const NamedPageFormats& pageFormats = {}) const
    {
        openPreview([&](const DraftBuilder& build, const QString& title) {
            if (!environment.openPreview)
                throw std::runtime_error("The print preview is not available.");
            Request request;
            request.build = build;
            request.fileName = fileName;
            request.shareText = shareText;
            request.title = title;
            request.pageFormats = pageFormats;
            environment.openPreview(context, request);
        });
    }

    // Cleared when the state goes, so work that waited on a dialog sees the editor is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_currencyTicket = 0;
    mutable ProductSearch m_search;

private:
    DocumentEditorSetup m_setup;
};
