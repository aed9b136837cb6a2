/*
 * Shows the tenant's account attachments as a searchable, filtered, paged table with a panel to
 * add or edit one. The search text, account filter, page and open panel live in m_state; a change
 * to the first two goes through reload, which asks for a page of rows into m_page, while panel
 * changes only ask m_render for a redraw. buildTable and buildPanel build their widgets anew from
 * that state. Writes go through m_state with a permission check, and the file itself is read only
 * when a row is opened.
 */
#include "features/documents/account_attachments_screen.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/documents/document_files.h"
#include "domain/parties/account_attachment_service.h"
#include "features/documents/documents_kit.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/document_preview/document_file_actions.h"
#include "ui/widgets/later_render.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString attachmentsText(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

} // namespace

// The order matters: m_filter has to exist before addFilterBar takes it, and filterBar() is used
// only after that. env has been moved into the base by now, so the body reads m_env.
AccountAttachmentsScreen::AccountAttachmentsScreen(DocumentsEnvironment env, QWidget* parent)
    : DocumentsTab(std::move(env), kModule, {1000, 360}, parent)
    , m_state(std::make_unique<AttachmentsScreenState>())
{
    setObjectName(QStringLiteral("accountAttachmentsScreen"));
    addHeader("accountAttachments", "accountAttachmentsDesc", "addAttachment", [this] { openCreate(); });
    m_filter = new DocumentsDropdown(
        {}, kAllCategories, [this](const QString& value) { chooseAccount(value); }, QStringLiteral("👤"), this);
    m_filter->combo()->setObjectName(QStringLiteral("attachmentsAccountFilter"));
    addFilterBar(
        "searchAttachments", [this](const QString& text) { setSearch(text); }, m_filter);
    filterBar()->field()->setObjectName(QStringLiteral("attachmentsSearch"));
    fillAccountFilter();
    watchList({QStringLiteral("account_attachments"), QStringLiteral("accounts")});
    // A second watch besides the list's own, for the names the filter and the panel offer. The
    // tenant is copied into the query closure, which works on the database passed to it and
    // touches no widget; the second closure takes the result into the screen.
    if (m_db)
        m_accountsWatch = m_db->watch(
            {QStringLiteral("accounts")},
            [tenant = m_env.tenant()](AppDatabase& db) { return loadAttachableAccounts(db, tenant); },
            [this](std::vector<Account> accounts) {
                m_accounts = std::move(accounts);
                fillAccountFilter();
                m_render->request();
            });
    reload();
    render();
}

// The watch's callback uses this, so it is dropped before the members it writes to go away.
AccountAttachmentsScreen::~AccountAttachmentsScreen()
{
    m_accountsWatch.reset();
    stopReading();
}

QLineEdit* AccountAttachmentsScreen::searchField() const
{
    return filterBar()->field();
}

QComboBox* AccountAttachmentsScreen::accountFilter() const
{
    return m_filter->combo();
}

// Looks the account up among the loaded ones; stored, the name the caller already has, is the
// answer for an id not found there, as before the first load.
QString AccountAttachmentsScreen::accountName(const QString& id, const QString& stored) const
{
    // The system's own cash account shows its name in the interface language.
    for (const Account& account : m_accounts)
        if (account.id == id)
            return account_names::partyAccount(account.name, account.isSystem);
    return stored;
}

// Runs first before any account is loaded, when it offers only the all-accounts entry, and again
// whenever the watch delivers accounts. The filter in force is passed along each time, since the
// items are replaced.
void AccountAttachmentsScreen::fillAccountFilter()
{
    QList<DocumentsDropdown::Item> items{{kAllCategories, attachmentsText("allAccounts")}};
    for (const Account& account : m_accounts)
        items.append({account.id, accountName(account.id, account.name)});
    m_filter->setItems(items, m_state->accountFilter());
}

// The filter is put together from m_state on each call, so callers change the state first and then
// call this. When all accounts are chosen, accountId carries kAllCategories and the read gets it
// as it stands.
void AccountAttachmentsScreen::reload()
{
    AttachmentsFilter filter;
    filter.tenantId = m_env.tenant();
    filter.search = m_state->search();
    filter.accountId = m_state->accountFilter();
    loadPage(*m_state, m_state->tablePage(), filter, loadAttachmentsPage, m_page);
}

void AccountAttachmentsScreen::setSearch(const QString& text)
{
    m_state->setSearch(text);
    reload();
}

void AccountAttachmentsScreen::chooseAccount(const QString& accountId)
{
    m_state->setAccountFilter(accountId);
    reload();
}

void AccountAttachmentsScreen::choosePage(int page)
{
    goToPage(*m_state, m_state->tablePage(), page);
}

