#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class UpdateCheck;
class WindowsUpdateService;

// The version line at the foot of the business list's side bar. Where updates are installed
// (Windows) it checks for one each time it is shown and offers it; elsewhere it shows only
// the version.
class AppVersionFooter : public QWidget {
    Q_OBJECT
public:
    explicit AppVersionFooter(QWidget* parent = nullptr);
    AppVersionFooter(WindowsUpdateService& service, QWidget* parent = nullptr);

    QLabel* versionLabel() const { return m_version; }
    // Absent where updates are not installed.
    QPushButton* checkButton() const { return m_check; }
    QPushButton* updateButton() const { return m_update; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void render();

    WindowsUpdateService& m_service;
    UpdateCheck* m_updateCheck = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_update = nullptr;
};
