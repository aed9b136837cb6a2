/*
 * Keeps a report's choice of hidden columns in step between the column bar, the stored preference
 * and the screen. The state object holds the choice: the bar is given hiddenSet(), while the
 * screen is told _effective() through m_onChanged. The stored choice is read once, after the first
 * show, and written after each toggle; a failed read or write is logged and the filter goes on
 * working.
 */
#include "ui/widgets/report_column_filter.h"

#include "base/log.h"
#include "database/app_database.h"
#include "session/app_state.h"
#include "ui/widgets/column_filter_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>

#include <exception>

ReportColumnFilter::ReportColumnFilter(QString prefKey, QStringList columns, OnChanged onChanged, QSet<QString> forcedHidden,
                                       Database database, QWidget* parent)
    : QWidget(parent)
    , m_prefKey(std::move(prefKey))
    , m_onChanged(std::move(onChanged))
    , m_database(std::move(database))
    , m_state(std::move(columns), std::move(forcedHidden))
{
    // The default looks the provider up on every call, so it follows the business open at that
    // time; an exception from it becomes null, which _load() and _save() both handle.
    if (!m_database) {
        m_database = []() -> AppDatabase* {
            try {
                return dbProvider().get().get();
            } catch (const std::exception&) {
                return nullptr; // no business open
            }
        };
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    refreshBar();
}

void ReportColumnFilter::refreshBar()
{
    // Deleted at once, which also takes the old bar out of the layout. This must not run from
    // within the bar's own click, hence the zero timer around toggle() below.
    delete m_bar;
    m_bar = new ColumnFilterBar(
        m_state.offered(), m_state.hiddenSet(),
        [this](const QString& label) {
            // The bar is rebuilt by the toggle; not from inside its own click.
            QTimer::singleShot(0, this, [this, label] { toggle(label); });
        },
        {}, this);
    layout()->addWidget(m_bar);
}

void ReportColumnFilter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is never reset, so hiding and showing the widget again does not read the preference
    // over the user's current choice.
    if (m_loadScheduled)
        return;
    m_loadScheduled = true;
    QTimer::singleShot(0, this, [this] { _load(); });
}

void ReportColumnFilter::_load()
{
    std::optional<QString> stored;
    if (AppDatabase* db = m_database()) {
        try {
            stored = db->getPref(m_prefKey);
        } catch (const std::exception& error) {
            logWarning("Reports",
                       QStringLiteral("could not read the column choice %1: %2").arg(m_prefKey, QString::fromUtf8(error.what())));
        }
    }
    // The bar is updated only when load() reports true, but the screen is told in any case, even
    // with no database or a failed read, so it gets its first set.
    if (m_state.load(stored))
        m_bar->setHidden(m_state.hiddenSet());
    if (m_onChanged)
        m_onChanged(m_state._effective());
}

// The bar and the screen change before the write, so a failed write does not hold the toggle back.
void ReportColumnFilter::toggle(const QString& label)
{
    m_state.toggle(label);
    m_bar->setHidden(m_state.hiddenSet());
    if (m_onChanged)
        m_onChanged(m_state._effective());
    _save();
}

void ReportColumnFilter::_save()
{
    AppDatabase* db = m_database();
    if (!db) {
        logWarning("Reports", QStringLiteral("could not store the column choice %1: no business open").arg(m_prefKey));
        return;
    }
    try {
        db->setPref(m_prefKey, m_state.storedText());
    } catch (const std::exception& error) {
        // The user keeps the choice on screen; it is only not remembered.
        logWarning("Reports",
                   QStringLiteral("could not store the column choice %1: %2").arg(m_prefKey, QString::fromUtf8(error.what())));
    }
}

void ReportColumnFilter::setForcedHidden(QSet<QString> forcedHidden)
{
    if (!m_state.setForcedHidden(std::move(forcedHidden)))
        return;
    refreshBar();
    // The announcement waits until the caller has returned and reads the state only then: two
    // changes in a row both announce the latest set.
    QPointer<ReportColumnFilter> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_onChanged)
            self->m_onChanged(self->m_state._effective());
    });
}

void ReportColumnFilter::setColumns(QStringList columns)
{
    // The bar is rebuilt even for an unchanged list; the screen is told only of a change, and
    // directly, before this call returns.
    const bool changed = m_state.setColumns(std::move(columns));
    refreshBar();
    if (changed && m_onChanged)
        m_onChanged(m_state._effective());
}
