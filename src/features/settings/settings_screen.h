#pragma once

#include "features/settings/settings_environment.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class SettingsScreenState;

// The page at "/settings": header, the five top tabs and the chosen tab's content; the general
// tab's six sections are chosen from a sidebar from 900 pixels up and from a row below that.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(SettingsEnvironment env, std::optional<QString> initialTab = std::nullopt,
                            QWidget* parent = nullptr);

    SettingsScreenState& state() const { return *m_state; }
    // The section's content now shown, or null.
    QWidget* sectionContent() const { return m_sectionContent; }
    QWidget* tabContent() const { return m_tabContent; }
    // Whether the general tab shows its sections as a sidebar (else as a row).
    bool showsSidebar() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void buildTabBar();
    void paintTabBar();
    void showTab();
    QWidget* buildGeneral();
    void showSection();
    void paintChoosers();
    void placeChooser();
    QWidget* buildSection(const QString& id);

    SettingsScreenState* m_state = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QHBoxLayout* m_tabsLayout = nullptr;
    QList<QToolButton*> m_tabButtons;
    QPointer<QWidget> m_tabContent;
    QPointer<QWidget> m_sectionContent;
    QPointer<QWidget> m_sidebar;
    QPointer<QWidget> m_selectorRow;
    QPointer<QWidget> m_sidebarRule;
    QPointer<QWidget> m_rowRule;
    QBoxLayout* m_generalLayout = nullptr;
    QVBoxLayout* m_sectionHolder = nullptr;
    QList<class QAbstractButton*> m_sideItems;
    QList<QToolButton*> m_rowItems;
    QString m_shownTab;
    QString m_shownSection;
    int m_shownPhase = -1;
};
