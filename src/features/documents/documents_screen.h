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

// The documents tab: the library's documents with their files, searched and filtered by category,
// a panel to add or edit one with its files, and preview, download and delete per row.
class DocumentsScreen : public DocumentsTab {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("documents.files");

    explicit DocumentsScreen(DocumentsEnvironment env, QWidget* parent = nullptr);
    ~DocumentsScreen() override;

    DocumentsScreenState& state() { return *m_state; }
    const DocumentsPage& page() const { return m_page; }
    QLineEdit* searchField() const;
    QComboBox* categoryFilter() const;

    void setSearch(const QString& text);
    void chooseCategory(const QString& category);
    void choosePage(int page) override;
    void openCreate();
    void openEdit(const DocumentListRow& row);
    void closePanel();
    void attachFile();
    void save();
    void deleteDocument(const DocumentListRow& row);
    void previewDocument(const DocumentListRow& row);
    void downloadDocument(const DocumentListRow& row);

private:
    void reload() override;
    bool panelShown() const override { return m_state->panelOpen(); }
    QWidget* buildTable(QWidget* parent) override;
    DocumentsPanel* buildPanel(QWidget* parent) override;
    void fillCategoryFilter();
    // The file of a row to preview or save: itself when alone, else the user's choice.
    std::optional<DocumentFileSummary> chooseFile(const QList<DocumentFileSummary>& files, bool forDownload);
    void withContent(const DocumentFileSummary& file, bool download);

    std::unique_ptr<DocumentsScreenState> m_state;
    std::shared_ptr<LiveQuery> m_categoriesWatch;
    std::vector<DocumentCategory> m_categories;
    DocumentsPage m_page;
    DocumentsDropdown* m_filter = nullptr;
};
