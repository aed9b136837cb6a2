/*
 * Runs one tab that lists document categories and lets the user add, rename or delete them. User
 * actions change m_state and then ask m_render for a new picture; buildTable and buildPanel make
 * their widgets from m_state and from m_page, which loadPage is given to fill. Edit and delete
 * buttons follow the user's rights, and the write calls are handed a guard as well, so a right is
 * asked about again when the action runs. Writes do nothing while there is no database.
 */
#include "features/documents/document_categories_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/documents/documents_kit.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/later_render.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString categoriesText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

} // namespace

// The first read and render start here and not in the base constructor: virtual calls made there
// would not reach this class's overrides, and m_state would not exist yet.
DocumentCategoriesScreen::DocumentCategoriesScreen(DocumentsEnvironment env, QWidget* parent)
    : DocumentsTab(std::move(env), kModule, {900, 320}, parent)
    , m_state(std::make_unique<CategoriesScreenState>())
{
    setObjectName(QStringLiteral("documentCategoriesScreen"));
    addHeader("documentCategories", "documentCategoriesDesc", "addCategory", [this] { openCreate(); });
    watchList({QStringLiteral("document_categories"), QStringLiteral("documents")});
    reload();
    render();
}

DocumentCategoriesScreen::~DocumentCategoriesScreen()
{
    // loadPage is given m_state and m_page by reference, and both are destroyed before the base
    // destructor runs. Reading is therefore ended while they still exist.
    stopReading();
}

void DocumentCategoriesScreen::reload()
{
    // The filter is made anew for each read, so it carries the tenant of that moment.
    loadPage(*m_state, m_state->tablePage(), CategoriesFilter{m_env.tenant()}, loadCategoriesPage, m_page);
}

void DocumentCategoriesScreen::choosePage(int page)
{
    goToPage(*m_state, m_state->tablePage(), page);
}

QWidget* DocumentCategoriesScreen::buildTable(QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    const PageSlice<CategoryListRow>& slice = m_page.slice;
    DocumentsTableSpec spec = pagedSpec(slice, QStringLiteral("📂"), categoriesText("noCategoriesYet"), 460);
    spec.header = [](QWidget* head) {
        return QList<DocumentsSized>{DocumentsCell::header(QStringLiteral("#"), head, 56),
                                     DocumentsCell::header(categoriesText("name"), head, {}, 4),
                                     DocumentsCell::header(categoriesText("actions"), head, 110)};
    };
    const bool canEdit = m_rights.can(PermAction::edit);
    const bool canDelete = m_rights.can(PermAction::delete_);
    // The index counts over the whole list, not the page: with start 20, index 23 reads rows[3]
    // and is shown as number 24. Capturing slice by reference works because the table frame calls
    // this while it is being built.
    spec.row = [this, colours, canEdit, canDelete, &slice](int index, QWidget* line) {
        const DocumentCategory category = slice.rows[index - slice.start].category;
        auto* actions = new QWidget(line);
        auto* buttons = new QHBoxLayout(actions);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(6);
        if (canEdit)
            buttons->addWidget(new DocumentsIconAction(
                QStringLiteral("✎"), colours.info, categoriesText("edit"), [this, category] { openEdit(category); }, actions));
        if (canDelete)
            buttons->addWidget(new DocumentsIconAction(
                QStringLiteral("🗑"), colours.danger, categoriesText("delete"), [this, category] { deleteCategory(category); },
                actions));
        buttons->addStretch();
        // Widths and weights repeat those of the header cells; a change in one place must be made
        // in the other or the columns drift apart.
        return QList<DocumentsSized>{DocumentsCell::index(index + 1, line),
                                     DocumentsCell::text(QStringLiteral("📁 ") + category.name, line, true, {}, 4),
                                     DocumentsSized{1, 110, actions}};
    };
    // A tap comes long after this method has returned, when m_page may hold another page. The
    // lambda therefore keeps its own copy of the rows and their start.
    if (canEdit)
        spec.tapRow = [this, rows = slice.rows, start = slice.start](int index) { openEdit(rows[index - start].category); };
    // Marks the row whose category is open in the panel. While a new category is being entered
    // editing() is empty, so no row is tinted.
    spec.tinted = [this, &slice](int index) {
        return m_state->panelOpen() && m_state->editing()
            && m_state->editing()->id == slice.rows[index - slice.start].category.id;
    };
    return new DocumentsTableFrame(spec, parent);
}

DocumentsPanel* DocumentCategoriesScreen::buildPanel(QWidget* parent)
{
    const bool editing = m_state->editing().has_value();
    auto* panel = new DocumentsPanel(
        categoriesText(editing ? "editCategory" : "newCategory"), [this] { closePanel(); },
        categoriesText(editing ? "updateCategory" : "createCategory"), [this] { save(); }, parent);
    QWidget* inner = panel->content()->parentWidget();
    panel->content()->addWidget(new DocumentsFieldLabel(categoriesText("name"), true, inner));
    // Enter saves on the next turn of the event loop, once the field's own signal handler has
    // returned, so nothing save() does to the panel happens inside that handler. The pending call
    // is dropped if the screen goes first.
    auto* name = new DocumentsTextField(
        m_state->nameText(), categoriesText("egLicensesContracts"), 1,
        [this](const QString& text) { m_state->setNameText(text); },
        [this](const QString&) { QTimer::singleShot(0, this, [this] { save(); }); }, inner);
    name->line()->setObjectName(QStringLiteral("categoryNameField"));
    panel->content()->addWidget(name);
    panel->content()->addStretch();
    panel->setSaving(m_state->saving());
    // Focus waits until the panel has been returned and can be placed in the screen. With the
    // field as context, the call is dropped if a newer render deletes it.
    QTimer::singleShot(0, name, [name] { name->takeFocus(); });
    return panel;
}

void DocumentCategoriesScreen::openCreate()
{
    m_state->openCreate();
    m_render->request();
}

void DocumentCategoriesScreen::openEdit(const DocumentCategory& category)
{
    m_state->openEdit(category);
    m_render->request();
}

void DocumentCategoriesScreen::closePanel()
{
    m_state->closePanel();
    m_render->request();
}

void DocumentCategoriesScreen::save()
{
    if (!m_db)
        return;
    reportSave(m_state->save(*m_db, m_env.tenant(), m_env.now(), [this](PermAction action) { return m_rights.guard(action); }),
               "categoryCreated", "categoryUpdated");
}

void DocumentCategoriesScreen::deleteCategory(const DocumentCategory& category)
{
    if (!m_db)
        return;
    const QPointer<DocumentCategoriesScreen> alive(this);
    // An unset confirm function counts as a no, and so does a yes given after the screen has gone.
    const DocumentsWriteOutcome outcome = m_state->remove(*m_db, m_env.tenant(), category, [&](const QString& message) {
        return m_env.confirm && m_env.confirm(this, message, categoriesText("deleteCategory"), m_rights.deleteGuard()) && alive;
    });
    if (alive)
        reportDelete(outcome, "categoryDeleted");
}
