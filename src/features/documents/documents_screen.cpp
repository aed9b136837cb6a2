/*
 * Shows a tenant's documents as a filtered, paged table with a side panel to create or edit one.
 * The user's choices and typed text go into DocumentsScreenState; reload() turns its filters into
 * a query that fills m_page, from which buildTable() draws, while buildPanel() draws from the
 * state and the category list. Opening or closing the panel, or changing its files, asks m_render
 * for a new drawing instead of altering widgets in place. Picking, previewing, downloading and
 * confirming are functions of the environment, and methods that go on after a dialog first check
 * that the screen still exists.
 */
#include "features/documents/documents_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/documents/document_files.h"
#include "domain/documents/document_service.h"
#include "features/documents/documents_kit.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/document_preview/document_file_actions.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/owned_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

QString documentsText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// The day is that of the local time zone: a document stored at 23:30 UTC shows the next day at
// UTC+2.
QString documentsDay(const QDateTime& at)
{
    return at.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

// A line of the attachment editor: glyph, name and size, an optional preview and the remove action.
QWidget* documentsFileLine(const QString& fileName, const QString& sizeText, std::function<void()> preview,
                           std::function<void()> remove, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(parent);
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("documentFileLine"));
    // documentsFileTitle lays its row into line and hands it back, so the buttons added below
    // stand after the name and size.
    QHBoxLayout* row = documentsFileTitle(line, fileName, sizeText);
    row->setContentsMargins(6, 4, 6, 4);
    if (preview)
        row->addWidget(
            new DocumentsIconAction(QStringLiteral("👁"), colours.info, documentsText("preview"), std::move(preview), line));
    row->addWidget(
        new DocumentsIconAction(QStringLiteral("✕"), colours.danger, documentsText("remove"), std::move(remove), line));
    return line;
}

} // namespace

// The dropdown starts without entries, and must exist before the filter bar takes it and
// fillCategoryFilter() fills it.
DocumentsScreen::DocumentsScreen(DocumentsEnvironment env, QWidget* parent)
    : DocumentsTab(std::move(env), kModule, {1000, 360}, parent)
    , m_state(std::make_unique<DocumentsScreenState>())
{
    setObjectName(QStringLiteral("documentsScreen"));
    addHeader("documentsTab", "documentsTabDesc", "addNew", [this] { openCreate(); });
    m_filter = new DocumentsDropdown(
        {}, kAllCategories, [this](const QString& value) { chooseCategory(value); }, QStringLiteral("📁"), this);
    m_filter->combo()->setObjectName(QStringLiteral("documentsCategoryFilter"));
    addFilterBar(
        "searchDocuments", [this](const QString& text) { setSearch(text); }, m_filter);
    fillCategoryFilter();
    watchList({QStringLiteral("documents"), QStringLiteral("document_files"), QStringLiteral("document_categories")});
    // Without a database the filter keeps its two fixed entries. The loader captures the tenant by
    // value and not the screen; the second function does use the screen's members, so the watch
    // must not outlive them.
    if (m_db)
        m_categoriesWatch = m_db->watch(
            {QStringLiteral("document_categories")},
            [tenant = m_env.tenant()](AppDatabase& db) { return loadCategories(db, tenant); },
            [this](std::vector<DocumentCategory> categories) {
                m_categories = std::move(categories);
                fillCategoryFilter();
                m_render->request();
            });
    reload();
    render();
}

DocumentsScreen::~DocumentsScreen()
{
    // The watch and the page reading work for members of this class, which are destroyed before
    // the DocumentsTab base, so both are ended while those members still exist.
    m_categoriesWatch.reset();
    stopReading();
}

QLineEdit* DocumentsScreen::searchField() const
{
    return filterBar()->field();
}

QComboBox* DocumentsScreen::categoryFilter() const
{
    return m_filter->combo();
}

