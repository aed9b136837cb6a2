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
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;

// The documents tab: the library's documents with their files, searched and filtered by category,
// a panel to add or edit one with its files, and preview, download and delete per row.
class DocumentsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("documents.files");

    explicit DocumentsScreen(DocumentsEnvironment env, QWidget* parent = nullptr);
    ~DocumentsScreen() override;

    DocumentsScreenState& state() { return *m_state; }
    const DocumentsPage& page() const { return m_page; }
    bool delivered() const { return m_delivered; }
    QLineEdit* searchField() const { return m_search; }
    QComboBox* categoryFilter() const { return m_filter; }
    DocumentsPanel* panel() const { return m_panel; }

    void setSearch(const QString& text);
    void chooseCategory(const QString& category);
    void choosePage(int page);
    void openCreate();
    void openEdit(const DocumentListRow& row);
    void closePanel();
    void attachFile();
    void save();
    void deleteDocument(const DocumentListRow& row);
    void previewDocument(const DocumentListRow& row);
    void downloadDocument(const DocumentListRow& row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reload();
    void render();
    void fillCategoryFilter();
    QWidget* buildTable(QWidget* parent);
    DocumentsPanel* buildPanel(QWidget* parent);
    // The file of a row to preview or save: itself when alone, else the user's choice.
    std::optional<DocumentFileSummary> chooseFile(const QList<DocumentFileSummary>& files, bool forDownload);
    void withContent(const DocumentFileSummary& file, bool download);

    DocumentsEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<DocumentsScreenState> m_state;
    std::unique_ptr<ListFrameReader> m_reader;
    std::shared_ptr<LiveQuery> m_categoriesWatch;
    std::vector<DocumentCategory> m_categories;
    DocumentsPage m_page;
    bool m_delivered = false;
    QString m_loadError;
    LaterRender* m_render = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_filter = nullptr;
    QHBoxLayout* m_body = nullptr;
    QWidget* m_bodyContent = nullptr;
    DocumentsPanel* m_panel = nullptr;
    int m_lastWidth = 0;
};
