#pragma once

#include "base/page_format.h"
#include "database/schema_tables.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class PermissionState;
class QWidget;
class StateNode;
struct InvoicePrintRef;

// Renders a document for a paper and a print language.
using PurchaseDocumentBuilder = std::function<QByteArray(const PageFormat& format, const QString& language)>;

// The print preview as the purchases module opens it.
struct PurchasePreviewRequest {
    PurchaseDocumentBuilder build;
    QString fileName;
    QString shareText;
    QString title;
    NamedPageFormats pageFormats;
};

// What the purchase screens work with. The workspace passes the open business's objects;
// tests pass their own and stand in for every dialog.
struct PurchasesEnvironment {
    // The open database; throws when none is open.
    std::function<std::shared_ptr<AppDatabase>()> database;
    // The signed-in tenant and user, none when nobody is signed in.
    std::function<std::optional<QString>()> tenantId;
    std::function<std::optional<QString>()> userId;
    // The signed-in user's rights; without them nothing is allowed.
    PermissionState* permissions = nullptr;
    // Asks the sync engine for a push after a write.
    std::function<void()> schedulePush;
    // Local time: a new purchase's date.
    std::function<QDateTime()> clock;
    // Feature switches, read when they matter, and the nodes that tell when they change.
    std::function<bool()> showTax;
    std::function<bool()> useBatch;
    std::function<bool()> useExpiry;
    StateNode* showTaxChanged = nullptr;
    StateNode* useBatchChanged = nullptr;
    StateNode* useExpiryChanged = nullptr;
    // Translations and languages a print reads.
    std::function<InvoicePrintRef()> printRef;

    // Dialogs. Each returns when the dialog has closed.
    std::function<void(QWidget* context, const PurchasePreviewRequest& request)> openPreview;
    // The party-account form for a new account of the type; the new id, none when cancelled.
    std::function<std::optional<QString>(QWidget* context, const QString& type)> newAccount;
    // The quick-add product form; the product as stored, none when refused or closed.
    std::function<std::optional<Product>(QWidget* context, const QString& initialName, bool focusPurchasePrice)> newProduct;
    // The date picker of a line's expiry between the two days; none when cancelled.
    std::function<std::optional<QDate>(QWidget* context, const QDate& initial, const QDate& first, const QDate& last)> pickDate;
    // The camera scan sheet: the first code read, none when closed without one.
    std::function<std::optional<QString>(QWidget* context)> scanBarcode;

    QDateTime now() const;
    void push() const;
    QString tenant() const;
    static bool isOn(const std::function<bool()>& flag) { return flag && flag(); }
};
