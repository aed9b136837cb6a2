/*
 * Holds the form rules of the three documents tabs without any widget. An opener fills the form,
 * setters change it, and save() checks for a running write or a closed panel, then the right, then
 * the input, before it calls the domain service. Every write goes through documentsWrite, which
 * turns exceptions into outcomes the screen can show. A written save closes the panel, while any
 * other outcome leaves the form as it was for another try. Each state object has its own saving
 * flag, so a write in one doesn't block the others.
 */
#include "features/documents/documents_state.h"

#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/documents/document_service.h"
#include "domain/parties/account_attachment_service.h"

#include <algorithm>
#include <exception>

namespace {

// Runs a write with the saving flag raised; the flag ends whatever the write came to.
DocumentsWriteOutcome documentsWrite(bool& saving, const std::function<DocumentsWriteOutcome()>& write)
{
    // A nested call returns busy without running its write and without touching the flag, which
    // still belongs to the outer call.
    if (saving)
        return {DocumentsWriteOutcome::Kind::busy, {}, false};
    saving = true;
    DocumentsWriteOutcome outcome;
    // Handlers are tried in order, so the two specific refusals stay ahead of the general one.
    // They end as invalid with text meant for the user, while anything else derived from
    // std::exception ends as failed with its raw what() text.
    try {
        outcome = write();
    } catch (const DomainInputError& refusal) {
        outcome = {DocumentsWriteOutcome::Kind::invalid, refusal.message(), false};
    } catch (const AttachmentTooLargeError&) {
        outcome = {DocumentsWriteOutcome::Kind::invalid, kv::t(QStringLiteral("fileTooLarge")), false};
    } catch (const std::exception& failure) {
        outcome = {DocumentsWriteOutcome::Kind::failed, QString::fromStdString(failure.what()), false};
    }
    saving = false;
    return outcome;
}

DocumentsWriteOutcome documentsInvalid(const char* key)
{
    return {DocumentsWriteOutcome::Kind::invalid, kv::t(QString::fromLatin1(key)), false};
}

} // namespace

// Only the shown value falls back; the stored filter isn't changed here. With categories c1 and c2
// listed, a choice of c2 gives c2, and a choice of c9 gives kAllCategories. The reserved values
// are tested first because they never need to be in the list.
QString DocumentsScreenState::dropdownValue(const QString& choice, const std::vector<DocumentCategory>& categories)
{
    if (choice == kAllCategories || choice == kNoCategory)
        return choice;
    const bool listed = std::any_of(categories.begin(), categories.end(),
                                    [&](const DocumentCategory& category) { return category.id == choice; });
    return listed ? choice : kAllCategories;
}

// Clears what was typed and the file lists only. The edited id, the panel's category and the open
// flag stay, so each opener has to set them itself.
void DocumentsScreenState::resetForm()
{
    m_name.clear();
    m_details.clear();
    m_pending.clear();
    m_kept.clear();
    m_removed.clear();
}

void DocumentsScreenState::openCreate()
{
    resetForm();
    m_editingId.reset();
    // A new document starts in the category being filtered on. kAllCategories is a filter value
    // and no place to file a document, so it becomes kNoCategory.
    m_panelCategory = m_category != kAllCategories ? m_category : kNoCategory;
    m_panelOpen = true;
}

void DocumentsScreenState::openEdit(const DocumentListRow& row, QList<DocumentFileSummary> kept)
{
    // Must come before the fields are filled, or it would wipe them. It also drops files picked or
    // marked for removal in an earlier form, which would otherwise be saved into this document.
    resetForm();
    m_name = row.name;
    m_details = row.details.value_or(QString());
    m_editingId = row.id;
    m_kept = std::move(kept);
    m_panelCategory = row.categoryId.value_or(kNoCategory);
    m_panelOpen = true;
}

// Leaves the texts and file lists in place; both openers reset them before the form is used again.
void DocumentsScreenState::closePanel()
{
    m_panelOpen = false;
    m_editingId.reset();
}

QList<DocumentFileSummary> DocumentsScreenState::shownKept() const
{
    QList<DocumentFileSummary> shown;
    for (const DocumentFileSummary& file : m_kept)
        if (!m_removed.contains(file.id))
            shown.append(file);
    return shown;
}

// Only marks the file: m_kept stays whole and shownKept() hides the marked one, while the stored
// file is untouched until save() passes the ids on. Marking the same id twice records it once.
void DocumentsScreenState::removeKept(const QString& fileId)
{
    if (!m_removed.contains(fileId))
        m_removed.append(fileId);
}

