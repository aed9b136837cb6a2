#pragma once

#include "base/perm_action.h"
#include "features/stock/stock_environment.h"
#include "features/stock/imei_queries.h"
#include "ui/state/list_frame_state.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class BackgroundReader;
class ListFrameReader;

enum class ImeiTab { add, available, out };

// The IMEI register without widgets, on the list frame's state: the tracked products, the two
// lists with their product and status filters, the frame's search and page (one page read at a
// time off the interface thread, again after every write to the register), the row actions, and
// the add tab's staging of typed or scanned numbers. Every write goes through the IMEI service.
class ImeiScreenState : public ListFrameState {
public:
    static inline const QString kModule = QStringLiteral("products.imei");

    struct StageOutcome {
        enum class Kind { empty, duplicate, staged };
        Kind kind = Kind::empty;
        QString number; // normalised
    };
    struct SaveOutcome {
        enum class Kind { skipped, refused, saved, failed };
        Kind kind = Kind::skipped;
        int added = 0;
        int duplicates = 0;
        QString error;
    };
    // A row action: done, or the failure's text to show.
    struct ActionOutcome {
        bool ok = true;
        QString error;
    };

    explicit ImeiScreenState(StockEnvironment env);
    ~ImeiScreenState() override;

    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // Reads the tracked products off the interface thread; loading() stays true until they come.
    void loadProducts();
    bool loading() const { return m_loading; }
    const QList<Product>& products() const { return m_products; }
    const Product* productOf(const QString& productId) const;
    // The product's English name, else the bare id.
    QString productName(const QString& productId) const;

    void setTab(ImeiTab tab);
    ImeiTab chosenTab() const { return m_tab; }
    // The add tab counts as the in-stock list for a user who may not add.
    ImeiTab effectiveTab(bool canAdd) const;
    static QStringList statusesOf(ImeiTab tab);

    // The list of the effective tab: filters, search and page; a change of the filters, the
    // search or the tab starts again from the first page.
    void setProductFilter(std::optional<QString> productId);
    void setStatusFilter(std::optional<QString> status);
    // The trimmed text; the frame keeps it lower-cased, as every list on it does.
    void setSearch(const QString& text);
    void setPage(int page);
    const std::optional<QString>& productFilter() const { return m_productFilter; }
    const std::optional<QString>& statusFilter() const { return m_statusFilter; }
    // Reads (again) the page of the tab shown; on the add tab nothing is read.
    void watchList(bool canAdd);
    const std::optional<ImeiPage>& listPage() const { return m_listPage; }
    // The read a page asks for: the shown tab's statuses and the filters, without the page.
    ImeiPageQuery filter() const;
    // A page read: the page it settled on becomes the page kept.
    void setResult(ImeiPage page);

    // The reference column of the out list: "—" without a number; a sold number with its
    // sale links to the sale's print page.
    static QString referenceText(const ProductImei& row);
    static std::optional<QString> referenceRoute(const ProductImei& row);

    ActionOutcome deleteImei(const QString& id);
    ActionOutcome markDamaged(const QString& id, const QString& note);
    // False with "imeiExists" when the number is empty or another row holds it.
    ActionOutcome renameImei(const QString& id, const QString& text);

    // The add tab.
    void setAddProduct(std::optional<QString> productId) { m_addProduct = std::move(productId); }
    const std::optional<QString>& addProduct() const { return m_addProduct; }
    StageOutcome stageScan(const QString& text);
    void removePending(int index);
    const QStringList& pending() const { return m_pending; }
    bool saving() const { return m_saving; }
    bool canSave() const { return !m_saving && !m_pending.isEmpty() && m_addProduct.has_value(); }
    SaveOutcome savePending(const std::function<bool(PermAction)>& guard);

protected:
    QStringList filterKeyParts() const override;

private:
    void changed() const;
    void reload();

    StockEnvironment m_env;
    std::shared_ptr<AppDatabase> m_db;
    std::function<void()> m_onChange;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Owns the readers: the state has no widget to hang them on.
    QObject m_owner;
    std::unique_ptr<ListFrameReader> m_reader;
    BackgroundReader* m_productsReader = nullptr;
    bool m_loading = true;
    QList<Product> m_products;
    ImeiTab m_tab = ImeiTab::add;
    ImeiTab m_shownTab = ImeiTab::available;
    bool m_listing = false;
    std::optional<QString> m_productFilter;
    std::optional<QString> m_statusFilter;
    std::optional<ImeiPage> m_listPage;
    std::optional<QString> m_addProduct;
    QStringList m_pending;
    bool m_saving = false;
};
