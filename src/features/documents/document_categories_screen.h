#pragma once

#include "features/documents/documents_queries.h"
#include "features/documents/documents_state.h"
#include "features/documents/documents_tab.h"

#include <memory>

// The categories tab: the categories by name with how many documents each files, a panel to
// create or rename one, and the delete that leaves its documents uncategorised.
class DocumentCategoriesScreen : public DocumentsTab {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("documents.categories");

    explicit DocumentCategoriesScreen(DocumentsEnvironment env, QWidget* parent = nullptr);
    ~DocumentCategoriesScreen() override;

    CategoriesScreenState& state() { return *m_state; }
    const CategoriesPage& page() const { return m_page; }

    void openCreate();
    void openEdit(const DocumentCategory& category);
    void closePanel();
    void save();
    void deleteCategory(const DocumentCategory& category);
    void choosePage(int page) override;

private:
    void reload() override;
    bool panelShown() const override { return m_state->panelOpen(); }
    QWidget* buildTable(QWidget* parent) override;
    DocumentsPanel* buildPanel(QWidget* parent) override;

    std::unique_ptr<CategoriesScreenState> m_state;
    CategoriesPage m_page;
};
