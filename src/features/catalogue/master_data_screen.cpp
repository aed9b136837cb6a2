/*
 * Joins a paged list to a live query on one master-data table and turns the list's add and delete
 * callbacks into database writes. Rows reach the list through the watch callback alone: saving and
 * removing write to the database and call push, but do not touch the list themselves. The four
 * screens at the end differ just in the Kind they pass to the shared base.
 */
#include "features/catalogue/master_data_screen.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/catalogue/master_data_list.h"
#include "session/permission_state.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/create_master_data_dialog.h"

#include <QHBoxLayout>
#include <QPointer>

// The rights are built from the members m_env and m_kind, not from the moved-from parameters, so
// both must stay declared before m_rights.
MasterDataScreen::MasterDataScreen(Kind kind, CatalogueEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_kind(std::move(kind))
    , m_env(std::move(env))
    , m_rights(m_env.permissions, m_kind.module)
{
    setObjectName(m_kind.objectName);
    // Opening the database may throw; the screen is then built without one, with its list in place
    // but no query behind it.
    try {
        m_db = m_env.database ? m_env.database() : nullptr;
    } catch (const std::exception&) {
        m_db.reset();
    }

    MasterDataList::Config config;
    config.titleOf = [](const MasterDataRow& row) { return row.nameEn; };
    config.subtitleOf = [](const MasterDataRow& row) { return row.description; };
    config.onAdd = [this] { add(); };
    config.onDelete = [this](const MasterDataRow& row) { remove(row); };
    config.emptyIcon = m_kind.emptyIcon;
    config.emptyText = kv::t(m_kind.emptyKey);
    // The rights are passed as functions, not as values, so a later drawing sees the rights of
    // that moment.
    config.canAdd = [this] { return m_rights.can(PermAction::add); };
    config.canDelete = [this] { return m_rights.can(PermAction::delete_); };

    // The outer stretches have factor 0 against the list's 100, so the list takes the width up to
    // 720 and the stretches then share the rest, which centres it.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addStretch();
    m_list = new MasterDataList(std::move(config), this);
    m_list->setMaximumWidth(720);
    outer->addWidget(m_list, 100);
    outer->addStretch();

    // With the list as receiver, Qt drops the connection when the list is destroyed.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, m_list, &MasterDataList::render);
    if (!m_db)
        return;
    // The tenant is read once and captured by value, so the loader does not depend on this object.
    const QString tenant = m_env.tenant();
    // The callbacks hold a guarded pointer, which turns null when the list is destroyed, so a late
    // result is dropped.
    QPointer<MasterDataList> alive(m_list);
    m_query = m_db->watch(
        {masterTableName(m_kind.table)},
        [table = m_kind.table, tenant](AppDatabase& db) { return loadMasterDataRows(db, table, tenant); },
        [alive](QList<MasterDataRow> rows) {
            if (alive)
                alive->setItems(std::move(rows));
        },
        [alive](std::exception_ptr) {
            // A failed read shows no rows.
            if (alive)
                alive->setItems({});
        });
}

MasterDataScreen::~MasterDataScreen()
{
    // There is no query when the constructor found no database.
    if (m_query)
        m_query->cancel();
}

MasterDataRow MasterDataScreen::save(const MasterDataNames& names)
{
    // This throws rather than returning an empty row, so the callback that add hands to the dialog
    // can throw too.
    if (!m_db)
        throw std::runtime_error("No active database. Please select an account.");
    MasterDataRow row = addMasterDataRow(*m_db, m_kind.table, m_env.tenant(), names, m_env.now());
    // Reached after a successful write; an exception from the insert skips the push.
    m_env.push();
    return row;
}

void MasterDataScreen::add()
{
    // The right is checked again at the action itself, since add is public and can be called
    // without the button.
    if (!m_rights.guard(PermAction::add))
        return;
    // The dialog receives the id of the stored row, wrapped in a QVariant, not the row.
    CreateMasterDataDialog::show(
        this, [this](const MasterDataNames& names) { return QVariant::fromValue(save(names).id); }, m_kind.type);
}

void MasterDataScreen::remove(const MasterDataRow& row)
{
    // The confirmation also receives the delete guard, and nothing is touched unless it returns
    // true.
    if (!confirmDeleteAction(this, row.nameEn, kv::t(QStringLiteral("delete")), m_rights.deleteGuard()))
        return;
    if (!m_db)
        return;
    try {
        deleteMasterDataRow(*m_db, m_kind.table, m_env.tenant(), row.id);
    } catch (const std::exception& error) {
        // Nothing was removed; the user must not think it was.
        AppNotify::error(QStringLiteral("Error: ") + exceptionText(error));
        // Leaving here keeps a failed delete from being pushed.
        return;
    }
    m_env.push();
}

// The braces fill Kind in its declared order: table, module, type, empty key, icon, object name.
// Four of these are strings, so swapping two of them would still compile.
CategoriesScreen::CategoriesScreen(CatalogueEnvironment env, QWidget* parent)
    : MasterDataScreen({MasterTable::categories, kModule, MasterDataType::category, QStringLiteral("noCategoriesYet"),
                        QStringLiteral("📂"), QStringLiteral("categoriesScreen")},
                       std::move(env), parent)
{
}

// kModule is the constant of this class, so the rights asked are those of products.brands.
BrandsScreen::BrandsScreen(CatalogueEnvironment env, QWidget* parent)
    : MasterDataScreen({MasterTable::brands, kModule, MasterDataType::brand, QStringLiteral("noBrandsYet"),
                        QStringLiteral("🏷"), QStringLiteral("brandsScreen")},
                       std::move(env), parent)
{
}

ManufacturersScreen::ManufacturersScreen(CatalogueEnvironment env, QWidget* parent)
    : MasterDataScreen({MasterTable::manufacturers, kModule, MasterDataType::manufacturer, QStringLiteral("noManufacturersYet"),
                        QStringLiteral("🏭"), QStringLiteral("manufacturersScreen")},
                       std::move(env), parent)
{
}

UnitsScreen::UnitsScreen(CatalogueEnvironment env, QWidget* parent)
    : MasterDataScreen({MasterTable::units, kModule, MasterDataType::unit, QStringLiteral("noUnitsYet"), QStringLiteral("📏"),
                        QStringLiteral("unitsScreen")},
                       std::move(env), parent)
{
}
