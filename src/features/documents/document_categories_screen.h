#pragma once

#include "features/documents/documents_environment.h"
#include "features/documents/documents_queries.h"
#include "features/documents/documents_state.h"
#include "ui/state/permission_guard.h"

#include <QWidget>

#include <memory>

class DocumentsPanel;
class LaterRender;
class ListFrameReader;
class QVBoxLayout;

// The categories tab: the categories by name with how many documents each files, a panel to
// create or rename one, and the delete that leaves its documents uncategorised.
class DocumentCategoriesScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("documents.categories");

    explicit DocumentCategoriesScreen(DocumentsEnvironment env, QWidget* parent = nullptr);
    ~DocumentCategoriesScreen() override;

    CategoriesScreenState& state() { return *m_state; }
    const CategoriesPage& page() const { return m_page; }
    bool delivered() const { return m_delivered; }
    DocumentsPanel* panel() const { return m_panel; }

    void openCreate();
    void openEdit(const DocumentCategory& category);
    void closePanel();
    void save();
    void deleteCategory(const DocumentCategory& category);
    void choosePage(int page);

private:
    void reload();
    void render();

    DocumentsEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<CategoriesScreenState> m_state;
    std::unique_ptr<ListFrameReader> m_reader;
    CategoriesPage m_page;
    bool m_delivered = false;
    QString m_loadError;
    LaterRender* m_render = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_bodyContent = nullptr;
    DocumentsPanel* m_panel = nullptr;
};
