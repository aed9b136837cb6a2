#include "ui/state/list_frame_reader.h"

#include "base/log.h"
#include "database/app_database.h"

ListFrameReader::ListFrameReader(QObject* owner, std::shared_ptr<AppDatabase> db, QSet<QString> tables,
                                 std::function<void()> readAgain)
    : m_db(std::move(db))
    , m_reader(new BackgroundReader(owner))
{
    m_reader->setObjectName(QStringLiteral("listFrameReader"));
    m_reader->readFrom(m_db, BackgroundReader::WithoutWorker::inPlace);
    // Only the page last asked for is wanted: those overtaken meanwhile are not read.
    m_reader->setSkipsOvertaken(true);
    if (!m_db)
        return;
    // Registering runs the query once at once: the screen reads its first page itself.
    auto armed = std::make_shared<bool>(false);
    m_watch = m_db->addLiveQuery(std::move(tables), [armed, readAgain = std::move(readAgain)] {
        if (*armed && readAgain)
            readAgain();
    });
    *armed = true;
}

ListFrameReader::~ListFrameReader()
{
    stop();
}

void ListFrameReader::stop()
{
    if (m_watch)
        m_watch->cancel();
    m_reader->cancel();
}

void ListFrameReader::logFailure(const QString& error)
{
    logDebug("ListFrame", QStringLiteral("a list page could not be read: %1").arg(error));
}