QWidget* AccountAttachmentsScreen::buildTable(QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    const PageSlice<AttachmentListRow>& slice = m_page.slice;
    DocumentsTableSpec spec
        = pagedSpec(slice, QStringLiteral("📎"),
                    attachmentsText(m_page.allCount == 0 ? "noAttachmentsYet" : "noAttachmentsMatchFilters"), 980);
    spec.header = [](QWidget* head) {
        return QList<DocumentsSized>{DocumentsCell::header(QStringLiteral("#"), head, 56),
                                     DocumentsCell::header(attachmentsText("date"), head, 110),
                                     DocumentsCell::header(attachmentsText("account"), head, {}, 3),
                                     DocumentsCell::header(attachmentsText("file"), head, {}, 3)}
        + actionHeaders(head);
    };
    // Rights are read once per build to decide which actions are offered; saving and deleting ask
    // m_rights again through a guard.
    const bool canEdit = m_rights.can(PermAction::edit);
    const bool canDelete = m_rights.can(PermAction::delete_);
    spec.row = [this, colours, canEdit, canDelete, &slice](int index, QWidget* line) {
        // A copy, because the action closures below keep the row until a later click, when m_page
        // may hold another page.
        const AttachmentListRow attachment = slice.rows[index - slice.start];
        auto* account = new QWidget(line);
        auto* accountColumn = new QVBoxLayout(account);
        accountColumn->setContentsMargins(0, 0, 0, 0);
        accountColumn->setSpacing(3);
        if (attachment.accountName.isEmpty()) {
            auto* gone = new QLabel(attachmentsText("deletedAccount"), account);
            gone->setObjectName(QStringLiteral("attachmentDeletedAccount"));
            gone->setStyleSheet(QStringLiteral("font-style: italic; color: %1;").arg(colours.muted.name()));
            accountColumn->addWidget(gone);
        } else {
            auto* name = new QLabel(accountName(attachment.accountId, attachment.accountName), account);
            name->setStyleSheet(QStringLiteral("font-weight: 600;"));
            accountColumn->addWidget(name);
            accountColumn->addWidget(new DocumentsBadge(kv::t(attachment.accountType), colours.info, account));
        }
        auto* file = new QWidget(line);
        documentsFileTitle(file, attachment.fileName, documentSizeText(attachment.bytes))->setContentsMargins(0, 0, 0, 0);
        return QList<DocumentsSized>{
                   DocumentsCell::index(index + 1, line),
                   DocumentsCell::text(attachment.createdAt.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")), line,
                                       false, 110),
                   DocumentsCell::custom(account, 3),
                   DocumentsCell::custom(file, 3),
               }
        + fileActions(
                   line, attachmentsText("preview"), attachmentsText("download"), [this, attachment] { open(attachment, false); },
                   [this, attachment] { open(attachment, true); },
                   canEdit ? std::function<void()>([this, attachment] { openEdit(attachment); }) : std::function<void()>(),
                   canDelete ? std::function<void()>([this, attachment] { deleteAttachment(attachment); })
                             : std::function<void()>());
    };
    // Set only with the edit right. The rows and their start are copied together, so a later tap
    // subtracts the start that belongs to those rows.
    if (canEdit)
        spec.tapRow = [this, rows = slice.rows, start = slice.start](int index) { openEdit(rows[index - start]); };
    spec.tinted = [this, &slice](int index) {
        return m_state->panelOpen() && m_state->editing() && m_state->editing()->id == slice.rows[index - slice.start].id;
    };
    return new DocumentsTableFrame(spec, parent);
}

