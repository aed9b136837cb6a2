#pragma once

#include <exception>
#include <functional>

class AppDatabase;
class QObject;

// Runs work(AppDatabase&) on the open business's database worker, then done(error or null) on
// the interface thread unless receiver is gone by then. A business reached over the network has
// no worker here: the work runs on a later turn of the interface's loop on the open database.
void runOnBusinessWorker(QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done);
