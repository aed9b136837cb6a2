#pragma once

#include "features/catalogue/add_edit_product_state.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class LiveQuery;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The product form: a new product or an edit, as a page of the workspace, the hub's new-product
// tab or the quick-add dialog of the document screens. It draws AddEditProductState and lays
// itself out again when its lists or the business's switches change.
class AddEditProductScreen : public QWidget {
    Q_OBJECT
public:
    AddEditProductScreen(CatalogueEnvironment env, AddEditProductOptions options, QWidget* parent = nullptr);
    ~AddEditProductScreen() override;

    using QWidget::show;
    // Checks the right to add products, then runs the form in a modal dialog: the product as
    // stored after a save, none when refused or closed.
    static std::optional<Product> show(QWidget* context, CatalogueEnvironment env, const QString& initialName = {},
                                       bool focusPurchasePrice = false);
    // The dialog show() runs, not yet opened; its form is the child named "addEditProductScreen".
    static QDialog* createDialog(QWidget* context, CatalogueEnvironment env, const QString& initialName, bool focusPurchasePrice);

    AddEditProductState& state() { return *m_state; }
    const ProductFormSwitches& switches() const { return m_switches; }
    // After a save in a dialog: the product as stored.
    const std::optional<Product>& savedProduct() const { return m_saved; }

    void save();
    // Takes the image of a file as the image tile's pick does.
    void pickImageFrom(const QString& path);
    void setExpiryDate(const std::optional<QDate>& date);
    // The expiry date's modal calendar, in the dark scheme; a picked day becomes the date.
    void pickExpiryDate();
    // What a scan hands over: the barcode's text replaces the field's.
    void setScannedBarcode(const QString& text);
    // The control a focus name stands for (the first stock row's for its two names).
    QWidget* control(const QString& focusName) const;

signals:
    void saved(const Product& product);
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch();
    void applyLists(ProductFormLists lists);
    void scheduleRebuild(const QString& focusAfter = {});
    void rebuild();
    void layoutBasicInfo();
    void refreshHints();
    void refreshPrefixes();
    void moveFocusFrom(const QString& from);
    void focusLater(const QString& focusName, int delayMs = 0);
    void pickImage();
    void quickAddMaster(MasterTable table, const std::function<void(const QString&)>& onCreated);
    void quickAddWarehouse(int rowKey);
    std::shared_ptr<AppDatabase> database() const;
    bool canAdd(const QString& module) const;
    UnitNameOf unitNames() const;

    QWidget* buildBasicInfo(QWidget* parent);
    QWidget* buildClassification(QWidget* parent);
    QWidget* buildPricing(QWidget* parent);
    QWidget* buildUnits(QWidget* parent);
    QWidget* buildExpiry(QWidget* parent);
    QWidget* buildCustomFields(QWidget* parent);
    QWidget* buildStockRow(QWidget* parent, int index);

    std::unique_ptr<AddEditProductState> m_state;
    ProductFormLists m_lists;
    ProductFormSwitches m_switches;
    std::shared_ptr<LiveQuery> m_listsQuery;
    std::optional<Product> m_saved;
    bool m_rebuildPending = false;
    QString m_focusAfterRebuild;

    QToolButton* m_leading = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_saveButton = nullptr;
    QLabel* m_spinner = nullptr;
    QScrollArea* m_scroll = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_basicSection;
    QList<QPointer<QWidget>> m_basicFields;
    QPointer<QLabel> m_nameError;
    QPointer<QLabel> m_chainHint;
    QPointer<QLabel> m_priceHint;
    QPointer<QLabel> m_stockHint;
    QList<QPointer<QLabel>> m_pricePrefixes;
};