void DocumentsScreenState::removePending(int index)
{
    // An index out of range is ignored. Removing moves later files down: taking 0 out of three
    // turns the old 1 into 0, so indexes held from before no longer fit.
    if (index >= 0 && index < m_pending.size())
        m_pending.removeAt(index);
}

DocumentsWriteOutcome DocumentsScreenState::save(AppDatabase& db, const QString& tenantId, const QDateTime& now,
                                                 const DocumentsGuard& guard)
{
    // An edited id decides everything that follows: the right asked for, whether the draft carries
    // an id, and the updated flag that selects the message.
    const bool creating = !m_editingId.has_value();
    // A second press lands after the first save closed the panel: nothing is left to save.
    if (m_saving || !m_panelOpen)
        return {DocumentsWriteOutcome::Kind::busy, {}, false};
    if (!guard(creating ? PermAction::add : PermAction::edit))
        return {DocumentsWriteOutcome::Kind::refused, {}, false};
    if (m_name.trimmed().isEmpty())
        return documentsInvalid("documentNameRequired");
    DocumentDraft draft;
    draft.id = m_editingId;
    draft.name = m_name;
    draft.details = m_details;
    // kNoCategory is a value of the panel, so it is left out of the draft, whose category then
    // stays unset.
    if (m_panelCategory != kNoCategory)
        draft.categoryId = m_panelCategory;
    for (const DocumentsPickedFile& file : m_pending)
        draft.newFiles.append({file.fileName, file.bytes});
    draft.removedFileIds = m_removed;
    DocumentsWriteOutcome outcome = documentsWrite(m_saving, [&] {
        DocumentService(db, tenantId).saveDocument(draft, now);
        return DocumentsWriteOutcome{DocumentsWriteOutcome::Kind::written, {}, !creating};
    });
    // The form is emptied only after a successful write; after a failure the texts and picked
    // files are still there to save again.
    if (outcome.kind == DocumentsWriteOutcome::Kind::written) {
        closePanel();
        resetForm();
    }
    return outcome;
}

DocumentsWriteOutcome DocumentsScreenState::remove(AppDatabase& db, const QString& tenantId, const QString& documentId,
                                                   const std::function<bool()>& confirm)
{
    // The saving flag is tested first, so no question is asked while a write is running. Both that
    // case and a "no" come back as refused.
    if (m_saving || !confirm())
        return {DocumentsWriteOutcome::Kind::refused, {}, false};
    DocumentsWriteOutcome outcome = documentsWrite(m_saving, [&] {
        DocumentService(db, tenantId).deleteDocument(documentId);
        return DocumentsWriteOutcome{};
    });
    // An empty optional never equals an id, so this holds only when the panel shows the deleted
    // document. Closing it keeps a later save from writing to an id that is gone.
    if (outcome.kind == DocumentsWriteOutcome::Kind::written && m_editingId == documentId)
        closePanel();
    return outcome;
}

void CategoriesScreenState::openCreate()
{
    m_editing.reset();
    m_name.clear();
    m_panelOpen = true;
}

void CategoriesScreenState::openEdit(const DocumentCategory& category)
{
    // The whole category is copied, so the panel doesn't depend on the list it was opened from.
    m_editing = category;
    m_name = category.name;
    m_panelOpen = true;
}

void CategoriesScreenState::closePanel()
{
    m_panelOpen = false;
    m_editing.reset();
}

DocumentsWriteOutcome CategoriesScreenState::save(AppDatabase& db, const QString& tenantId, const QDateTime& now,
                                                  const DocumentsGuard& guard)
{
    const bool creating = !m_editing.has_value();
    // A second press lands after the first save closed the panel: nothing is left to save.
    if (m_saving || !m_panelOpen)
        return {DocumentsWriteOutcome::Kind::busy, {}, false};
    if (!guard(creating ? PermAction::add : PermAction::edit))
        return {DocumentsWriteOutcome::Kind::refused, {}, false};
    if (m_name.trimmed().isEmpty())
        return documentsInvalid("nameRequired");
    // No id means a new category, an id means a rename of that one.
    const std::optional<QString> id = m_editing ? std::optional<QString>(m_editing->id) : std::nullopt;
    DocumentsWriteOutcome outcome = documentsWrite(m_saving, [&] {
        DocumentService(db, tenantId).saveCategory(id, m_name, now);
        return DocumentsWriteOutcome{DocumentsWriteOutcome::Kind::written, {}, !creating};
    });
    if (outcome.kind == DocumentsWriteOutcome::Kind::written) {
        closePanel();
        m_name.clear();
    }
    return outcome;
}

