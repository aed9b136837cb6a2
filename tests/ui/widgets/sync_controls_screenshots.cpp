// Draws the workspace's top bar and sidebar with the sync chip and the sync row, and record
// badges in their three states, in English and Dari, into the folder given as the first
// argument (default /tmp/shots-sync), for a look by eye.
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "database/sync_queue.h"
#include "platform/sync/sync_state.h"
#include "support/screenshot_language.h"
#include "ui/shell/shell_tables.h"
#include "ui/shell/sidebar.h"
#include "ui/shell/top_bar.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/line_icons.h"
#include "ui/widgets/sync_status_badge.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Six rounds, not one, because handling an event can post another: showing a window leads to
// layout and then to painting. The count is fixed and nothing is waited for.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

// Leaves lastSyncAt unset unless finishedOnce, since a state without that time stands for a device
// that has yet to finish a sync.
SyncState stateOf(SyncStatus status, int pending, bool finishedOnce)
{
    SyncState state;
    state.status = status;
    state.pendingCount = pending;
    if (finishedOnce)
        state.lastSyncAt = QDateTime::currentDateTime();
    return state;
}

// Three records: one waiting, one refused, one on the cloud.
QWidget* badgeList(const std::shared_ptr<AppDatabase>& db, QWidget* parent)
{
    auto* list = new QWidget(parent);
    auto* column = new QVBoxLayout(list);
    // These ids must match the ones main queues, as a badge finds its outbox rows by record id.
    for (const char* id : {"INV-0001", "INV-0002", "INV-0003"}) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QString::fromLatin1(id), list));
        line->addWidget(new SyncStatusBadge(db, QString::fromLatin1(id), list));
        line->addStretch(1);
        column->addLayout(line);
    }
    // The stretch keeps the three lines at the top, where main crops the badges for the zoomed
    // picture.
    column->addStretch(1);
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-sync");
    QDir().mkpath(folder);

    const QString file = QDir(folder).filePath(QStringLiteral("badges.db"));
    // A run that stopped early leaves its database behind; removing it keeps old rows out of this
    // run's badges.
    QFile::remove(file);
    auto connection = SqliteExecutor::openEncrypted(file, databaseKeyForPassword(QStringLiteral("secret1")));
    auto db = std::make_shared<AppDatabase>(*connection);
    db->migrate();
    const QString statuses[] = {QStringLiteral("pending"), QStringLiteral("failed"), QStringLiteral("synced")};
    const char* ids[] = {"INV-0001", "INV-0002", "INV-0003"};
    for (int i = 0; i < 3; ++i) {
        const QString id = QString::fromLatin1(ids[i]);
        // Queueing takes no status, so the row goes in first and the UPDATE then gives it one by
        // record id: for i = 1, INV-0002 becomes failed.
        queueSyncRecord(*db, QStringLiteral("update"), OrderedJson::object({{QStringLiteral("id"), OrderedJson(id)}}), id,
                        QStringLiteral("sales_invoices"), QStringLiteral("t1"), false);
        db->customStatement(QStringLiteral("UPDATE sync_records SET status = ? WHERE record_id = ?"), {statuses[i], id},
                            {QStringLiteral("sync_records")});
    }

    {
        // Every mark large and at the size it is used.
        QPixmap sheet(4 * 80, 110);
        // A new pixmap holds undefined pixels until it is filled.
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        const QColor ink(0x1A, 0x1A, 0x1A);
        const QIcon icons[]
            = {cloudDoneIcon(ink, 64), cloudUploadIcon(ink, 64), syncArrowsIcon(ink, 64), syncProblemIcon(ink, 64)};
        for (int i = 0; i < 4; ++i) {
            // Each mark has a cell 80 wide: 8 + 64 + 8 for the large one, 34 + 12 + 34 for the
            // small one below. For i = 2 they start at x = 168 and x = 194.
            icons[i].paint(&painter, QRect(i * 80 + 8, 4, 64, 64));
            icons[i].paint(&painter, QRect(i * 80 + 34, 80, 12, 12));
        }
        painter.end();
        sheet.save(QDir(folder).filePath(QStringLiteral("marks.png")));
    }

    struct Shot {
        const char* name;
        SyncState state;
    };
    // Five states in two themes and two languages give 20 window pictures, each with a zoomed one
    // beside it.
    const Shot shots[] = {
        {"syncing", stateOf(SyncStatus::syncing, 0, false)}, {"syncing-pending", stateOf(SyncStatus::syncing, 3, true)},
        {"error", stateOf(SyncStatus::error, 5, true)},      {"pending", stateOf(SyncStatus::idle, 3, true)},
        {"synced", stateOf(SyncStatus::idle, 0, true)},
    };
    // Theme and language are set for the whole application, so each window is built anew inside
    // both loops and takes them up from the start.
    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        applyTheme(app, mode);
        for (const char* language : {"en", "fa"}) {
            useLanguage(QString::fromLatin1(language));
            for (const Shot& shot : shots) {
                // Declared before the window so that it is destroyed after it: the sidebar and top
                // bar are given a pointer to this holder.
                SyncStateHolder holder;
                holder.setState(shot.state);
                QWidget window;
                // The direction decides which side the sidebar lands on: the first item of a row
                // stands at the left in English and at the right in a right-to-left layout.
                window.setLayoutDirection(QApplication::layoutDirection());
                auto* row = new QHBoxLayout(&window);
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(0);
                Sidebar::Options side;
                side.syncState = &holder;
                side.location = QStringLiteral("/sales");
                row->addWidget(new Sidebar(side, &window));
                auto* page = new QVBoxLayout;
                TopBar::Options top;
                top.title = pageTitleText(side.location);
                top.desktopExtras = true;
                top.dark = mode == ThemeMode::Dark;
                top.toggleFullScreen = [] {};
                top.syncState = &holder;
                auto* bar = new TopBar(top, &window);
                page->addWidget(bar);
                QWidget* badges = badgeList(db, &window);
                page->addWidget(badges, 1);
                row->addLayout(page, 1);
                window.resize(1280, 640);
                window.show();
                settle();
                // Gives names such as en-syncing-pending-dark.png. Passing all three values to one
                // arg call fills them in a single pass.
                const QString name = QStringLiteral("%1-%2-%3.png")
                                         .arg(QString::fromLatin1(language), QString::fromLatin1(shot.name),
                                              mode == ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
                const QString path = QDir(folder).filePath(name);
                // A failed save is only reported; the loop goes on and the exit code stays 0.
                const bool ok = window.grab().save(path);
                std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
                // The small marks four times over, to judge their drawing.
                const QPixmap chip = bar->grab(QRect(bar->width() - 360, 0, 360, bar->height()));
                const QPixmap marks = badges->grab(QRect(0, 0, 140, 90));
                // Room for both crops at four times their size, one above the other: with a bar 56
                // pixels high and a pixel ratio of 1, 4 * 360 = 1440 wide and 4 * (56 + 90) = 584
                // high.
                QPixmap zoom(4 * qMax(chip.width(), marks.width()), 4 * (chip.height() + marks.height()));
                zoom.fill(Qt::gray);
                QPainter painter(&zoom);
                painter.drawPixmap(0, 0, chip.scaled(chip.size() * 4));
                painter.drawPixmap(0, 4 * chip.height(), marks.scaled(marks.size() * 4));
                painter.end();
                zoom.save(QString(path).replace(QStringLiteral(".png"), QStringLiteral("-zoom.png")));
            }
        }
    }
    useLanguage(QStringLiteral("en"));
    // The database is let go before the connection it was made from, and the file is deleted last.
    db.reset();
    connection.reset();
    QFile::remove(file);
    return 0;
}
