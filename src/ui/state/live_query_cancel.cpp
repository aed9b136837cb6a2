/*
 * Cancels the given queries in turn, passing over null entries.
 */
#include "ui/state/live_query_cancel.h"

#include "database/database_base.h"

void cancelLiveQueries(std::initializer_list<std::shared_ptr<LiveQuery>> queries)
{
    for (const auto& query : queries)
        if (query)
            query->cancel();
}