DocumentsWriteOutcome CategoriesScreenState::remove(AppDatabase& db, const QString& tenantId, const DocumentCategory& category,
                                                    const std::function<bool(const QString& message)>& confirm)
{
    if (m_saving)
        return {DocumentsWriteOutcome::Kind::busy, {}, false};
    // The documents are counted before asking, since the count selects the question. None gives
    // the plain one; three give the in-use text with {count} replaced by 3.
    const auto filed = DocumentService(db, tenantId).documentsInCategory(category.id);
    const QString message = filed.empty()
        ? kv::t(QStringLiteral("deleteCategoryConfirm")).replace(QStringLiteral("{name}"), category.name)
        : kv::t(QStringLiteral("deleteCategoryInUseConfirm"))
              .replace(QStringLiteral("{name}"), category.name)
              .replace(QStringLiteral("{count}"), QString::number(filed.size()));
    if (!confirm(message))
        return {DocumentsWriteOutcome::Kind::refused, {}, false};
    DocumentsWriteOutcome outcome = documentsWrite(m_saving, [&] {
        DocumentService(db, tenantId).deleteCategory(category.id);
        return DocumentsWriteOutcome{};
    });
    if (outcome.kind == DocumentsWriteOutcome::Kind::written && m_editing && m_editing->id == category.id)
        closePanel();
    return outcome;
}

void AttachmentsScreenState::openCreate(const std::vector<Account>& accounts)
{
    m_editing.reset();
    m_picked.reset();
    const bool listed
        = std::any_of(accounts.begin(), accounts.end(), [&](const Account& account) { return account.id == m_account; });
    // With accounts a1 and a2, a filter of a2 selects a2, and a filter of a9 or none selects a1.
    // With no accounts the selection is empty, which save() turns down as invalid.
    m_selected = !m_account.isEmpty() && listed ? m_account : accounts.empty() ? QString() : accounts.front().id;
    m_panelOpen = true;
}

void AttachmentsScreenState::openEdit(const AttachmentListRow& row)
{
    m_editing = row;
    // While editing, no picked file means the stored one is kept.
    m_picked.reset();
    m_selected = row.accountId;
    m_panelOpen = true;
}

void AttachmentsScreenState::closePanel()
{
    m_panelOpen = false;
    m_editing.reset();
    m_picked.reset();
}

DocumentsWriteOutcome AttachmentsScreenState::save(AppDatabase& db, const QString& tenantId, const QDateTime& now,
                                                   const DocumentsGuard& guard)
{
    const bool creating = !m_editing.has_value();
    // A second press lands after the first save closed the panel: nothing is left to save.
    if (m_saving || !m_panelOpen)
        return {DocumentsWriteOutcome::Kind::busy, {}, false};
    if (!guard(creating ? PermAction::add : PermAction::edit))
        return {DocumentsWriteOutcome::Kind::refused, {}, false};
    if (m_selected.isEmpty())
        return documentsInvalid("selectAnAccount");
    // Only a new attachment needs a file, and this check is what makes reading m_picked in the
    // creating branch below valid.
    if (creating && !m_picked)
        return documentsInvalid("attachAFileFirst");
    // A picked file on an existing attachment replaces the old one and takes the selected account
    // along, so a separate move is needed only when the account alone changed. With neither
    // changed nothing is sent to the service, yet the outcome is still written and the panel
    // closes.
    DocumentsWriteOutcome outcome = documentsWrite(m_saving, [&] {
        AccountAttachmentService service(db, tenantId);
        if (creating)
            service.add(m_selected, m_picked->fileName, m_picked->bytes, now);
        else if (m_picked)
            service.replace(m_editing->id, m_selected, m_picked->fileName, m_picked->bytes);
        else if (m_selected != m_editing->accountId)
            service.move(m_editing->id, m_selected);
        return DocumentsWriteOutcome{DocumentsWriteOutcome::Kind::written, {}, !creating};
    });
    if (outcome.kind == DocumentsWriteOutcome::Kind::written)
        closePanel();
    return outcome;
}

DocumentsWriteOutcome AttachmentsScreenState::remove(AppDatabase& db, const QString& tenantId, const QString& attachmentId,
                                                     const std::function<bool()>& confirm)
{
    if (m_saving || !confirm())
        return {DocumentsWriteOutcome::Kind::refused, {}, false};
    DocumentsWriteOutcome outcome = documentsWrite(m_saving, [&] {
        AccountAttachmentService(db, tenantId).remove(attachmentId);
        return DocumentsWriteOutcome{};
    });
    // A delete of another attachment leaves the open panel and its picked file alone.
    if (outcome.kind == DocumentsWriteOutcome::Kind::written && m_editing && m_editing->id == attachmentId)
        closePanel();
    return outcome;
}
