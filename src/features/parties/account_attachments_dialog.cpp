/*
 * Draws one account's stored files as a list and turns presses into calls on the hooks and the
 * state. The widgets keep no list of their own: an add or a delete goes through the state first,
 * and after a success refresh() builds the body again from its rows. The state is held by
 * reference, so it must outlive the dialog. It must also be loaded before construction, because
 * the constructor already reads its rights and rows.
 */
#include "features/parties/account_attachments_dialog.h"

#include "base/atomic_file.h"
#include "base/localization/translate.h"
#include "domain/parties/account_attachment_service.h"
#include "features/parties/party_form_parts.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/theme/typography.h"
#include "ui/widgets/dialog_parts.h"
#include "ui/widgets/document_preview/document_file_actions.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

AccountAttachmentsDialog::AccountAttachmentsDialog(AccountAttachmentsState& state, Hooks hooks, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_hooks(std::move(hooks))
{
    // An empty preview hook is filled here, so previewAttachment can call it untested. The other
    // callable hooks may stay empty and are tested where they are used.
    if (!m_hooks.preview)
        m_hooks.preview = [](QWidget* parent, const QString& dataBase64, const QString& fileName) {
            previewDocumentFile(parent, dataBase64, fileName);
        };
    setObjectName(QStringLiteral("attachmentsDialog"));
    setWindowTitle(kv::t(QStringLiteral("attachments")));
    setMaximumSize(420, 480);
    resize(420, 360);
    auto* outer = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(kv::t(QStringLiteral("attachments")), this);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitleLarge; font-weight: bold;")));
    header->addWidget(title, 1);
    header->addWidget(dialogCloseButton(this));
    outer->addLayout(header);
    // This layout holds just the replaceable body. The header above it and the add button below it
    // are built once and outlast a refresh.
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_layout, 1);
    if (m_state.canAdd()) {
        auto* add = new QPushButton(QStringLiteral("⇪  ") + kv::t(QStringLiteral("addAttachment")), this);
        add->setObjectName(QStringLiteral("addAttachment"));
        connect(add, &QPushButton::clicked, this, &AccountAttachmentsDialog::pickAndAdd);
        outer->addWidget(add);
    }
    refresh();
}

void AccountAttachmentsDialog::refresh()
{
    // The list's widgets hang off m_body, so pointers to them must not be kept across a refresh. A
    // bin press gets here while that button, a child of the old body, is still inside its clicked
    // signal.
    m_body = replaceBody(m_layout, m_body);
    const ThemeColors colours = ThemeColors::of(this);
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_state.rows().isEmpty()) {
        auto* none = new QLabel(kv::t(QStringLiteral("noAttachmentsYet")), m_body);
        none->setObjectName(QStringLiteral("noAttachmentsYet"));
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("color: %1; padding: 24px;").arg(colours.muted.name()));
        layout->addWidget(none);
        return;
    }
    auto* scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    // Puts a separator before each line but the first, so three rows get two separators.
    bool first = true;
    for (const AccountAttachment& row : m_state.rows()) {
        if (!first)
            lines->addWidget(thinLine(list));
        first = false;
        auto* line = new QWidget(list);
        line->setObjectName(QStringLiteral("attachmentLine"));
        auto* cells = new QHBoxLayout(line);
        cells->setContentsMargins(4, 6, 4, 6);
        const FileGlyph glyph = fileGlyph(row.fileName);
        auto* icon = new QLabel(glyph.symbol, line);
        icon->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(glyph.colour.name()).arg(fontPx::heading));
        cells->addWidget(icon);
        auto* name = new QPushButton(line);
        name->setObjectName(QStringLiteral("attachmentName"));
        name->setProperty("variant", QStringLiteral("text"));
        // The cut is measured in the dialog's font at a fixed 220 pixels; the tooltip keeps the
        // whole name.
        name->setText(fontMetrics().elidedText(row.fileName, Qt::ElideRight, 220));
        name->setToolTip(row.fileName);
        name->setStyleSheet(QStringLiteral("text-align: left; border: none;"));
        // The lambda captures a copy of the row, as the loop's reference points into the state's
        // list, which adds and deletes change.
        connect(name, &QPushButton::clicked, this, [this, row] { previewAttachment(row); });
        cells->addWidget(name, 1);
        // The size from the stored text's length: the list decodes nothing; the name gives up width for it.
        auto* size = new QLabel(documentSizeText(approximateBytesOf(row.dataBase64)), line);
        size->setObjectName(QStringLiteral("attachmentSize"));
        size->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::small));
        cells->addWidget(size);
        auto* open = new QPushButton(QStringLiteral("↗"), line);
        open->setObjectName(QStringLiteral("openAttachment"));
        open->setProperty("variant", QStringLiteral("text"));
        open->setToolTip(kv::t(QStringLiteral("openWithApp")));
        open->setAccessibleName(kv::t(QStringLiteral("openWithApp")));
        open->setStyleSheet(QStringLiteral("border: none;"));
        connect(open, &QPushButton::clicked, this, [this, row] { openAttachment(row); });
        cells->addWidget(open);
        if (m_state.canDelete()) {
            auto* bin = new QPushButton(QStringLiteral("🗑"), line);
            bin->setObjectName(QStringLiteral("deleteAttachment"));
            bin->setProperty("variant", QStringLiteral("text"));
            bin->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(colours.danger.name()));
            // The id is enough here, since deleteAttachment asks the state for the name.
            const QString id = row.id;
            connect(bin, &QPushButton::clicked, this, [this, id] { deleteAttachment(id); });
            cells->addWidget(bin);
        }
        lines->addWidget(line);
    }
    // Takes up the spare height, so that a short list stays at the top.
    lines->addStretch();
    scroll->setWidget(list);
    layout->addWidget(scroll);
}

