#include "features/documents/document_categories_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/documents/documents_kit.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/layout_clearing.h"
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

DocumentCategoriesScreen::DocumentCategoriesScreen(DocumentsEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
    , m_state(std::make_unique<CategoriesScreenState>())
{
    setObjectName(QStringLiteral("documentCategoriesScreen"));
    m_render = new LaterRender(this, [this] { render(); });
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(14);
    m_column->addWidget(new DocumentsHeader(categoriesText("documentCategories"), categoriesText("documentCategoriesDesc"),
                                            categoriesText("addCategory"),
                                            m_rights.can(PermAction::add) ? std::function<void()>([this] { openCreate(); })
                                                                          : std::function<void()>(),
                                            this));
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(
            this, m_db, QSet<QString>{QStringLiteral("document_categories"), QStringLiteral("documents")}, [this] { reload(); });
    reload();
    render();
}

DocumentCategoriesScreen::~DocumentCategoriesScreen()
{
    if (m_reader)
        m_reader->stop();
}

void DocumentCategoriesScreen::reload()
{
    if (!m_reader)
        return;
    m_reader->load(
        CategoriesFilter{m_env.tenant()}, m_state->pageToLoad(), loadCategoriesPage,
        [this](CategoriesPage page) {
            m_loadError.clear();
            m_delivered = true;
            if (m_state->tablePage().configure(page.slice.total) && page.slice.page != 0) {
                m_state->setPage(0);
                reload();
                return;
            }
            m_state->setPage(page.slice.page);
            m_page = std::move(page);
            m_render->request();
        },
        [this](const QString& error) {
            m_loadError = error;
            m_render->request();
        });
}

void DocumentCategoriesScreen::choosePage(int page)
{
    m_state->setPage(page);
    m_state->tablePage().setPage(page);
    reload();
}

void DocumentCategoriesScreen::render()
{
    if (m_bodyContent)
        retireWidget(m_column, m_bodyContent);
    m_panel = nullptr;
    m_bodyContent = new QWidget(this);
    auto* row = new QHBoxLayout(m_bodyContent);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    const ThemeColors colours = ThemeColors::of(this);
    auto* holder = new QVBoxLayout;
    if (!m_loadError.isEmpty()) {
        auto* failure = new QLabel(m_loadError, m_bodyContent);
        failure->setWordWrap(true);
        failure->setStyleSheet(themedSheet(QStringLiteral("color: @danger; padding: 24px;")));
        holder->addWidget(failure);
    } else {
        const PageSlice<CategoryListRow>& slice = m_page.slice;
        DocumentsTableSpec spec;
        spec.empty = slice.rows.isEmpty();
        spec.emptySymbol = QStringLiteral("📂");
        spec.emptyText = categoriesText(m_delivered ? "noCategoriesYet" : "loading");
        spec.rowCount = int(slice.rows.size());
        spec.firstRow = slice.start;
        spec.totalRows = slice.total;
        spec.page = slice.page;
        spec.pageCount = slice.pageCount;
        spec.choosePage = [this](int page) { choosePage(page); };
        spec.header = [](QWidget* head) {
            return QList<DocumentsCellSlot>{DocumentsCell::header(QStringLiteral("#"), head, 56),
                                            DocumentsCell::header(categoriesText("name"), head, {}, 4),
                                            DocumentsCell::header(categoriesText("actions"), head, 110)};
        };
        const bool canEdit = m_rights.can(PermAction::edit);
        const bool canDelete = m_rights.can(PermAction::delete_);
        spec.row = [this, colours, canEdit, canDelete, &slice](int index, QWidget* line) {
            const DocumentCategory category = slice.rows[index - slice.start].category;
            auto* actions = new QWidget(line);
            auto* buttons = new QHBoxLayout(actions);
            buttons->setContentsMargins(0, 0, 0, 0);
            buttons->setSpacing(6);
            if (canEdit)
                buttons->addWidget(new DocumentsIconAction(QStringLiteral("✎"), colours.info, categoriesText("edit"),
                                                           [this, category] { openEdit(category); }, actions));
            if (canDelete)
                buttons->addWidget(new DocumentsIconAction(QStringLiteral("🗑"), colours.danger, categoriesText("delete"),
                                                           [this, category] { deleteCategory(category); }, actions));
            buttons->addStretch();
            return QList<DocumentsCellSlot>{DocumentsCell::index(index + 1, line),
                                            DocumentsCell::text(QStringLiteral("📁 ") + category.name, line, true, {}, 4),
                                            DocumentsCellSlot{1, 110, actions}};
        };
        if (canEdit)
            spec.tapRow = [this, rows = slice.rows, start = slice.start](int index) { openEdit(rows[index - start].category); };
        spec.tinted = [this, &slice](int index) {
            return m_state->panelOpen() && m_state->editing() && m_state->editing()->id == slice.rows[index - slice.start].category.id;
        };
        holder->addWidget(documentsTableFrame(spec, m_bodyContent));
    }
    holder->addStretch();
    row->addLayout(holder, 1);
    if (m_state->panelOpen()) {
        const bool editing = m_state->editing().has_value();
        m_panel = new DocumentsPanel(categoriesText(editing ? "editCategory" : "newCategory"), [this] { closePanel(); },
                                     categoriesText(editing ? "updateCategory" : "createCategory"), [this] { save(); }, m_bodyContent);
        m_panel->setFixedWidth(360);
        QWidget* inner = m_panel->content()->parentWidget();
        m_panel->content()->addWidget(documentsFieldLabel(categoriesText("name"), true, inner));
        auto* name = new QLineEdit(m_state->nameText(), inner);
        name->setObjectName(QStringLiteral("categoryNameField"));
        name->setPlaceholderText(categoriesText("egLicensesContracts"));
        connect(name, &QLineEdit::textEdited, this, [this](const QString& text) { m_state->setNameText(text); });
        connect(name, &QLineEdit::returnPressed, this, [this] { QTimer::singleShot(0, this, [this] { save(); }); });
        m_panel->content()->addWidget(name);
        m_panel->content()->addStretch();
        m_panel->setSaving(m_state->saving());
        row->addWidget(m_panel);
        QTimer::singleShot(0, name, [name] { name->setFocus(); });
    }
    m_column->addWidget(m_bodyContent, 1);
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
    const DocumentsWriteOutcome outcome
        = m_state->save(*m_db, m_env.tenant(), m_env.now(), [this](PermAction action) { return m_rights.guard(action); });
    using Kind = DocumentsWriteOutcome::Kind;
    if (outcome.kind == Kind::busy || outcome.kind == Kind::refused)
        return;
    if (outcome.kind == Kind::written) {
        m_env.push();
        AppNotify::success(categoriesText(outcome.updated ? "categoryUpdated" : "categoryCreated"));
    } else {
        AppNotify::error(outcome.message);
    }
    m_render->request();
}

void DocumentCategoriesScreen::deleteCategory(const DocumentCategory& category)
{
    if (!m_db)
        return;
    const QPointer<DocumentCategoriesScreen> alive(this);
    const DocumentsWriteOutcome outcome = m_state->remove(*m_db, m_env.tenant(), category, [&](const QString& message) {
        return m_env.confirm && m_env.confirm(this, message, categoriesText("deleteCategory"), m_rights.deleteGuard()) && alive;
    });
    if (!alive || outcome.kind == DocumentsWriteOutcome::Kind::refused)
        return;
    if (outcome.kind != DocumentsWriteOutcome::Kind::written) {
        AppNotify::error(outcome.message);
        return;
    }
    m_env.push();
    AppNotify::success(categoriesText("categoryDeleted"));
    m_render->request();
}
