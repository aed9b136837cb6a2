#pragma once

#include "features/settings/settings_environment.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// How one _saveSetting ended. A refusal has already been shown by the rights check.
struct SettingSaveResult {
    enum class Outcome { saved, refused, failed };
    Outcome outcome = Outcome::saved;
    QString error; // with failed: the error's text
    bool ok() const { return outcome == Outcome::saved; }
};
using SettingSaved = std::function<void(const SettingSaveResult&)>;

// The three operations the page hands its sections, bound to its one settings map.
using GetSetting = std::function<QString(const QString& key, const QString& fallback)>;
using GetSettingBool = std::function<bool(const QString& key, bool fallback)>;
using SaveSetting = std::function<void(const QString& key, const QString& value, SettingSaved done)>;

// A top tab or a section of the general tab: its id and the key of its label.
struct SettingsPlace {
    QString id;
    QString labelKey;
};
const QList<SettingsPlace>& settingsTopTabs();
const QList<SettingsPlace>& settingsSections();
// The label key of an id of the list, else the id itself (shown as written).
QString settingsPlaceLabel(const QList<SettingsPlace>& places, const QString& id);

class PermissionState;
// Whether the signed-in user may change settings; without the rights state nobody may.
bool settingsEditable(const PermissionState* rights);
// The same check before a write: a refusal is shown to the user.
bool guardSettingsEdit(const PermissionState* rights);

// The settings page's logic without widgets: the in-memory copy of every pos_settings row (the
// lowest id of a key wins), the loading flag, the chosen tab and section, and the one write path.
class SettingsScreenState : public QObject {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("settings");
    // The general tab lays its sections out as a sidebar from this width, as a row below it.
    static constexpr int kSidebarMinWidth = 900;

    explicit SettingsScreenState(SettingsEnvironment env, std::optional<QString> initialTab = std::nullopt,
                                 QObject* parent = nullptr);

    const SettingsEnvironment& environment() const { return *m_env; }

    // _loadSettings: reads every row off the interface thread; a page gone by then drops it.
    void load();
    bool isLoading() const { return m_loading; }
    // Why the load failed, empty while it has not.
    const QString& loadError() const { return m_loadError; }
    const QHash<QString, QString>& settings() const { return m_settings; }

    // The key's value, the fallback when the key is absent (an empty value stays empty).
    QString _get(const QString& key, const QString& fallback = QString()) const;
    // Exactly "true" or "false"; anything else is the fallback.
    bool _getBool(const QString& key, bool fallback = false) const;
    // Checks the edit right first (a refusal is shown and nothing is written), then stores the
    // value and its outbox record, asks for a push and puts the value in the map. A failure
    // leaves the map as it was. A page closed meanwhile still gets its row, record and push.
    void _saveSetting(const QString& key, const QString& value, SettingSaved done = {});

    // The three operations as function values for the sections.
    GetSetting getter() const;
    GetSettingBool boolGetter() const;
    SaveSetting saver() const;

    const QString& currentTab() const { return m_tab; }
    const QString& currentSection() const { return m_section; }
    void chooseTab(const QString& id);
    void chooseSection(const QString& id);

    bool canEdit() const;

    static bool sectionsAsSidebar(int width) { return width >= kSidebarMinWidth; }

signals:
    // The loading flag, the map, the tab or the section changed.
    void changed();

private:
    std::shared_ptr<const SettingsEnvironment> m_env;
    QHash<QString, QString> m_settings;
    bool m_loading = true;
    QString m_loadError;
    QString m_tab = QStringLiteral("general");
    QString m_section = QStringLiteral("account");
};
