#pragma once

#include <exception>
#include <functional>
#include <memory>

class AppDatabase;
class QObject;

// Runs work(AppDatabase&) on the open business's database worker, then done(error or null) on
// the interface thread unless receiver is gone by then. A business reached over the network has
// no worker here: the work runs on a later turn of the interface's loop on the open database.
void runOnBusinessWorker(QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done);

// How a screen's environment runs a write: runOnBusinessWorker in the workspace, a stand-in in tests.
using WorkerRun = std::function<void(QObject* receiver, std::function<void(AppDatabase&)> work,
                                     std::function<void(std::exception_ptr)> done)>;
// runOnWorker when the environment has one; without it the work runs on db on a later turn of
// the interface's loop (a missing database is an error), done after it unless receiver is gone.
void runOnWorkerOrLater(const WorkerRun& runOnWorker, QObject* receiver, std::shared_ptr<AppDatabase> db,
                        std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done);
