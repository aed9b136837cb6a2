#pragma once

#include "features/documents/documents_environment.h"
#include "features/documents/documents_kit.h"
#include "features/documents/documents_state.h"
#include "ui/state/list_frame_reader.h"
#include "ui/state/permission_guard.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class AppDatabase;
class DocumentsDropdown;
class DocumentsFilterBar;
class DocumentsPanel;
class LaterRender;
class QVBoxLayout;

// What the three documents tabs share: the header, the search bar, the page read with its reset
// to the first page when the row count changes, and the body of table and side panel, the panel
// covering the table when both do not fit.
class DocumentsTab : public QWidget {
    Q_OBJECT
public:
    ~DocumentsTab() override;

    bool delivered() const { return m_delivered; }
    DocumentsPanel* panel() const { return m_panel; }
    DocumentsFilterBar* filterBar() const { return m_filterBar; }
    virtual void choosePage(int page) = 0;

protected:
    struct Layout {
        int coverBelow = 1000; // narrower than this, an open panel covers the table
        int panelWidth = 360;
    };
    DocumentsTab(DocumentsEnvironment env, const QString& module, Layout layout, QWidget* parent);

    // The add button only with the right to add.
    void addHeader(const char* title, const char* description, const char* actionLabel, std::function<void()> action);
    void addFilterBar(const char* hint, std::function<void(const QString&)> changed, DocumentsDropdown* filter);
    void watchList(const QSet<QString>& tables);
    void stopReading();

    // Reads the page the state asks for; a changed row count goes back to the first page.
    template <class Page, class Filter, class LoadPage>
    void loadPage(ListFrameState& state, DocumentsTablePage& table, Filter filter, LoadPage load, Page& into)
    {
        if (!m_reader)
            return;
        m_reader->load(
            std::move(filter), state.pageToLoad(), load,
            [this, &state, &table, &into](Page page) {
                m_loadError.clear();
                m_delivered = true;
                if (table.configure(page.slice.total) && page.slice.page != 0) {
                    state.setPage(0);
                    reload();
                    return;
                }
                state.setPage(page.slice.page);
                into = std::move(page);
                requestRender();
            },
            [this](const QString& error) {
                m_loadError = error;
                requestRender();
            });
    }
    void goToPage(ListFrameState& state, DocumentsTablePage& table, int page);

    // A table over one page of the list, its pager choosing the page.
    template <class Row>
    DocumentsTableSpec pagedSpec(const PageSlice<Row>& slice, const QString& emptySymbol, const QString& emptyText, int minWidth)
    {
        DocumentsTableSpec spec;
        spec.empty = slice.rows.isEmpty();
        spec.emptySymbol = emptySymbol;
        spec.emptyText = emptyText;
        spec.minWidth = minWidth;
        spec.rowCount = int(slice.rows.size());
        spec.firstRow = slice.start;
        spec.totalRows = slice.total;
        spec.page = slice.page;
        spec.pageCount = slice.pageCount;
        spec.choosePage = [this](int page) { choosePage(page); };
        return spec;
    }
    // The preview, download, edit and delete columns: their headers, and a row's actions, each
    // drawn disabled without its action.
    static QList<DocumentsSized> actionHeaders(QWidget* head);
    static QList<DocumentsSized> fileActions(QWidget* row, const QString& previewTip, const QString& downloadTip,
                                             std::function<void()> preview, std::function<void()> download,
                                             std::function<void()> edit, std::function<void()> remove);
    // A busy or refused write says nothing; otherwise its word and a redraw, the push after a write.
    void reportSave(const DocumentsWriteOutcome& outcome, const char* savedKey, const char* updatedKey);
    void reportDelete(const DocumentsWriteOutcome& outcome, const char* deletedKey);

    virtual void reload() = 0;
    virtual bool panelShown() const = 0;
    virtual QWidget* buildTable(QWidget* parent) = 0;
    virtual DocumentsPanel* buildPanel(QWidget* parent) = 0;

    void render();
    void requestRender();
    void resizeEvent(QResizeEvent* event) override;

    DocumentsEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ListFrameReader> m_reader;
    QString m_loadError;
    LaterRender* m_render = nullptr;

private:
    Layout m_layout;
    bool m_delivered = false;
    QVBoxLayout* m_column = nullptr;
    DocumentsFilterBar* m_filterBar = nullptr;
    QWidget* m_bodyContent = nullptr;
    DocumentsPanel* m_panel = nullptr;
    int m_lastWidth = 0;
};
