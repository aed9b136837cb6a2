#pragma once

#include "features/parties/parties_environment.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The attachments dialog of an account's page without widgets: the list read once at opening
// and kept in step by its own adds and deletes, and the two rights taken at opening.
class AccountAttachmentsState {
public:
    enum class AddOutcome { added, tooLarge, failed };
    struct AddResult {
        AddOutcome outcome = AddOutcome::added;
        QString error; // the failure's text
    };
    // What opening an attachment comes to: a file of an accepted kind written for the system's
    // handler; any other kind handed to the user to save where they choose; a stored text that is
    // no base64; or a write that failed.
    struct Opened {
        enum class Kind { handler, saveCopy, unreadable, failed } kind = Kind::failed;
        QString path;          // handler: the written file
        QString suggestedName; // the safe name
        QByteArray bytes;      // saveCopy: what to save
        QString error;
    };

    AccountAttachmentsState(PartiesEnvironment env, QString accountId, QString module);

    void load();
    const QList<AccountAttachment>& rows() const { return m_rows; }
    bool canAdd() const { return m_canAdd; }
    bool canDelete() const { return m_canDelete; }

    // The picked file: its size is checked before it is read, so a huge file is never loaded.
    AddResult addFile(const QString& path);
    // The file name of a listed attachment, "" when it is not listed.
    QString fileNameOf(const QString& id) const;
    // Removes an attachment the user confirmed; the failure's text, empty on success.
    QString remove(const QString& id);

    // Where opened attachments are written: a folder of their own inside tempRoot.
    static QString openFolder(const QString& tempRoot);
    static Opened open(const AccountAttachment& row, const QString& tempRoot);

private:
    PartiesEnvironment m_env;
    QString m_id;
    QString m_module;
    QList<AccountAttachment> m_rows;
    bool m_canAdd = false;
    bool m_canDelete = false;
};