// The two fixed entries carry the marker values that loadDocumentsPage tests for. The state's
// filter goes through dropdownValue together with the current categories, since the chosen one may
// have been deleted.
void DocumentsScreen::fillCategoryFilter()
{
    QList<DocumentsDropdown::Item> items{{kAllCategories, documentsText("allCategories")},
                                         {kNoCategory, documentsText("uncategorized")}};
    for (const DocumentCategory& category : m_categories)
        items.append({category.id, category.name});
    m_filter->setItems(items, DocumentsScreenState::dropdownValue(m_state->categoryFilter(), m_categories));
}

// The filter is built anew from the state at each call, so a setter has to store its value before
// calling this.
void DocumentsScreen::reload()
{
    DocumentsFilter filter;
    filter.tenantId = m_env.tenant();
    filter.search = m_state->search();
    filter.category = m_state->categoryFilter();
    loadPage(*m_state, m_state->tablePage(), filter, loadDocumentsPage, m_page);
}

void DocumentsScreen::setSearch(const QString& text)
{
    m_state->setSearch(text);
    reload();
}

void DocumentsScreen::chooseCategory(const QString& category)
{
    m_state->setCategoryFilter(category);
    reload();
}

void DocumentsScreen::choosePage(int page)
{
    goToPage(*m_state, m_state->tablePage(), page);
}

QWidget* DocumentsScreen::buildTable(QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    const PageSlice<DocumentListRow>& slice = m_page.slice;
    DocumentsTableSpec spec
        = pagedSpec(slice, QStringLiteral("📄"),
                    m_page.allCount == 0 ? documentsText("noDocumentsYet") : documentsText("noDocumentsMatchFilters"), 1040);
    // Widths and weights must agree with the cells of spec.row below: 110 for the date, then
    // shares of 3, 3 and 2. If 800 px are left for those three, they get 300, 300 and 200; a
    // change in one place alone would move the cells away from their headers.
    spec.header = [](QWidget* row) {
        return QList<DocumentsSized>{
                   DocumentsCell::header(QStringLiteral("#"), row, 56),
                   DocumentsCell::header(documentsText("date"), row, 110),
                   DocumentsCell::header(documentsText("name"), row, {}, 3),
                   DocumentsCell::header(documentsText("details"), row, {}, 3),
                   DocumentsCell::header(documentsText("category"), row, {}, 2),
               }
        + actionHeaders(row);
    };
    const bool canEdit = m_rights.can(PermAction::edit);
    const bool canDelete = m_rights.can(PermAction::delete_);
    spec.row = [this, colours, canEdit, canDelete, &slice](int index, QWidget* row) {
        // index counts over the whole list: with a slice that starts at 15, index 17 is rows[2]
        // and is numbered 18. The row is copied because the buttons' actions capture it and may
        // run after m_page has been replaced.
        const DocumentListRow document = slice.rows[index - slice.start];
        auto* name = new QWidget(row);
        auto* nameColumn = new QVBoxLayout(name);
        nameColumn->setContentsMargins(0, 0, 0, 0);
        nameColumn->setSpacing(3);
        nameColumn->addWidget(DocumentsCell::text(document.name, name, true).content);
        if (!document.files.isEmpty()) {
            const QString badge = document.files.size() == 1
                ? document.files.front().fileName
                : documentsText("nFiles").replace(QStringLiteral("{count}"), QString::number(document.files.size()));
            nameColumn->addWidget(new DocumentsBadge(QStringLiteral("📎 ") + badge, colours.info, name));
        }
        const QString details = document.details.value_or(QString()).trimmed();
        QWidget* category = document.categoryName.isEmpty() ? DocumentsCell::text(documentsText("uncategorized"), row).content
                                                            : new DocumentsBadge(document.categoryName, colours.accent, row);
        // Without files, preview and download get empty functions and a tooltip that says why;
        // without the right, edit and delete get empty functions too.
        const bool hasFiles = !document.files.isEmpty();
        const QString noFiles = documentsText("noFilesAttached");
        return QList<DocumentsSized>{
                   DocumentsCell::index(index + 1, row),
                   DocumentsCell::text(documentsDay(document.createdAt), row, false, 110),
                   DocumentsCell::custom(name, 3),
                   DocumentsCell::text(details.isEmpty() ? QStringLiteral("—") : details, row, false, {}, 3),
                   DocumentsCell::custom(category, 2),
               }
        + fileActions(
                   row, hasFiles ? documentsText("preview") : noFiles, hasFiles ? documentsText("download") : noFiles,
                   hasFiles ? std::function<void()>([this, document] { previewDocument(document); }) : std::function<void()>(),
                   hasFiles ? std::function<void()>([this, document] { downloadDocument(document); }) : std::function<void()>(),
                   canEdit ? std::function<void()>([this, document] { openEdit(document); }) : std::function<void()>(),
                   canDelete ? std::function<void()>([this, document] { deleteDocument(document); }) : std::function<void()>());
    };
    if (canEdit)
        // The rows by value: a page read meanwhile replaces the one this table shows.
        spec.tapRow = [this, rows = slice.rows, start = slice.start](int index) { openEdit(rows[index - start]); };
    // A panel for a new document has no editingId, and an empty optional equals no id, so no row
    // is tinted then.
    spec.tinted = [this, &slice](int index) {
        return m_state->panelOpen() && m_state->editingId() == slice.rows[index - slice.start].id;
    };
    return new DocumentsTableFrame(spec, parent);
}

