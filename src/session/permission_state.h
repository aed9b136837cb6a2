#pragma once

#include "base/perm_action.h"
#include "base/permission_map.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Why a guarded action was stopped.
enum class RefusalReason {
    notPermitted,  // the role lacks the right
    loading,       // the role's rights have not arrived yet
    signedOut,     // nobody is signed in
    unknownModule, // no module named, or one the catalogue does not know
};

// What the user is told when a guarded action is stopped; texts already translated.
struct PermissionRefusal {
    PermAction action = PermAction::view;
    QString module;
    RefusalReason reason = RefusalReason::notPermitted;
    QString titleKey;
    QString title;
    QString messageKey;
    QString message;
};

// Shows a refusal to the user; the interface layer installs one that raises an error notification.
using PermissionRefusalReporter = std::function<void(const PermissionRefusal&)>;

// The signed-in user's rights as every screen consults them. Lives on the interface thread;
// the sign-in and role layers feed it, screens read it through the checks.
class PermissionState : public QObject {
    Q_OBJECT
public:
    enum class Phase { signedOut, loading, ready };

    explicit PermissionState(QObject* parent = nullptr);

    Phase phase() const { return m_phase; }
    // The current rights; only when ready.
    const PermissionMap* permissions() const { return m_phase == Phase::ready ? &m_permissions : nullptr; }

    void setSignedOut();
    void setLoading();
    void setPermissions(PermissionMap permissions);
    // The rights could not be read (no open business, a database error): keep the dashboard only.
    void setLoadFailed();

    void setRefusalReporter(PermissionRefusalReporter reporter) { m_reporter = std::move(reporter); }
    void reportRefusal(const PermissionRefusal& refusal) const;

signals:
    // The phase or the rights changed; anything drawn from them should be drawn again.
    void changed();

private:
    void moveTo(Phase phase, PermissionMap permissions);

    Phase m_phase = Phase::signedOut;
    PermissionMap m_permissions;
    PermissionRefusalReporter m_reporter;
};
