#pragma once

#include <initializer_list>
#include <memory>

class LiveQuery;

// Stops the live queries a screen watches, the ones it has, so that no answer reaches the
// screen once it is gone.
void cancelLiveQueries(std::initializer_list<std::shared_ptr<LiveQuery>> queries);
