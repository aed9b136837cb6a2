/*
 * Gives the documents tabs their common frame: a column with header and filter bar, above a body
 * that is rebuilt on every render. Data changes reach the subclass through the list reader's call
 * to reload(), and render() then asks the subclass for its table and panel through buildTable()
 * and buildPanel(). The body shows a load error first, a loading text until something was
 * delivered, and the table after that. Write outcomes from the state classes end in reportSave()
 * or reportDelete(), which push, notify and request a new render.
 */
#include "features/documents/documents_tab.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/documents/documents_kit.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/layout_clearing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

// Rights and database are taken from m_env, as env has been moved from by then. Members are
// initialised in the order of their declaration, so m_env has to be declared before both.
DocumentsTab::DocumentsTab(DocumentsEnvironment env, const QString& module, Layout layout, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, module)
    , m_db(m_env.openDatabase())
    , m_layout(layout)
{
    m_render = new LaterRender(this, [this] { render(); });
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(14);
}

DocumentsTab::~DocumentsTab()
{
    stopReading();
}

void DocumentsTab::stopReading()
{
    if (m_reader)
        m_reader->stop();
}

void DocumentsTab::addHeader(const char* title, const char* description, const char* actionLabel, std::function<void()> action)
{
    // Without the right to add, the header receives an empty function in place of the action. The
    // right is read once, when the header is built.
    m_column->addWidget(new DocumentsHeader(kv::t(QString::fromLatin1(title)), kv::t(QString::fromLatin1(description)),
                                            kv::t(QString::fromLatin1(actionLabel)),
                                            m_rights.can(PermAction::add) ? std::move(action) : std::function<void()>(), this));
}

void DocumentsTab::addFilterBar(const char* hint, std::function<void(const QString&)> changed, DocumentsDropdown* filter)
{
    m_filterBar = new DocumentsFilterBar(kv::t(QString::fromLatin1(hint)), std::move(changed), {filter}, this);
    m_column->addWidget(m_filterBar);
}

void DocumentsTab::watchList(const QSet<QString>& tables)
{
    // Without a database no reader is created, so reload() isn't triggered from here and
    // stopReading() finds nothing to stop.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(this, m_db, tables, [this] { reload(); });
}

void DocumentsTab::goToPage(ListFrameState& state, DocumentsTablePage& table, int page)
{
    // The page is kept in two places, and both are set before reload() so that it can't run with
    // them apart.
    state.setPage(page);
    table.setPage(page);
    reload();
}

void DocumentsTab::requestRender()
{
    m_render->request();
}

void DocumentsTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int margins = 40;
    // Only crossing the limit changes the arrangement, so other resizes skip the rebuild. With
    // coverBelow at 800, going from 850 to 830 wide compares 810 with 790 and renders; going on to
    // 700 doesn't. The 40 is the left and right column margin of 20 each, and render() subtracts
    // the same amount.
    if ((event->size().width() - margins < m_layout.coverBelow) != (m_lastWidth - margins < m_layout.coverBelow))
        m_render->request();
    m_lastWidth = event->size().width();
}

void DocumentsTab::render()
{
    if (m_bodyContent)
        retireWidget(m_column, m_bodyContent);
    // The old panel belonged to the body just retired, so the pointer is cleared and stays null
    // when no panel is shown.
    m_panel = nullptr;
    m_bodyContent = new QWidget(this);
    auto* row = new QHBoxLayout(m_bodyContent);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    // In a narrow tab the open panel takes the whole body and the table isn't built at all. With
    // coverBelow at 800 this applies up to a width of 839.
    const bool cover = panelShown() && width() - 40 < m_layout.coverBelow;
    if (!cover) {
        QWidget* table = nullptr;
        if (!m_loadError.isEmpty()) {
            auto* failure = new QLabel(m_loadError, m_bodyContent);
            failure->setObjectName(QStringLiteral("documentsLoadError"));
            failure->setWordWrap(true);
            failure->setStyleSheet(themedSheet(QStringLiteral("color: @danger; padding: 24px;")));
            table = failure;
        } else if (!m_delivered) {
            auto* loading = new QLabel(kv::t(QStringLiteral("loading")), m_bodyContent);
            loading->setAlignment(Qt::AlignCenter);
            table = loading;
        } else {
            table = buildTable(m_bodyContent);
        }
        auto* holder = new QVBoxLayout;
        holder->addWidget(table);
        holder->addStretch();
        row->addLayout(holder, 1);
    }
    if (panelShown()) {
        m_panel = buildPanel(m_bodyContent);
        if (cover) {
            row->addWidget(m_panel, 1);
        } else {
            m_panel->setFixedWidth(m_layout.panelWidth);
            row->addWidget(m_panel);
        }
    }
    m_column->addWidget(m_bodyContent, 1);
}

