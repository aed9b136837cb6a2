#pragma once

#include "base/perm_action.h"
#include "features/documents/documents_environment.h"
#include "features/documents/documents_queries.h"
#include "ui/state/document_preview_rules.h"
#include "ui/state/list_frame_state.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;

// What a save or delete of the documents screens came to, for the screen to show.
struct DocumentsWriteOutcome {
    enum class Kind { written, refused, invalid, failed, busy } kind = Kind::written;
    QString message; // invalid and failed: the text in the user's language
    bool updated = false;
};

using DocumentsGuard = std::function<bool(PermAction action)>;

// The documents tab without widgets: the category filter over the list frame's search and page,
// and the panel with the files picked, kept and removed until the save.
class DocumentsScreenState : public ListFrameState {
public:
    const QString& categoryFilter() const { return m_category; }
    void setCategoryFilter(const QString& category) { m_category = category.isEmpty() ? kAllCategories : category; }
    // The value a category choice shows: the stored choice when it is one of the reserved values
    // or a listed category, else "every category".
    static QString dropdownValue(const QString& choice, const std::vector<DocumentCategory>& categories);

    bool panelOpen() const { return m_panelOpen; }
    const std::optional<QString>& editingId() const { return m_editingId; }
    const QString& panelCategory() const { return m_panelCategory; }
    void setPanelCategory(const QString& category) { m_panelCategory = category.isEmpty() ? kNoCategory : category; }
    void openCreate();
    void openEdit(const DocumentListRow& row, QList<DocumentFileSummary> kept);
    void closePanel();
    const QString& nameText() const { return m_name; }
    const QString& detailsText() const { return m_details; }
    void setNameText(const QString& text) { m_name = text; }
    void setDetailsText(const QString& text) { m_details = text; }

    const QList<DocumentsPickedFile>& pending() const { return m_pending; }
    // The kept files not removed, in their stored order.
    QList<DocumentFileSummary> shownKept() const;
    void attach(DocumentsPickedFile file) { m_pending.append(std::move(file)); }
    void removeKept(const QString& fileId);
    void removePending(int index);
    bool saving() const { return m_saving; }

    // Checks the right and the name, then writes the document with its file changes in one
    // transaction; a failure writes nothing and keeps the panel as it was.
    DocumentsWriteOutcome save(AppDatabase& db, const QString& tenantId, const QDateTime& now, const DocumentsGuard& guard);
    // The document with its files, after confirm said yes; the panel closes when it showed it.
    DocumentsWriteOutcome remove(AppDatabase& db, const QString& tenantId, const QString& documentId,
                                 const std::function<bool()>& confirm);

    // The frame's page: back to the first when the number of rows changed.
    DocumentsTablePage& tablePage() { return m_tablePage; }

protected:
    QStringList filterKeyParts() const override { return {m_category}; }

private:
    void resetForm();

    QString m_category = kAllCategories;
    bool m_panelOpen = false;
    std::optional<QString> m_editingId;
    QString m_panelCategory = kNoCategory;
    QString m_name;
    QString m_details;
    QList<DocumentsPickedFile> m_pending;
    QList<DocumentFileSummary> m_kept;
    QStringList m_removed;
    bool m_saving = false;
    DocumentsTablePage m_tablePage;
};

// The categories tab: a panel to create or rename one, and the delete that leaves its documents
// uncategorised.
class CategoriesScreenState : public ListFrameState {
public:
    bool panelOpen() const { return m_panelOpen; }
    const std::optional<DocumentCategory>& editing() const { return m_editing; }
    void openCreate();
    void openEdit(const DocumentCategory& category);
    void closePanel();
    const QString& nameText() const { return m_name; }
    void setNameText(const QString& text) { m_name = text; }
    bool saving() const { return m_saving; }

    DocumentsWriteOutcome save(AppDatabase& db, const QString& tenantId, const QDateTime& now, const DocumentsGuard& guard);
    // confirm is asked with the question that fits: the category alone, or with its n documents.
    DocumentsWriteOutcome remove(AppDatabase& db, const QString& tenantId, const DocumentCategory& category,
                                 const std::function<bool(const QString& message)>& confirm);
    DocumentsTablePage& tablePage() { return m_tablePage; }

private:
    bool m_panelOpen = false;
    std::optional<DocumentCategory> m_editing;
    QString m_name;
    bool m_saving = false;
    DocumentsTablePage m_tablePage;
};

// The account attachments tab: the account filter, and a panel to attach, replace or move one.
class AttachmentsScreenState : public ListFrameState {
public:
    const QString& accountFilter() const { return m_account; }
    void setAccountFilter(const QString& accountId) { m_account = accountId == kAllCategories ? QString() : accountId; }

    bool panelOpen() const { return m_panelOpen; }
    const std::optional<AttachmentListRow>& editing() const { return m_editing; }
    const QString& selectedAccount() const { return m_selected; }
    void selectAccount(const QString& accountId) { m_selected = accountId; }
    const std::optional<DocumentsPickedFile>& picked() const { return m_picked; }
    void pick(DocumentsPickedFile file) { m_picked = std::move(file); }
    // The filter's account when one is set and listed, else the first listed account.
    void openCreate(const std::vector<Account>& accounts);
    void openEdit(const AttachmentListRow& row);
    void closePanel();
    bool saving() const { return m_saving; }

    // A new attachment, a new file for one, or only its move to another account.
    DocumentsWriteOutcome save(AppDatabase& db, const QString& tenantId, const QDateTime& now, const DocumentsGuard& guard);
    DocumentsWriteOutcome remove(AppDatabase& db, const QString& tenantId, const QString& attachmentId,
                                 const std::function<bool()>& confirm);
    DocumentsTablePage& tablePage() { return m_tablePage; }

protected:
    QStringList filterKeyParts() const override { return {m_account}; }

private:
    QString m_account;
    bool m_panelOpen = false;
    std::optional<AttachmentListRow> m_editing;
    QString m_selected;
    std::optional<DocumentsPickedFile> m_picked;
    bool m_saving = false;
    DocumentsTablePage m_tablePage;
};
