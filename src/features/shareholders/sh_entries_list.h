#pragma once

#include "features/shareholders/sh_entries_list_state.h"
#include "features/shareholders/shareholders_environment.h"

#include <QWidget>

#include <functional>
#include <memory>

class ListFrameReader;
class QVBoxLayout;

// The live list of a reference type's recent entries: name, description, amount with its
// currency, both dates, and print, edit and delete where they are given and allowed.
class ShEntriesList : public QWidget {
    Q_OBJECT
public:
    using RowAction = std::function<void(const CurrencyLedgerEntry& entry)>;
    ShEntriesList(ShareholdersEnvironment env, QString referenceType, QString module, RowAction edit = {},
                  RowAction remove = {}, QWidget* parent = nullptr);
    ~ShEntriesList() override;

    ShEntriesListState& state() { return m_state; }
    void load();
    void showPage(int page);
    // The error of the last read, empty after a success.
    const QString& failure() const { return m_failure; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    ShareholdersEnvironment m_env;
    QString m_module;
    RowAction m_edit;
    RowAction m_remove;
    ShEntriesListState m_state;
    std::unique_ptr<ListFrameReader> m_reader;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
    QString m_failure;
    bool m_drawnNarrow = false;
};