// The fields start from the state and write every edit back to it, so a panel built again, for
// instance after a file was removed, still shows what was typed.
DocumentsPanel* DocumentsScreen::buildPanel(QWidget* parent)
{
    const bool editing = m_state->editingId().has_value();
    auto* panel = new DocumentsPanel(
        documentsText(editing ? "editDocument" : "addNewDocument"), [this] { closePanel(); },
        documentsText(editing ? "updateDocument" : "saveDocument"), [this] { save(); }, parent);
    QVBoxLayout* content = panel->content();
    QWidget* inner = content->parentWidget();
    const ThemeColors colours = ThemeColors::of(this);
    content->addWidget(new DocumentsFieldLabel(documentsText("category"), false, inner));
    auto* category = new QComboBox(inner);
    category->setObjectName(QStringLiteral("documentPanelCategory"));
    category->addItem(documentsText("uncategorized"), kNoCategory);
    for (const DocumentCategory& each : m_categories)
        category->addItem(each.name, each.id);
    // This combo has no entry for all categories, so that answer is shown as uncategorised, as for
    // a document whose category is gone. Only the local value changes here, not the state's.
    QString shown = m_state->panelCategory();
    if (DocumentsScreenState::dropdownValue(shown, m_categories) == kAllCategories)
        shown = kNoCategory;
    // findData gives -1 when nothing matches; max turns that into 0, the uncategorised entry.
    category->setCurrentIndex(std::max(0, category->findData(shown)));
    connect(category, &QComboBox::activated, this,
            [this, category](int index) { m_state->setPanelCategory(category->itemData(index).toString()); });
    content->addWidget(category);
    if (m_categories.empty()) {
        auto* hint = new QLabel(documentsText("noCategoriesHint"), inner);
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::caption));
        content->addWidget(hint);
    }
    content->addWidget(new DocumentsFieldLabel(documentsText("documentName"), true, inner));
    // Made before the name field, whose submit action moves the focus here; the order on screen
    // comes from the addWidget calls below.
    auto* details = new DocumentsTextField(
        m_state->detailsText(), documentsText("optionalDescription"), 3,
        [this](const QString& text) { m_state->setDetailsText(text); }, {}, inner);
    details->box()->setObjectName(QStringLiteral("documentDetailsField"));
    auto* name = new DocumentsTextField(
        m_state->nameText(), documentsText("egTradeLicense"), 1, [this](const QString& text) { m_state->setNameText(text); },
        [details](const QString&) { details->takeFocus(); }, inner);
    name->line()->setObjectName(QStringLiteral("documentNameField"));
    content->addWidget(name);
    content->addWidget(new DocumentsFieldLabel(documentsText("documentDetails"), false, inner));
    content->addWidget(details);
    content->addWidget(new DocumentsFieldLabel(documentsText("attachDocuments"), false, inner));
    auto* box = new QFrame(inner);
    box->setObjectName(QStringLiteral("documentFilesBox"));
    box->setStyleSheet(
        QStringLiteral("#documentFilesBox { border: 1px solid %1; border-radius: 6px; }").arg(colours.border.name()));
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(4, 4, 4, 4);
    const QList<DocumentFileSummary> kept = m_state->shownKept();
    if (kept.isEmpty() && m_state->pending().isEmpty()) {
        auto* none = new QLabel(documentsText("noFilesAttachedYet"), box);
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: %1; padding: 12px;").arg(colours.muted.name()));
        lines->addWidget(none);
    }
    // Stored files can be previewed because withContent() reads them by id. Removing one is told
    // to the state, which gets the database later, in save().
    for (const DocumentFileSummary& file : kept) {
        const QString id = file.id;
        lines->addWidget(documentsFileLine(
            file.fileName, documentSizeText(file.bytes), [this, file] { withContent(file, false); },
            [this, id] {
                m_state->removeKept(id);
                m_render->request();
            },
            box));
    }
    // i is the file's place in the pending list when drawn. Places shift after a removal: with
    // three files and the first removed, the second becomes 0. The lines therefore have to be
    // rebuilt with new indices.
    for (int i = 0; i < m_state->pending().size(); ++i) {
        // A picked file has no stored id to read it by, so it gets no preview; its size is the
        // real byte count, not one worked out from base64.
        const DocumentsPickedFile& file = m_state->pending()[i];
        lines->addWidget(documentsFileLine(
            file.fileName, documentSizeText(file.bytes.size()) + QStringLiteral(" · ") + documentsText("pendingSave"), {},
            [this, i] {
                m_state->removePending(i);
                m_render->request();
            },
            box));
    }
    content->addWidget(box);
    documentsAddPickButton(content, documentsText("attachFile"), QStringLiteral("documentAttachFile"), [this] { attachFile(); });
    content->addStretch();
    // A panel built during a save starts with a fresh button, so the busy look has to be set again
    // here.
    panel->setSaving(m_state->saving());
    return panel;
}

