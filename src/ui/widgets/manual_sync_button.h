#pragma once

#include "platform/sync/sync_state.h"
#include "ui/theme/palette.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QString>

#include <functional>

class QTimer;

// The sync controls' three colours: nothing waiting, changes waiting or a sync running, a failure.
inline constexpr QRgb syncGreen = tone::accent;
inline constexpr QRgb syncAmber = tone::warning;
inline constexpr QRgb syncRed = tone::dangerStrong;
inline constexpr QRgb syncGrey = hue::gray400;

// The colour of a tone, the same on every sync control.
QRgb syncToneColour(SyncTone tone);

// The mark in front of the chip's label.
enum class SyncChipSign { progress, syncProblem, cloudDone, syncArrows };

// How the chip shows one sync state.
struct SyncChipLook {
    QColor colour;
    QString label;
    SyncChipSign sign = SyncChipSign::cloudDone;
    bool tappable = true; // a tap while a sync runs would only queue a second one
    QString detail;       // the tooltip: why a sync failed, or that there is no cloud link
};

// The state's one reading (syncTone, syncHeadline): red on error with "Retry sync"; grey, and
// nothing to tap, for a business linked to no cloud account; green once synced with nothing
// pending; amber with changes to send, before a first sync and while a sync runs.
SyncChipLook syncChipLook(const SyncState& state);

// The top bar's sync chip: the engine's status and pending count, and a tap that syncs now.
class ManualSyncButton : public QAbstractButton {
    Q_OBJECT
public:
    // Without a holder the chip shows the state a sync engine starts in.
    ManualSyncButton(SyncStateHolder* holder, std::function<void()> syncNow, QWidget* parent = nullptr);

    const SyncChipLook& look() const { return m_look; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow(const SyncState& state);
    void runSpinner();

    QPointer<SyncStateHolder> m_holder;
    std::function<void()> m_syncNow;
    SyncChipLook m_look;
    QTimer* m_spinner = nullptr;
    int m_spinAngle = 0;
};
