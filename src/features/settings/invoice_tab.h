#pragma once

#include "features/settings/invoice_tab_state.h"
#include "features/settings/settings_environment.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class _DesignPreviewCard;
class _OptionCard;

// The invoice options of the system section: numbering and defaults, what a printed invoice
// shows, the A4 design from three miniatures and the header source with the banner.
class _InvoiceTab : public QWidget, public _SavablePart {
    Q_OBJECT
public:
    _InvoiceTab(const SettingsEnvironment& env, const GetSetting& get, const GetSettingBool& getBool,
                const SaveSetting& saveSetting, QWidget* parent = nullptr);

    InvoiceTabState& state() const { return *m_state; }
    // Where the banner's file comes from; the system's open-file dialog unless a test gives one.
    void setFileChooser(std::function<QString()> choose) { m_chooseFile = std::move(choose); }
    QList<_DesignPreviewCard*> designCards() const { return m_designCards; }
    // The banner picture the area and the previews draw, null while none decodes.
    const QImage& bannerPicture() const { return m_bannerPicture; }

    QString partTitleKey() const override { return m_state->partTitleKey(); }
    QList<std::pair<QString, QString>> settingsToSave() const override { return m_state->settingsToSave(); }
    QString saveRefusal() const override { return m_state->saveRefusal(); }

    void _pickBanner();
    void _removeBanner() { m_state->removeBanner(); }

private:
    QWidget* _bannerField();
    QWidget* _designPicker();
    void refresh();
    void decodeBanner();

    InvoiceTabState* m_state = nullptr;
    std::function<QString()> m_chooseFile;
    QList<_OptionCard*> m_unitCards;
    QList<_OptionCard*> m_headerCards;
    QList<_DesignPreviewCard*> m_designCards;
    QLabel* m_startHint = nullptr;
    QLabel* m_dueHint = nullptr;
    QWidget* m_bannerArea = nullptr;
    QLabel* m_bannerBox = nullptr;
    QPushButton* m_removeButton = nullptr;
    QWidget* m_bannerWarning = nullptr;
    QImage m_bannerPicture;
    QString m_decodedBanner;
    bool m_bannerUnreadable = false;
};
