#pragma once

#include "features/documents/documents_queries.h"
#include "features/documents/documents_state.h"
#include "features/documents/documents_tab.h"

#include <memory>
#include <vector>

class DocumentsDropdown;
class LiveQuery;
class QComboBox;
class QLineEdit;

// The account attachments tab: every party account's files, searched and filtered by account, a
// panel to attach a file, replace it or move it to another account, and preview, download and
// delete per row.
class AccountAttachmentsScreen : public DocumentsTab {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("documents.attachments");

    explicit AccountAttachmentsScreen(DocumentsEnvironment env, QWidget* parent = nullptr);
    ~AccountAttachmentsScreen() override;

    AttachmentsScreenState& state() { return *m_state; }
    const AttachmentsPage& page() const { return m_page; }
    QLineEdit* searchField() const;
    QComboBox* accountFilter() const;

    void setSearch(const QString& text);
    void chooseAccount(const QString& accountId);
    void choosePage(int page) override;
    void openCreate();
    void openEdit(const AttachmentListRow& row);
    void closePanel();
    void pickFile();
    void save();
    void deleteAttachment(const AttachmentListRow& row);
    void open(const AttachmentListRow& row, bool download);

private:
    void reload() override;
    bool panelShown() const override { return m_state->panelOpen(); }
    QWidget* buildTable(QWidget* parent) override;
    DocumentsPanel* buildPanel(QWidget* parent) override;
    void fillAccountFilter();
    QString accountName(const QString& id, const QString& stored) const;

    std::unique_ptr<AttachmentsScreenState> m_state;
    std::shared_ptr<LiveQuery> m_accountsWatch;
    std::vector<Account> m_accounts;
    AttachmentsPage m_page;
    DocumentsDropdown* m_filter = nullptr;
};