void AccountAttachmentsDialog::pickAndAdd()
{
    // A missing hook gives an empty path and so ends like a cancelled picker.
    const QString path = m_hooks.pickFile ? m_hooks.pickFile(this) : QString();
    if (path.isEmpty())
        return;
    const QPointer<AccountAttachmentsDialog> alive(this);
    // A successful addFile also calls the environment's push, which is code outside this dialog,
    // so the dialog is looked for again before it is used.
    const AccountAttachmentsState::AddResult result = m_state.addFile(path);
    if (!alive)
        return;
    // Both refusals leave the state's rows as they were, so they return without a refresh.
    if (result.outcome == AccountAttachmentsState::AddOutcome::tooLarge) {
        AppNotify::error(kv::t(QStringLiteral("fileTooLarge")));
        return;
    }
    if (result.outcome == AccountAttachmentsState::AddOutcome::failed) {
        AppNotify::error(kv::t(QStringLiteral("error")), result.error);
        return;
    }
    refresh();
}

void AccountAttachmentsDialog::previewAttachment(const AccountAttachment& row)
{
    m_hooks.preview(this, row.dataBase64, row.fileName);
}

void AccountAttachmentsDialog::openAttachment(const AccountAttachment& row)
{
    // Works from the row alone and decides what can be done with it; for an accepted kind the
    // temporary copy is already written when this returns.
    const AccountAttachmentsState::Opened opened = AccountAttachmentsState::open(row, m_hooks.tempRoot);
    using Kind = AccountAttachmentsState::Opened::Kind;
    switch (opened.kind) {
    case Kind::unreadable:
        AppNotify::error(kv::t(QStringLiteral("attachmentCannotBeOpened")), row.fileName);
        return;
    case Kind::failed:
        AppNotify::error(kv::t(QStringLiteral("attachmentCannotBeOpened")), opened.error);
        return;
    case Kind::handler:
        // A missing hook counts as a failure, like a false result. The message names the written
        // copy.
        if (!m_hooks.openFile || !m_hooks.openFile(opened.path))
            AppNotify::error(kv::t(QStringLiteral("attachmentCannotBeOpened")), opened.path);
        return;
    case Kind::saveCopy: {
        // Nothing is on disk yet for this kind. An empty target, from a cancel or a missing hook,
        // ends without a message.
        const QString target = m_hooks.saveAs ? m_hooks.saveAs(this, opened.suggestedName) : QString();
        if (target.isEmpty())
            return;
        QString error;
        // When the writer gives no error text, the target path stands in for it.
        if (!tryWriteFileAtomically(target, opened.bytes, &error))
            AppNotify::error(kv::t(QStringLiteral("attachmentCannotBeOpened")), error.isEmpty() ? target : error);
        return;
    }
    }
}

void AccountAttachmentsDialog::deleteAttachment(const QString& id)
{
    const QString name = m_state.fileNameOf(id);
    const QPointer<AccountAttachmentsDialog> alive(this);
    // Without a confirm hook nothing is deleted. The dialog's existence is tested last, because
    // the question may run an event loop in which the dialog goes away.
    if (!m_hooks.confirmDelete || !m_hooks.confirmDelete(this, name, kv::t(QStringLiteral("deleteAttachment"))) || !alive)
        return;
    const QString error = m_state.remove(id);
    // On a failure the state still lists the row, so the shown list remains right without a
    // refresh.
    if (!error.isEmpty()) {
        AppNotify::error(kv::t(QStringLiteral("error")), error);
        return;
    }
    refresh();
}
