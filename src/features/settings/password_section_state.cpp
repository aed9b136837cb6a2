#include "features/settings/password_section_state.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "domain/users/own_credentials.h"
#include "features/settings/credential_check_state.h"

#include <QPointer>

#include <memory>

namespace {

QString errorText()
{
    return kv::t(QStringLiteral("error"));
}

// What the dialog shows for a check that did not pass; wrongKey names the wrong entry.
QString refusalText(const CredentialAnswer& answer, const QString& wrongKey)
{
    switch (answer.kind) {
    case CredentialAnswer::Kind::wrong:
        return kv::t(wrongKey);
    case CredentialAnswer::Kind::locked:
        return credentialLockedText(answer.minutesLeft);
    case CredentialAnswer::Kind::failed:
        return errorText() + QStringLiteral(": ") + answer.error;
    case CredentialAnswer::Kind::noUser:
    case CredentialAnswer::Kind::passed:
        break;
    }
    return errorText();
}

// Turns a busy form's submit answer into its signals, only while the form lives.
template <class Form>
SubmitAnswer answerFor(Form* form, bool Form::*busy)
{
    QPointer<Form> alive(form);
    return [alive, busy](const std::optional<QString>& error) {
        if (!alive)
            return;
        if (!error) {
            emit alive->succeeded();
            return;
        }
        alive->*busy = false;
        emit alive->busyChanged(false);
        emit alive->refused(*error);
    };
}

} // namespace

PasswordSectionState::PasswordSectionState(SettingsEnvironment env, QString userId, QObject* parent)
    : QObject(parent)
    , m_env(std::move(env))
    , m_userId(std::move(userId))
{
}

void PasswordSectionState::loadPinStatus()
{
    if (m_userId.isEmpty() || !m_env.runOnWorker) {
        m_loading = false;
        emit changed();
        return;
    }
    auto hasPin = std::make_shared<bool>(false);
    QPointer<PasswordSectionState> alive(this);
    m_env.runOnWorker(
        [hasPin, id = m_userId](AppDatabase& db) {
            const auto who = readOwnCredentials(db, id);
            *hasPin = who && who->hasPin();
        },
        [alive, hasPin](std::exception_ptr error) {
            if (!alive)
                return;
            alive->m_loading = false;
            alive->m_pinSet = !error && *hasPin;
            emit alive->changed();
        });
}

void PasswordSectionState::pinSaved()
{
    m_pinSet = true;
    emit changed();
}

void PasswordSectionState::pinRemoved()
{
    m_pinSet = false;
    emit changed();
}

namespace {

// Writes the checked change on the worker, then asks for the push and answers.
void storeAndAnswer(const SettingsEnvironment& env, QObject* context, std::function<bool(AppDatabase&)> store,
                    SubmitAnswer answer)
{
    QPointer<QObject> alive(context);
    auto stored = std::make_shared<bool>(false);
    const SettingsEnvironment copy = env;
    env.runOnWorker([stored, store = std::move(store)](AppDatabase& db) { *stored = store(db); },
                    [alive, stored, copy, answer](std::exception_ptr error) {
                        if (error) {
                            if (alive)
                                answer(errorText() + QStringLiteral(": ") + exceptionText(error));
                            return;
                        }
                        if (!*stored) {
                            if (alive)
                                answer(errorText());
                            return;
                        }
                        // The row and its record are stored whether or not the page still stands.
                        copy.push();
                        if (alive)
                            answer(std::nullopt);
                    });
}

} // namespace

void PasswordSectionState::submitPasswordChange(const QString& current, const QString& next, SubmitAnswer answer)
{
    if (m_userId.isEmpty() || !m_env.runOnWorker) {
        answer(errorText());
        return;
    }
    QPointer<PasswordSectionState> alive(this);
    checkOwnCredential(m_env, this, m_userId, CredentialUse::currentPassword, current, next,
                       [alive, answer](const CredentialAnswer& checked) {
                           if (!alive)
                               return;
                           if (checked.kind != CredentialAnswer::Kind::passed || !checked.newHash) {
                               answer(refusalText(checked, QStringLiteral("currentPasswordIncorrect")));
                               return;
                           }
                           const QString id = alive->m_userId;
                           const QString tenant = alive->m_env.tenant();
                           const QString hash = *checked.newHash;
                           storeAndAnswer(
                               alive->m_env, alive,
                               [id, tenant, hash](AppDatabase& db) { return storeOwnPasswordHash(db, id, tenant, hash); },
                               answer);
                       });
}

