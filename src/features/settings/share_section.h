#pragma once

#include "features/settings/settings_environment.h"

#include <QWidget>

class QLabel;

// The "share" section: the maker's ready message to recommend the application, three ways to
// send or copy it, and the sales department's contact.
class _ShareSection : public QWidget {
    Q_OBJECT
public:
    explicit _ShareSection(SettingsEnvironment env, QWidget* parent = nullptr);

    const QString& message() const { return m_message; }

private:
    // _launch: opens the link; tells failureKey's text when nothing took it.
    void launch(const QString& link, const QString& failureKey);

    SettingsEnvironment m_env;
    QString m_message;
};
