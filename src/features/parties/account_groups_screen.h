#pragma once

#include "features/parties/account_groups_state.h"
#include "ui/widgets/permission_guard.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One group in the list: its names, its type pill and the actions the user may take.
class GroupCard : public QFrame {
    Q_OBJECT
public:
    GroupCard(const AccountGroupsState::Card& card, std::function<void()> onEdit, std::function<void()> onDelete,
              QWidget* parent = nullptr);
    QLabel* title() const { return m_title; }
    QLabel* otherNames() const { return m_other; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_other = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
};

// "/account-groups": the tenant's customer and vendor groups with their form.
class AccountGroupsScreen : public QWidget {
    Q_OBJECT
public:
    // openForm: the group form for a new group (none) or the one given; the tests stand in for it.
    using OpenForm = std::function<void(QWidget* parent, const std::optional<AccountGroup>& existing)>;
    using ConfirmDelete = std::function<bool(QWidget* parent, const PermissionGuard& rights)>;

    explicit AccountGroupsScreen(PartiesEnvironment env, OpenForm openForm = {}, ConfirmDelete confirmDelete = {},
                                 QWidget* parent = nullptr);
    ~AccountGroupsScreen() override;

    AccountGroupsState& state() { return *m_state; }
    QComboBox* filter() const { return m_filter; }
    QPushButton* newButton() const { return m_new; }
    QLabel* subtitle() const { return m_subtitle; }
    const QList<GroupCard*>& cards() const { return m_cards; }
    QLabel* emptyNote() const { return m_empty; }
    bool isWideLayout() const { return m_wide; }

    void openForm(const std::optional<AccountGroup>& existing);
    void deleteGroup(const AccountGroup& group);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeHeader();
    void redrawList();

    std::unique_ptr<AccountGroupsState> m_state;
    PermissionGuard m_rights;
    OpenForm m_openForm;
    ConfirmDelete m_confirmDelete;
    QWidget* m_header = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_subtitle = nullptr;
    QComboBox* m_filter = nullptr;
    QPushButton* m_new = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<GroupCard*> m_cards;
    QLabel* m_empty = nullptr;
    bool m_wide = true;
};