void DocumentsScreen::openCreate()
{
    m_state->openCreate();
    m_render->request();
}

// The right is checked again because the table's own check dates from when it was drawn. The files
// are read now instead of taken from the row, which may be older than the database.
void DocumentsScreen::openEdit(const DocumentListRow& row)
{
    if (!m_db || !m_rights.can(PermAction::edit))
        return;
    m_state->openEdit(row, loadDocumentFiles(*m_db, m_env.tenant(), row.id));
    m_render->request();
}

void DocumentsScreen::closePanel()
{
    m_state->closePanel();
    m_render->request();
}

// The picker may run an event loop in which the screen is destroyed, so alive is tested before
// m_state is touched. A missing picker or an empty answer changes nothing.
void DocumentsScreen::attachFile()
{
    const QPointer<DocumentsScreen> alive(this);
    std::optional<DocumentsPickedFile> picked = m_env.pickFile ? m_env.pickFile(this) : std::nullopt;
    if (!alive || !picked)
        return;
    m_state->attach(std::move(*picked));
    m_render->request();
}

void DocumentsScreen::save()
{
    if (!m_db) {
        AppNotify::error(documentsText("noActiveDatabase"));
        return;
    }
    // The state receives the guard as a function and names the right it asks for itself; the two
    // message keys tell a new document from an updated one.
    reportSave(m_state->save(*m_db, m_env.tenant(), m_env.now(), [this](PermAction action) { return m_rights.guard(action); }),
               "documentSaved", "documentUpdated");
}

