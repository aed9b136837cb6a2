#pragma once

#include "base/perm_action.h"
#include "features/shareholders/shareholders_environment.h"
#include "features/shareholders/shareholders_list_state.h"

#include <QWidget>

#include <memory>

class ListFrameReader;
class QStackedWidget;
class QVBoxLayout;

// "shareholdersList": every shareholder with his contact data, balances per currency and the
// percent his balances give him, fifteen a page; from here one is added or edited, his account
// page opened or his statement printed.
class ShareholdersListTab : public QWidget {
    Q_OBJECT
public:
    explicit ShareholdersListTab(ShareholdersEnvironment env, QWidget* parent = nullptr);
    ~ShareholdersListTab() override;

    ShareholdersListState& state() { return m_state; }
    const QString& failure() const { return m_failure; }
    QWidget* accountPage() const { return m_page; }

    void load();
    void showPage(int page);
    void addShareholder();
    void editShareholder(const Account& account);
    void openAccount(const Account& account);
    void closeAccount();
    void render();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool may(PermAction action) const;
    QWidget* percentChip(const ShHolderRow& row, QWidget* parent) const;
    QWidget* rowActions(const Account& account, QWidget* parent);
    QWidget* balances(const Account& account, QWidget* parent) const;

    ShareholdersEnvironment m_env;
    ShareholdersListState m_state;
    std::unique_ptr<ListFrameReader> m_reader;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_page = nullptr;
    QString m_failure;
    bool m_drawnWide = false;
};