DocumentsPanel* AccountAttachmentsScreen::buildPanel(QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    const bool editing = m_state->editing().has_value();
    auto* panel = new DocumentsPanel(
        attachmentsText(editing ? "editAttachment" : "newAttachment"), [this] { closePanel(); },
        attachmentsText(editing ? "updateAttachment" : "saveAttachment"), [this] { save(); }, parent);
    QWidget* inner = panel->content()->parentWidget();
    QVBoxLayout* content = panel->content();
    content->addWidget(new DocumentsFieldLabel(attachmentsText("account"), true, inner));
    if (m_accounts.empty()) {
        auto* none = new QLabel(attachmentsText("noAccountsYet"), inner);
        none->setObjectName(QStringLiteral("noAccountsYet"));
        none->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
        content->addWidget(none);
    } else {
        auto* accounts = new QComboBox(inner);
        accounts->setObjectName(QStringLiteral("attachmentPanelAccount"));
        for (const Account& account : m_accounts)
            accounts->addItem(accountName(account.id, account.name), account.id);
        accounts->setCurrentIndex(std::max(0, accounts->findData(m_state->selectedAccount())));
        // activated fires on a user's choice and not on setCurrentIndex, so filling the box writes
        // nothing to the state.
        connect(accounts, &QComboBox::activated, this,
                [this, accounts](int index) { m_state->selectAccount(accounts->itemData(index).toString()); });
        content->addWidget(accounts);
    }
    // A stored attachment already has its file: a new one is optional when editing.
    content->addWidget(new DocumentsFieldLabel(attachmentsText("file"), !editing, inner));
    QString shownName;
    QString shownSize;
    // A newly picked file hides the stored one: its size is counted from the bytes held in memory
    // and marked as pending until saved. With neither, nothing is shown and the button below says
    // attach instead of replace.
    if (m_state->picked()) {
        shownName = m_state->picked()->fileName;
        shownSize = documentSizeText(m_state->picked()->bytes.size()) + QStringLiteral(" · ") + attachmentsText("pendingSave");
    } else if (m_state->editing()) {
        shownName = m_state->editing()->fileName;
        shownSize = documentSizeText(m_state->editing()->bytes);
    }
    if (!shownName.isEmpty()) {
        auto* picked = new QLabel(fileGlyph(shownName).symbol + QStringLiteral("  ") + shownName, inner);
        picked->setObjectName(QStringLiteral("attachmentPanelFile"));
        content->addWidget(picked);
        auto* size = new QLabel(shownSize, inner);
        size->setObjectName(QStringLiteral("attachmentPanelSize"));
        size->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::caption));
        content->addWidget(size);
    }
    documentsAddPickButton(content, attachmentsText(shownName.isEmpty() ? "attachFile" : "replaceFile"),
                           QStringLiteral("attachmentPanelPick"), [this] { pickFile(); });
    content->addStretch();
    // The panel is new on each build, so the saving mark has to be set again from the state.
    panel->setSaving(m_state->saving());
    return panel;
}

void AccountAttachmentsScreen::openCreate()
{
    m_state->openCreate(m_accounts);
    m_render->request();
}

void AccountAttachmentsScreen::openEdit(const AttachmentListRow& row)
{
    m_state->openEdit(row);
    m_render->request();
}

void AccountAttachmentsScreen::closePanel()
{
    m_state->closePanel();
    m_render->request();
}

void AccountAttachmentsScreen::pickFile()
{
    // The screen can be destroyed while the user picks a file; the guarded pointer turns null
    // then, and nothing of the screen is touched.
    const QPointer<AccountAttachmentsScreen> alive(this);
    std::optional<DocumentsPickedFile> picked = m_env.pickFile ? m_env.pickFile(this) : std::nullopt;
    if (!alive || !picked)
        return;
    m_state->pick(std::move(*picked));
    m_render->request();
}

void AccountAttachmentsScreen::save()
{
    if (!m_db)
        return;
    // The guard takes the action as an argument, since whether this adds or edits is known to the
    // state.
    reportSave(m_state->save(*m_db, m_env.tenant(), m_env.now(), [this](PermAction action) { return m_rights.guard(action); }),
               "attachmentSaved", "attachmentUpdated");
}

void AccountAttachmentsScreen::deleteAttachment(const AttachmentListRow& row)
{
    if (!m_db)
        return;
    const QPointer<AccountAttachmentsScreen> alive(this);
    // The lambda asks the user and counts as a yes only when a confirm function exists, the user
    // agrees and the screen is still there afterwards; without a confirm function it is always a
    // no.
    const DocumentsWriteOutcome outcome = m_state->remove(*m_db, m_env.tenant(), row.id, [&] {
        const QString message = attachmentsText("deleteAttachmentConfirm").replace(QStringLiteral("{name}"), row.fileName);
        return m_env.confirm && m_env.confirm(this, message, attachmentsText("deleteAttachment"), m_rights.deleteGuard())
            && alive;
    });
    if (alive)
        reportDelete(outcome, "attachmentDeleted");
}

void AccountAttachmentsScreen::open(const AttachmentListRow& row, bool download)
{
    if (!m_db)
        return;
    // One attachment's content, read when it is opened: the list holds none.
    const std::optional<AccountAttachment> stored = AccountAttachmentService(*m_db, m_env.tenant()).withContent(row.id);
    // The row on screen can be older than the table: an attachment deleted meanwhile is not found
    // and is reported instead of opened.
    if (!stored) {
        AppNotify::error(attachmentsText("attachmentNotFound"));
        return;
    }
    // Both functions take the same arguments, the content still as Base64; an unset one makes the
    // call do nothing.
    const auto& handOver = download ? m_env.downloadFile : m_env.previewFile;
    if (handOver)
        handOver(this, stored->dataBase64, stored->fileName);
}