// The order has to match fileActions(), which fills the same four columns in each row.
QList<DocumentsSized> DocumentsTab::actionHeaders(QWidget* head)
{
    return {DocumentsCell::header(kv::t(QStringLiteral("preview")), head, 92),
            DocumentsCell::header(kv::t(QStringLiteral("download")), head, 92),
            DocumentsCell::header(kv::t(QStringLiteral("edit")), head, 92),
            DocumentsCell::header(kv::t(QStringLiteral("delete")), head, 92)};
}

QList<DocumentsSized> DocumentsTab::fileActions(QWidget* row, const QString& previewTip, const QString& downloadTip,
                                                std::function<void()> preview, std::function<void()> download,
                                                std::function<void()> edit, std::function<void()> remove)
{
    const ThemeColors colours = ThemeColors::of(row);
    return {
        DocumentsCell::action(new DocumentsIconAction(QStringLiteral("👁"), colours.info, previewTip, std::move(preview), row)),
        DocumentsCell::action(
            new DocumentsIconAction(QStringLiteral("⤓"), colours.accent, downloadTip, std::move(download), row)),
        DocumentsCell::action(
            new DocumentsIconAction(QStringLiteral("✎"), colours.info, kv::t(QStringLiteral("edit")), std::move(edit), row)),
        DocumentsCell::action(new DocumentsIconAction(QStringLiteral("🗑"), colours.danger, kv::t(QStringLiteral("delete")),
                                                      std::move(remove), row))};
}

void DocumentsTab::reportSave(const DocumentsWriteOutcome& outcome, const char* savedKey, const char* updatedKey)
{
    using Kind = DocumentsWriteOutcome::Kind;
    // Nothing was written and there is no message to show, so the form stays untouched.
    if (outcome.kind == Kind::busy || outcome.kind == Kind::refused)
        return;
    if (outcome.kind == Kind::written) {
        m_env.push();
        AppNotify::success(kv::t(QString::fromLatin1(outcome.updated ? updatedKey : savedKey)));
    } else if (outcome.kind == Kind::failed) {
        // The database's own words are a detail under a title the user can read.
        AppNotify::error(kv::t(QStringLiteral("couldNotSave")), outcome.message);
    } else {
        // An invalid outcome already carries translated text, so it is shown as the title itself.
        AppNotify::error(outcome.message);
    }
    // Failed and invalid saves render too, which rebuilds a panel that is still open from its
    // state.
    requestRender();
}

void DocumentsTab::reportDelete(const DocumentsWriteOutcome& outcome, const char* deletedKey)
{
    if (outcome.kind == DocumentsWriteOutcome::Kind::refused)
        return;
    if (outcome.kind == DocumentsWriteOutcome::Kind::failed) {
        AppNotify::error(kv::t(QStringLiteral("couldNotDelete")), outcome.message);
        return;
    }
    if (outcome.kind != DocumentsWriteOutcome::Kind::written) {
        AppNotify::error(outcome.message);
        return;
    }
    // Only a delete that was written gets this far, so a failed one neither pushes nor renders.
    m_env.push();
    AppNotify::success(kv::t(QString::fromLatin1(deletedKey)));
    requestRender();
}
