/*
 * Holds one account's attachments in memory and adds, deletes and opens them. The database is
 * written first and the list changed after that has succeeded, so the two agree without a second
 * read. Adding and removing catch the service's exceptions and hand them back as an outcome or a
 * text.
 */
#include "features/parties/account_attachments_state.h"

#include "database/app_database.h"
#include "domain/parties/account_attachment_service.h"
#include "platform/documents/open_copies.h"
#include "session/permission_checks.h"

#include <QFileInfo>

namespace {

// A missing provider and a null database both end in the exception, which the callers turn into
// their error text. load() takes a missing database as an empty list instead.
std::shared_ptr<AppDatabase> requireDatabase(const PartiesEnvironment& env)
{
    const auto db = env.database ? env.database() : nullptr;
    if (!db)
        throw std::runtime_error("No active database. Please select an account.");
    return db;
}

} // namespace

AccountAttachmentsState::AccountAttachmentsState(PartiesEnvironment env, QString accountId, QString module)
    : m_env(std::move(env))
    , m_id(std::move(accountId))
    , m_module(std::move(module))
{
}

void AccountAttachmentsState::load()
{
    m_canAdd = m_env.permissions && can(*m_env.permissions, PermAction::add, m_module);
    m_canDelete = m_env.permissions && can(*m_env.permissions, PermAction::delete_, m_module);
    // Cleared before the database is asked for, so a repeated load neither doubles rows nor keeps
    // old ones.
    m_rows.clear();
    if (const auto db = m_env.openDatabase()) {
        for (const AccountAttachment& row : AccountAttachmentService(*db, m_env.tenant()).list(m_id))
            m_rows.append(row);
    }
}

AccountAttachmentsState::AddResult AccountAttachmentsState::addFile(const QString& path)
{
    const QFileInfo info(path);
    const PickedFileRead read = readPickedFile(path);
    if (read.outcome == PickedFileRead::Outcome::tooLarge)
        return {AddOutcome::tooLarge, {}};
    if (read.outcome == PickedFileRead::Outcome::failed)
        return {AddOutcome::failed, read.error};
    const QByteArray& bytes = read.bytes;
    try {
        const auto db = requireDatabase(m_env);
        m_rows.append(AccountAttachmentService(*db, m_env.tenant()).add(m_id, info.fileName(), bytes, m_env.now()));
    } catch (const AttachmentTooLargeError&) {
        // Stands before the general catch, so a size refused by the service gives the same outcome
        // as one refused while reading.
        return {AddOutcome::tooLarge, {}};
    } catch (const std::exception& error) {
        return {AddOutcome::failed, partiesErrorText(error)};
    }
    // Reached only once the row is stored. The empty result below means added, the default
    // outcome.
    m_env.push();
    return {};
}

QString AccountAttachmentsState::fileNameOf(const QString& id) const
{
    for (const AccountAttachment& row : m_rows) {
        if (row.id == id)
            return row.fileName;
    }
    return {};
}

QString AccountAttachmentsState::remove(const QString& id)
{
    try {
        const auto db = requireDatabase(m_env);
        AccountAttachmentService(*db, m_env.tenant()).remove(id);
    } catch (const std::exception& error) {
        return partiesErrorText(error);
    }
    m_env.push();
    m_rows.removeIf([&](const AccountAttachment& row) { return row.id == id; });
    return {};
}

QString AccountAttachmentsState::openFolder(const QString& tempRoot)
{
    return openCopiesFolder(tempRoot);
}

AccountAttachmentsState::Opened AccountAttachmentsState::open(const AccountAttachment& row, const QString& tempRoot)
{
    Opened opened;
    // Set first, so that every outcome carries the name; its extension also decides the kind
    // below.
    opened.suggestedName = safeAttachmentFileName(row.fileName);
    const auto bytes = decodeAttachmentData(row.dataBase64);
    if (!bytes) {
        opened.kind = Opened::Kind::unreadable;
        return opened;
    }
    if (!isAcceptedAttachmentExtension(attachmentExtension(opened.suggestedName))) {
        opened.kind = Opened::Kind::saveCopy;
        opened.bytes = *bytes;
        return opened;
    }
    opened.path = writeOpenCopy(tempRoot, opened.suggestedName, *bytes, &opened.error);
    // The kind is still its default, failed, and the writer was given opened.error for the reason.
    if (opened.path.isEmpty())
        return opened;
    opened.kind = Opened::Kind::handler;
    return opened;
}