void PasswordSectionState::submitPin(bool changing, const QString& current, const QString& next, SubmitAnswer answer)
{
    if (m_userId.isEmpty() || !m_env.runOnWorker) {
        answer(errorText());
        return;
    }
    QPointer<PasswordSectionState> alive(this);
    checkOwnCredential(m_env, this, m_userId, changing ? CredentialUse::currentPin : CredentialUse::none, current, next,
                       [alive, answer](const CredentialAnswer& checked) {
                           if (!alive)
                               return;
                           if (checked.kind != CredentialAnswer::Kind::passed || !checked.newHash) {
                               answer(refusalText(checked, QStringLiteral("pinInvalidCurrent")));
                               return;
                           }
                           const QString id = alive->m_userId;
                           const QString tenant = alive->m_env.tenant();
                           const QString hash = *checked.newHash;
                           storeAndAnswer(
                               alive->m_env, alive,
                               [id, tenant, hash](AppDatabase& db) { return storeOwnPinHash(db, id, tenant, hash); }, answer);
                       });
}

void PasswordSectionState::submitPinRemoval(const QString& typed, SubmitAnswer answer)
{
    if (m_userId.isEmpty() || !m_env.runOnWorker) {
        answer(errorText());
        return;
    }
    QPointer<PasswordSectionState> alive(this);
    checkOwnCredential(m_env, this, m_userId, CredentialUse::pinOrPassword, typed, std::nullopt,
                       [alive, answer](const CredentialAnswer& checked) {
                           if (!alive)
                               return;
                           if (checked.kind != CredentialAnswer::Kind::passed) {
                               answer(refusalText(checked, QStringLiteral("incorrectPinOrPassword")));
                               return;
                           }
                           const QString id = alive->m_userId;
                           const QString tenant = alive->m_env.tenant();
                           storeAndAnswer(
                               alive->m_env, alive,
                               [id, tenant](AppDatabase& db) { return storeOwnPinHash(db, id, tenant, std::nullopt); },
                               answer);
                       });
}

ChangePasswordDialogState::ChangePasswordDialogState(Submit submit, QObject* parent)
    : QObject(parent)
    , m_submit(std::move(submit))
{
}

void ChangePasswordDialogState::save(const QString& current, const QString& next, const QString& confirmation)
{
    if (m_busy)
        return;
    // Counted as typed: blanks count, nothing is trimmed.
    if (next.size() < kMinNewPasswordLength) {
        emit refused(kv::t(QStringLiteral("passwordTooShort"), {{QStringLiteral("count"), QString::number(kMinNewPasswordLength)}}));
        return;
    }
    if (next != confirmation) {
        emit refused(kv::t(QStringLiteral("passwordsDontMatch")));
        return;
    }
    m_busy = true;
    emit busyChanged(true);
    m_submit(current, next, answerFor(this, &ChangePasswordDialogState::m_busy));
}

PinDialogState::PinDialogState(bool changing, Submit submit, QObject* parent)
    : QObject(parent)
    , m_changing(changing)
    , m_submit(std::move(submit))
{
}

void PinDialogState::save()
{
    if (m_busy)
        return;
    if ((m_changing && m_current.size() != kPinLength) || m_next.size() != kPinLength) {
        emit refused(kv::t(QStringLiteral("pinInvalidFormat")));
        return;
    }
    if (m_next != m_confirmation) {
        emit refused(kv::t(QStringLiteral("pinsDontMatch")));
        return;
    }
    m_busy = true;
    emit busyChanged(true);
    m_submit(m_changing ? m_current : QString(), m_next, answerFor(this, &PinDialogState::m_busy));
}

RemovePinDialogState::RemovePinDialogState(Submit submit, QObject* parent)
    : QObject(parent)
    , m_submit(std::move(submit))
{
}

void RemovePinDialogState::confirm(const QString& typed)
{
    if (m_busy)
        return;
    if (typed.isEmpty()) {
        emit refused(kv::t(QStringLiteral("fieldRequired")));
        return;
    }
    m_busy = true;
    emit busyChanged(true);
    m_submit(typed, answerFor(this, &RemovePinDialogState::m_busy));
}

QString joinedPin(const QStringList& boxes)
{
    return boxes.join(QString());
}

std::optional<int> pinBackspaceTarget(const QStringList& boxes, int index)
{
    if (index <= 0 || index >= boxes.size() || !boxes[index].isEmpty())
        return std::nullopt;
    return index - 1;
}