void DocumentsScreen::deleteDocument(const DocumentListRow& row)
{
    if (!m_db)
        return;
    const QPointer<DocumentsScreen> alive(this);
    // The confirmation is a function handed to remove(). It answers yes only if a confirm function
    // is set, it agreed and the screen outlived it; alive stands last so that it is tested after
    // the dialog has closed.
    const DocumentsWriteOutcome outcome = m_state->remove(*m_db, m_env.tenant(), row.id, [&] {
        const QString message = documentsText("deleteDocumentConfirm").replace(QStringLiteral("{name}"), row.name);
        return m_env.confirm && m_env.confirm(this, message, documentsText("deleteDocument"), m_rights.deleteGuard()) && alive;
    });
    if (alive)
        reportDelete(outcome, "documentDeleted");
}

// A single file is taken without asking. Otherwise a dialog offers one button for each file, and
// closing it without a click gives an empty result, which the callers take as a cancel.
std::optional<DocumentFileSummary> DocumentsScreen::chooseFile(const QList<DocumentFileSummary>& files, bool forDownload)
{
    if (files.size() == 1)
        return files.front();
    OwnedDialog<QDialog> dialog(this);
    dialog->setObjectName(QStringLiteral("documentChooseFile"));
    dialog->setWindowTitle(documentsText(forDownload ? "chooseFileToDownload" : "chooseFileToPreview"));
    dialog->setMaximumSize(420, 460);
    auto* column = new QVBoxLayout(dialog.get());
    auto* title = new QLabel(dialog->windowTitle(), dialog.get());
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(title);
    std::optional<DocumentFileSummary> chosen;
    for (const DocumentFileSummary& file : files) {
        auto* entry = new QPushButton(fileGlyph(file.fileName).symbol + QStringLiteral("  ") + file.fileName
                                          + QStringLiteral("  ·  ") + documentSizeText(file.bytes),
                                      dialog.get());
        entry->setObjectName(QStringLiteral("documentChooseEntry"));
        entry->setStyleSheet(QStringLiteral("text-align: left;"));
        // chosen can be captured by reference because exec() below returns before this function
        // does; file is copied into its own button's handler.
        connect(entry, &QPushButton::clicked, dialog.get(), [shown = dialog.get(), &chosen, file] {
            chosen = file;
            shown->accept();
        });
        column->addWidget(entry);
    }
    dialog.exec();
    return chosen;
}

void DocumentsScreen::withContent(const DocumentFileSummary& file, bool download)
{
    if (!m_db)
        return;
    // One file's content, read now: the list never holds any.
    const std::optional<DocumentFile> stored = DocumentService(*m_db, m_env.tenant()).fileWithContent(file.id);
    // The list may be older than the database: a file deleted since then ends here with a message,
    // and no handler is called.
    if (!stored) {
        AppNotify::error(documentsText("documentNotFound"));
        return;
    }
    // Both handlers take the same arguments, the base64 text and the file name; if the one needed
    // is not set, nothing opens.
    const auto& open = download ? m_env.downloadFile : m_env.previewFile;
    if (open)
        open(this, stored->dataBase64, stored->fileName);
}

// Choosing may run a dialog during which the screen goes away, so alive is tested before the
// member withContent() is called.
void DocumentsScreen::previewDocument(const DocumentListRow& row)
{
    const QPointer<DocumentsScreen> alive(this);
    const std::optional<DocumentFileSummary> file = chooseFile(row.files, false);
    if (alive && file)
        withContent(*file, false);
}

// Same path as previewDocument(), with true selecting the download title in the dialog and the
// download handler after it.
void DocumentsScreen::downloadDocument(const DocumentListRow& row)
{
    const QPointer<DocumentsScreen> alive(this);
    const std::optional<DocumentFileSummary> file = chooseFile(row.files, true);
    if (alive && file)
        withContent(*file, true);
}
