#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LiveQuery;
class PermissionState;
class QLabel;
class SyncStateHolder;
struct SyncState;
class QToolButton;
class QVBoxLayout;

// The workspace's module list: the logo, the point-of-sale button, the modules the user may
// view, the sync row, the signed-in user, and the language and sign-out buttons.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool collapsed = false;
        QString location;
        std::optional<int> width; // 260 in the drawer
        PermissionState* permissions = nullptr;
        std::function<void(const QString& route)> go;
        std::function<void()> toggle;
        std::function<void()> afterNavigation; // in the drawer: close it
        std::function<void()> cycleLocale;
        std::function<void()> signOut; // closes the business: back to the business list
        // Back to the open business's sign-in chooser; the business stays open.
        std::function<void()> switchUser;
        std::function<void()> syncNow;
        // The sync engine's state the sync row follows; without one, the state it starts in.
        SyncStateHolder* syncState = nullptr;
    };

    explicit Sidebar(Options options, QWidget* parent = nullptr);
    ~Sidebar() override;

    // The routes of the entries shown, in order.
    QStringList visibleRoutes() const;
    std::optional<QString> activeRoute() const;
    QToolButton* entryButton(const QString& route) const;
    QToolButton* posButton() const { return m_posButton; }
    QToolButton* signOutButton() const { return m_signOut; }
    QToolButton* switchUserButton() const { return m_switchUser; }
    QString userName() const;
    QString avatarText() const;
    QString userRole() const;
    QString syncText() const;
    QColor syncDotColour() const { return m_syncDotColour; }

private:
    void build();
    void fillModules();
    void watchUser();
    void go(const QString& route);
    bool moduleVisible(const QString& route) const;
    void showSync(const SyncState& state);

    Options m_options;
    int m_width = 0;
    QVBoxLayout* m_moduleLayout = nullptr;
    QList<QToolButton*> m_entries;
    QToolButton* m_posButton = nullptr;
    QToolButton* m_signOut = nullptr;
    QToolButton* m_switchUser = nullptr;
    QLabel* m_syncText = nullptr;
    QLabel* m_syncDot = nullptr;
    QColor m_syncDotColour;
    QPointer<SyncStateHolder> m_syncState;
    QLabel* m_userName = nullptr;
    QLabel* m_userRole = nullptr;
    QLabel* m_avatar = nullptr;
    std::shared_ptr<LiveQuery> m_userWatch;
};

// The avatar's letter: the first character of text in upper case, "U" for an empty text.
QString avatarLetter(const QString& text);
