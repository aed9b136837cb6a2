/*
 * Draws one reference type's ledger entries as a page of rows, rebuilding the whole body on each
 * draw instead of updating rows in place. Data takes one path: load asks the reader for a page,
 * the reply is stored in the state or its error text in the failure string, and render then draws
 * from those two. A change of page, a reader notification and construction all go through load,
 * while crossing the narrow breakpoint only redraws what is already held. Edit and delete are
 * handed back to the owner through callbacks, so nothing here changes an entry.
 */
#include "features/shareholders/sh_entries_list.h"

#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "features/shareholders/sh_page_loading.h"
#include "features/shareholders/shareholder_controls.h"
#include "session/permission_checks.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/layout_clearing.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

ShEntriesList::ShEntriesList(ShareholdersEnvironment env, QString referenceType, QString module, RowAction edit,
                             RowAction remove, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_module(std::move(module))
    , m_edit(std::move(edit))
    , m_remove(std::move(remove))
    , m_state(std::move(referenceType))
{
    setObjectName(QStringLiteral("shEntriesList"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Without a database there is no reader: load then returns at once and the list stays on its
    // "noData" text.
    if (auto db = m_env.openDatabase())
        m_reader = std::make_unique<ListFrameReader>(this, db, QSet<QString>{QStringLiteral("currency_ledger_entries")}, [this] {
            // Queued, so the reload runs from the event loop and not inside the reader's callback;
            // Qt drops the pending call if the list is destroyed first.
            QMetaObject::invokeMethod(this, &ShEntriesList::load, Qt::QueuedConnection);
        });
    // Drawn once before the first reply, so the widget has a body while the read is under way.
    render();
    load();
}

ShEntriesList::~ShEntriesList()
{
    // The reply handlers hold references to the state and the failure text and call render on this
    // object, so the reader is stopped while all of those members still exist.
    if (m_reader)
        m_reader->stop();
}

void ShEntriesList::load()
{
    // A success clears the failure and replaces the result; an error sets only the failure, so the
    // page read earlier is kept.
    shLoadListPage(m_reader.get(), m_env.tenant(), m_state, loadShEntriesPage, m_failure, [this] { render(); });
}

void ShEntriesList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only a change of side at the breakpoint redraws, not every resize. The draw is queued
    // because it replaces child widgets, which should not happen while the resize is being
    // handled.
    if ((width() < breakpoint::narrow) != m_drawnNarrow)
        QMetaObject::invokeMethod(this, &ShEntriesList::render, Qt::QueuedConnection);
}

void ShEntriesList::showPage(int page)
{
    m_state.setPage(page);
    load();
}

void ShEntriesList::render()
{
    // The old body leaves the layout first, taking its rows and pager with it, so draws do not
    // pile up.
    if (m_body)
        detachWidget(m_layout, m_body);
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const ThemeColors colours = ThemeColors::of(this);
    const auto muted = [&](const QString& text, const QString& name) {
        auto* label = new QLabel(text, m_body);
        label->setObjectName(name);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(colours.muted.name()));
        return label;
    };
    // No return here: the error stands above the rows of the last good read, or above the empty
    // text if there was none.
    if (!m_failure.isEmpty()) {
        auto* failed = muted(m_failure, QStringLiteral("shEntriesFailure"));
        failed->setStyleSheet(QStringLiteral("color: %1;").arg(colours.danger.name()));
        failed->setWordWrap(true);
        layout->addWidget(failed);
    }
    const std::optional<ShEntriesPage>& result = m_state.result();
    // Covers both no reply yet and a read that found nothing.
    if (!result || result->slice.total == 0) {
        auto* none = muted(kv::t(QStringLiteral("noData")), QStringLiteral("shEntriesEmpty"));
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none);
        return;
    }
    // The order matters: a missing callback or null permissions ends the test before the pointer
    // is dereferenced, and the button is left out.
    const bool mayEdit = m_edit && m_env.permissions && can(*m_env.permissions, PermAction::edit, m_module);
    const bool mayDelete = m_remove && m_env.permissions && can(*m_env.permissions, PermAction::delete_, m_module);
    const PageSlice<ShEntryRow>& slice = result->slice;
    const bool narrow = width() < breakpoint::narrow;
    m_drawnNarrow = narrow;
    for (int i = 0; i < slice.rows.size(); ++i) {
        const ShEntryRow& row = slice.rows[i];
        auto* line = new QFrame(m_body);
        line->setObjectName(QStringLiteral("shEntryRow"));
        // Counts from the start of the slice so the stripes carry on across pages: with a start of
        // 15 the first row gives 15 % 2 = 1 and is shaded, with a start of 0 it is not.
        const bool odd = (slice.start + i) % 2 == 1;
        // The id selector keeps the background and border on the row itself and off the labels
        // inside it.
        line->setStyleSheet(QStringLiteral("#shEntryRow { background: %1; border-bottom: 1px solid %2; }")
                                .arg((odd ? colours.surfaceAlt : colours.surface).name(), colours.border.name()));
        // Narrow: the name with the actions at its end, the description, then the amount and the
        // date; wide: one line, the name over the description, the figures, the actions.
        auto* grid = new QHBoxLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        auto* lines = new QVBoxLayout(line);
        lines->setContentsMargins(10, 6, 10, 6);
        lines->setSpacing(2);
        lines->addLayout(grid);
        auto* name = new QLabel(row.shareholderName, line);
        name->setObjectName(QStringLiteral("shEntryName"));
        name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        const QString description = row.entry.description.value_or(QString()).trimmed();
        auto* details = new QLabel(description.isEmpty() ? QStringLiteral("—") : description, line);
        details->setObjectName(QStringLiteral("shEntryDescription"));
        details->setWordWrap(true);
        details->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(colours.muted.name()));
        const bool credit = row.entry.direction == QStringLiteral("credit");
        // This label is rich text, so the currency code is escaped. The four values go in with one
        // arg call, so a percent marker inside a value is not substituted again.
        auto* amount = new QLabel(QStringLiteral("<b style=\"color:%1; font-family:monospace\">%2</b> "
                                                 "<span style=\"background:%3; border-radius:4px\">&nbsp;%4&nbsp;</span>")
                                      .arg(credit ? colours.success.name() : colours.danger.name(),
                                           shMoney(row.entry.amount), colours.surfaceAlt.name(), row.currencyCode.toHtmlEscaped()),
                                  line);
        amount->setObjectName(QStringLiteral("shEntryAmount"));
        auto* date = new QLabel(dualDateText(row.entry.entryDate), line);
        date->setObjectName(QStringLiteral("shEntryDate"));
        date->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(colours.muted.name()));
        if (narrow) {
            name->setWordWrap(true);
            // Caps a long wrapped name at four text lines.
            name->setMaximumHeight(name->fontMetrics().lineSpacing() * 4);
            grid->addWidget(name, 1);
            lines->addWidget(details);
            auto* figures = new QHBoxLayout;
            figures->addWidget(amount);
            figures->addStretch();
            figures->addWidget(date);
            lines->addLayout(figures);
        } else {
            auto* names = new QVBoxLayout;
            names->addWidget(name);
            names->addWidget(details);
            grid->addLayout(names, 1);
            auto* figures = new QVBoxLayout;
            amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            figures->addWidget(amount);
            date->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            figures->addWidget(date);
            grid->addLayout(figures);
        }
        // Appends to the end of the top line, so it must be called after the name, and in the wide
        // form the figures, have been added. The tip doubles as the accessible name because the
        // button shows only a glyph.
        const auto action = [&](const QString& objectName, const QString& glyph, const QString& tip, const QColor& colour) {
            auto* button = new QToolButton(line);
            button->setObjectName(objectName);
            button->setText(glyph);
            button->setToolTip(tip);
            button->setAccessibleName(tip);
            button->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
            grid->addWidget(button);
            return button;
        };
        // Copied for the click handlers: row refers into the stored result, which a later read
        // replaces.
        const CurrencyLedgerEntry entry = row.entry;
        const QString shownName = row.shareholderName;
        QToolButton* print = action(QStringLiteral("shPrintEntry"), QStringLiteral("🖨"), kv::t(QStringLiteral("print")), colours.text);
        connect(print, &QToolButton::clicked, this, [this, entry, shownName] {
            // Tested at the click, so the button is present even when no print callback is given.
            if (m_env.printEntry)
                m_env.printEntry(this, entry.id, shownName);
        });
        if (mayEdit) {
            QToolButton* edit = action(QStringLiteral("shEditEntry"), QStringLiteral("✎"), kv::t(QStringLiteral("edit")), colours.text);
            connect(edit, &QToolButton::clicked, this, [this, entry] {
                // The owner may redraw this list: it acts after the click has returned.
                QMetaObject::invokeMethod(this, [this, entry] { m_edit(entry); }, Qt::QueuedConnection);
            });
        }
        if (mayDelete) {
            QToolButton* remove
                = action(QStringLiteral("shDeleteEntry"), QStringLiteral("🗑"), kv::t(QStringLiteral("delete")), colours.danger);
            connect(remove, &QToolButton::clicked, this, [this, entry] {
                QMetaObject::invokeMethod(this, [this, entry] { m_remove(entry); }, Qt::QueuedConnection);
            });
        }
        layout->addWidget(line);
    }
    // A null pager adds nothing.
    if (ListPager* pager = ListFrame::pager(slice, [this](int page) { showPage(page); }, m_body))
        layout->addWidget(pager);
}
