#pragma once

#include "domain/parties/quick_create.h"
#include "domain/stock/master_data_service.h"
#include "features/catalogue/catalogue_environment.h"
#include "ui/widgets/permission_guard.h"

#include <QWidget>

#include <memory>

class LiveQuery;
class MasterDataList;

// One master-data screen: the tenant's rows of its table in a MasterDataList, added through
// the quick-create dialog and deleted after the confirmation, both with the rights of its module.
class MasterDataScreen : public QWidget {
    Q_OBJECT
public:
    struct Kind {
        MasterTable table;
        QString module;
        MasterDataType type;
        QString emptyKey;
        QString emptyIcon;
        QString objectName;
    };

    MasterDataScreen(Kind kind, CatalogueEnvironment env, QWidget* parent = nullptr);
    ~MasterDataScreen() override;

    const Kind& kind() const { return m_kind; }
    MasterDataList* list() const { return m_list; }

    // The list's actions, for the list and for tests.
    void add();
    void remove(const MasterDataRow& row);
    // Writes one row as the dialog's create does; returns the stored row.
    MasterDataRow save(const MasterDataNames& names);

private:
    Kind m_kind;
    CatalogueEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<LiveQuery> m_query;
    MasterDataList* m_list = nullptr;
};

class CategoriesScreen : public MasterDataScreen {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("products.categories");
    explicit CategoriesScreen(CatalogueEnvironment env, QWidget* parent = nullptr);
};

class BrandsScreen : public MasterDataScreen {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("products.brands");
    explicit BrandsScreen(CatalogueEnvironment env, QWidget* parent = nullptr);
};

class ManufacturersScreen : public MasterDataScreen {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("products.manufacturers");
    explicit ManufacturersScreen(CatalogueEnvironment env, QWidget* parent = nullptr);
};

class UnitsScreen : public MasterDataScreen {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("products.units");
    explicit UnitsScreen(CatalogueEnvironment env, QWidget* parent = nullptr);
};
