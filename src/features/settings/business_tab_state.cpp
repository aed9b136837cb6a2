/*
 * Holds the unsaved business form and moves it to the settings through the callbacks it was given.
 * Text stays in memory until saveValidated has checked both telephone numbers, and then six rows
 * are written one after another. A logo change skips that step and goes to its own key straight
 * away. The rows are chained through callbacks, so a failed write stops the rest and leaves the
 * earlier rows written.
 */
#include "features/settings/business_tab_state.h"

#include "features/settings/image_pick_state.h"

#include <QPointer>

#include <memory>

// The position in this list is the index that setDraft takes, and the phones are reached by the
// fixed positions 2 and 3, so a new order here means changing those places too.
const QStringList& BusinessTabState::draftKeys()
{
    static const QStringList keys{QStringLiteral("business_name"), QStringLiteral("business_name_ps"), QStringLiteral("phone"),
                                  QStringLiteral("phone_2"),       QStringLiteral("email"),            QStringLiteral("address")};
    return keys;
}

BusinessTabState::BusinessTabState(GetSetting get, SaveSetting saveSetting, std::function<bool()> guardEdit, QObject* parent)
    : QObject(parent)
    , m_saveSetting(std::move(saveSetting))
    , m_guardEdit(std::move(guardEdit))
{
    for (const QString& key : draftKeys())
        m_draft.append(get(key, QString()));
    // From here on the user edits the country and the national part. m_draft[2] and m_draft[3]
    // keep the stored text until a save with valid numbers replaces them.
    std::tie(m_phone1Country, m_phone1National) = splitStoredPhone(m_draft[2]);
    std::tie(m_phone2Country, m_phone2National) = splitStoredPhone(m_draft[3]);
    const QString logo = get(QStringLiteral("business_logo"), QString());
    // Removing a logo stores an empty text, so an empty value has to read as no logo.
    if (!logo.isEmpty())
        m_logo = logo;
}

void BusinessTabState::setDraft(int index, const QString& text)
{
    m_draft[index] = text;
    emit changed();
}

void BusinessTabState::setPhoneCountry(int which, const PhoneCountry& country)
{
    (which == 0 ? m_phone1Country : m_phone2Country) = country;
    emit changed();
}

void BusinessTabState::setPhoneNational(int which, const QString& typed)
{
    (which == 0 ? m_phone1National : m_phone2National) = typed;
    emit changed();
}

namespace {

// One save in progress. The callbacks share it, so it lasts until the final one is released, even
// if the form is deleted meanwhile.
struct DraftSave {
    QList<std::pair<QString, QString>> rows;
    SaveSetting save;
    std::function<void(const SettingSaveResult&)> done;
    int next = 0;
};

void writeNext(const std::shared_ptr<DraftSave>& run)
{
    if (run->next >= run->rows.size()) {
        run->done({});
        return;
    }
    // The counter moves on before the save starts, so a callback that runs at once already finds
    // the next row.
    const auto& [key, value] = run->rows[run->next++];
    run->save(key, value, [run](const SettingSaveResult& result) {
        if (!result.ok()) {
            run->done(result);
            return;
        }
        writeNext(run);
    });
}

} // namespace

void BusinessTabState::saveValidated(std::function<void(bool)> done)
{
    const PhoneCheck first = checkPhoneNumber(m_phone1Country, m_phone1National, true);
    if (first.errorKey) {
        emit phoneRefused(phoneErrorText(*first.errorKey, m_phone1Country));
        done(false);
        return;
    }
    const PhoneCheck second = checkPhoneNumber(m_phone2Country, m_phone2National, false);
    if (second.errorKey) {
        emit phoneRefused(phoneErrorText(*second.errorKey, m_phone2Country));
        done(false);
        return;
    }
    // Both numbers have passed by now, so a refusal leaves the drafts as they were. A number
    // without an E.164 form is stored as an empty text.
    m_draft[2] = first.e164.value_or(QString());
    m_draft[3] = second.e164.value_or(QString());
    auto run = std::make_shared<DraftSave>();
    for (int i = 0; i < draftKeys().size(); ++i)
        run->rows.append({draftKeys()[i], m_draft[i]});
    run->save = m_saveSetting;
    QPointer<BusinessTabState> alive(this);
    // The caller hears the result even when the form is gone; only the signal needs it alive.
    run->done = [alive, done = std::move(done)](const SettingSaveResult& result) {
        if (!result.ok() && result.outcome == SettingSaveResult::Outcome::failed && alive)
            emit alive->writeFailed(result.error);
        done(result.ok());
    };
    writeNext(run);
}

void BusinessTabState::pickLogo(const QString& path)
{
    if (m_taking || path.isEmpty())
        return;
    if (m_guardEdit && !m_guardEdit())
        return;
    m_taking = true;
    emit changed();
    QPointer<BusinessTabState> alive(this);
    takeImageFile(this, path, logoRules(), [alive](const bounded_image::Stored& stored) {
        if (!alive)
            return;
        // Cleared ahead of both outcomes, so a refused picture does not block the next pick.
        alive->m_taking = false;
        if (!stored.ok()) {
            emit alive->changed();
            emit alive->imageRefused(bounded_image::refusalKey(stored.refusal));
            return;
        }
        alive->m_logo = stored.base64;
        emit alive->changed();
        alive->writeLogo(stored.base64, false);
    });
}

void BusinessTabState::removeLogo()
{
    if (m_guardEdit && !m_guardEdit())
        return;
    m_logo.reset();
    emit changed();
    writeLogo(QString(), true);
}

void BusinessTabState::writeLogo(const QString& value, bool removing)
{
    QPointer<BusinessTabState> alive(this);
    m_saveSetting(QStringLiteral("business_logo"), value, [alive, removing](const SettingSaveResult& result) {
        if (!alive)
            return;
        if (!result.ok()) {
            if (result.outcome == SettingSaveResult::Outcome::failed)
                emit alive->writeFailed(result.error);
            return;
        }
        if (removing)
            emit alive->logoRemoved();
        else
            emit alive->logoSaved();
    });
}
