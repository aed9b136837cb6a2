#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;
class OrderedJson;
struct ProductImei;

struct AddImeisResult {
    int added = 0;
    QStringList duplicates; // repeats within the call first, then numbers already registered
};

// The register of serialised units: which numbered unit of a product is in stock, sold or
// written off, and with which document. Quantities stay with the stock engine. It opens no
// transaction: the document operations run inside their caller's.
class ImeiService {
public:
    using Clock = std::function<QDateTime()>;
    ImeiService(AppDatabase& db, QString tenantId, Clock clock = {});

    // Trimmed and upper-case: the only form stored and compared.
    static QString normalize(const QString& text);

    std::vector<ProductImei> availableFor(const QString& productId);
    std::vector<ProductImei> forReference(const QString& referenceId);
    // Runs now and again after every change of the register; newest change first.
    std::shared_ptr<LiveQuery> watchByStatus(const QStringList& statuses,
                                             std::function<void(const std::vector<ProductImei>&)> onRows);

    AddImeisResult addImeis(const QStringList& texts, const QString& productId);
    // Claims the given available units for a document, all or none: raises
    // ImeiUnavailableException when fewer end up claimed, for the caller's rollback.
    void markSold(const QStringList& imeiIds, const QString& referenceId, const QString& referenceNo,
                  const QString& referenceType = QStringLiteral("sales_invoice"));
    void releaseForReference(const QString& referenceId);
    void returnToStock(const QStringList& imeiIds, const QString& returnId, const QString& returnNo);
    void restoreSoldForReturn(const QString& invoiceId, const QString& invoiceNo, const QString& returnId);
    void markDamaged(const QString& imeiId, const std::optional<QString>& damageReference);
    bool renameImei(const QString& imeiId, const QString& newText);
    // Refuses a sold unit: its sale still names it.
    void deleteImei(const QString& imeiId);

private:
    QDateTime now() const;
    void queue(const QString& operation, const OrderedJson& payload, const QString& id);

    AppDatabase& m_db;
    QString m_tenantId;
    Clock m_clock;
};
