#pragma once

#include "features/documents/documents_environment.h"
#include "features/documents/documents_queries.h"
#include "features/documents/documents_state.h"
#include "ui/state/permission_guard.h"

#include <QWidget>

#include <memory>
#include <vector>

class DocumentsPanel;
class LaterRender;
class ListFrameReader;
class LiveQuery;
class QComboBox;
class QLineEdit;
class QVBoxLayout;

// The account attachments tab: every party account's files, searched and filtered by account, a
// panel to attach a file, replace it or move it to another account, and preview, download and
// delete per row.
class AccountAttachmentsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("documents.attachments");

    explicit AccountAttachmentsScreen(DocumentsEnvironment env, QWidget* parent = nullptr);
    ~AccountAttachmentsScreen() override;

    AttachmentsScreenState& state() { return *m_state; }
    const AttachmentsPage& page() const { return m_page; }
    bool delivered() const { return m_delivered; }
    DocumentsPanel* panel() const { return m_panel; }
    QLineEdit* searchField() const { return m_search; }
    QComboBox* accountFilter() const { return m_filter; }

    void setSearch(const QString& text);
    void chooseAccount(const QString& accountId);
    void choosePage(int page);
    void openCreate();
    void openEdit(const AttachmentListRow& row);
    void closePanel();
    void pickFile();
    void save();
    void deleteAttachment(const AttachmentListRow& row);
    void open(const AttachmentListRow& row, bool download);

private:
    void reload();
    void render();
    void fillAccountFilter();
    QString accountName(const QString& id) const;

    DocumentsEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<AttachmentsScreenState> m_state;
    std::unique_ptr<ListFrameReader> m_reader;
    std::shared_ptr<LiveQuery> m_accountsWatch;
    std::vector<Account> m_accounts;
    AttachmentsPage m_page;
    bool m_delivered = false;
    QString m_loadError;
    LaterRender* m_render = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_filter = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_bodyContent = nullptr;
    DocumentsPanel* m_panel = nullptr;
};
