/*
 * Runs the save as two nested chains of callbacks: saveNextPart goes from tab to tab, and within a
 * tab writeNext goes from row to row. _saveAll first checks each live tab and collects warnings,
 * so nothing is written before the checks pass and the user agrees. Each chain keeps its progress
 * in a shared object held by the pending callback, so it needs neither the tab nor the section to
 * stay alive.
 */
#include "features/settings/system_section_state.h"


#include <QPointer>

#include <memory>

namespace {

// One tab's rows, written one after another.
struct PartSave {
    QList<std::pair<QString, QString>> rows;
    SaveSetting saveSetting;
    SettingSaved done;
    int next = 0;
};

// Each callback holds the run, which is freed once the last one is dropped. With three rows and a
// failure on the second, the third is not written, the first stays stored and done gets the
// failure.
void writeNext(const std::shared_ptr<PartSave>& run)
{
    if (run->next >= run->rows.size()) {
        if (run->done)
            run->done({});
        return;
    }
    // The index moves on before the write, because the callback may come before saveSetting
    // returns and must then find the next row.
    const auto& [key, value] = run->rows[run->next++];
    run->saveSetting(key, value, [run](const SettingSaveResult& result) {
        if (!result.ok()) {
            if (run->done)
                run->done(result);
            return;
        }
        writeNext(run);
    });
}

// The save-all across the tabs. It outlives the section: a tab under way finishes, the
// tabs after it find no state and are skipped.
struct SaveAllRun {
    QList<SavablePartRef> parts;
    SaveSetting saveSetting;
    QPointer<SystemSectionState> section;
    // The second argument is the title key of the failed tab, empty on success.
    std::function<void(const SettingSaveResult&, const QString& failedPart)> finished;
    int next = 0;
};

// The loop repeats only to pass over tabs without a part; after starting a save it returns, and
// the callback goes on from there.
void saveNextPart(const std::shared_ptr<SaveAllRun>& run)
{
    // The section has gone: the tabs after the one just saved are skipped, and nobody is told.
    while (run->section && run->next < run->parts.size()) {
        const SavablePartRef& ref = run->parts[run->next++];
        const _SavablePart* part = ref ? ref() : nullptr;
        if (!part)
            continue;
        // Taken before the save, because the tab may be gone when the result arrives.
        const QString title = part->partTitleKey();
        part->save(run->saveSetting, [run, title](const SettingSaveResult& result) {
            if (!result.ok()) {
                run->finished(result, title);
                return;
            }
            saveNextPart(run);
        });
        return;
    }
    run->finished({}, {});
}

} // namespace

// The run copies what it needs, so the tab is not used after this call. An empty list reports
// success at once.
void _SavablePart::save(const SaveSetting& saveSetting, SettingSaved done) const
{
    auto run = std::make_shared<PartSave>();
    run->rows = settingsToSave();
    run->saveSetting = saveSetting;
    run->done = std::move(done);
    writeNext(run);
}

SystemSectionState::SystemSectionState(SettingsEnvironment env, SaveSetting saveSetting, QObject* parent)
    : QObject(parent)
    , m_env(std::move(env))
    , m_saveSetting(std::move(saveSetting))
{
}

bool SystemSectionState::canEdit() const
{
    return settingsEditable(m_env.permissions);
}

void SystemSectionState::_saveAll()
{
    // Covers both a run under way and a question still open, so a second click starts neither
    // again.
    if (m_saving || m_asking)
        return;
    if (!guardSettingsEdit(m_env.permissions))
        return;
    QStringList warnings;
    // Tabs are checked completely before the first write: a refusal from the fourth tab also keeps
    // the first three unwritten.
    for (const SavablePartRef& ref : m_parts) {
        const _SavablePart* part = ref ? ref() : nullptr;
        if (!part)
            continue;
        const QString refusal = part->saveRefusal();
        if (!refusal.isEmpty()) {
            emit saveRefused(part->partTitleKey(), refusal);
            return;
        }
        warnings += part->saveWarnings();
    }
    if (warnings.isEmpty()) {
        startSaving();
        return;
    }
    if (!m_confirm)
        return;
    // Set before asking, because the answer may come before m_confirm returns; set afterwards, the
    // flag would stay on and block later saves.
    m_asking = true;
    QPointer<SystemSectionState> alive(this);
    m_confirm(warnings, [alive](bool agreed) {
        if (!alive)
            return;
        alive->m_asking = false;
        if (agreed)
            alive->startSaving();
    });
}

void SystemSectionState::startSaving()
{
    m_saving = true;
    emit savingChanged(true);
    auto run = std::make_shared<SaveAllRun>();
    run->parts = m_parts;
    run->saveSetting = m_saveSetting;
    run->section = this;
    // Captures the section and not the run: the run owns this function, so holding the run here
    // would form a cycle that is never freed.
    run->finished = [section = run->section](const SettingSaveResult& result, const QString& failedPart) {
        if (!section)
            return;
        // Cleared before the signals go out, so a receiver already sees the section as idle.
        section->m_saving = false;
        emit section->savingChanged(false);
        if (result.ok())
            emit section->saved();
        // A refusal was told by the rights check already.
        else if (result.outcome == SettingSaveResult::Outcome::failed)
            emit section->saveFailed(failedPart, result.error);
    };
    saveNextPart(run);
}
