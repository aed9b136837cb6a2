#pragma once

#include <QtGlobal>

#include <memory>

class AppDatabase;
class BusinessDatabase;

// The open business's database as the interface thread, or another thread with an event
// loop such as the sync worker's, uses it; table changes are delivered on the thread that
// called this. Every statement runs on the
// business's own worker, as a client of its own, so the connection stays the only one and a
// transaction begun here keeps the worker's other jobs out until it ends. Table changes travel
// both ways: a write made here re-runs the worker side's live queries, and a write made by a
// worker job re-runs the live queries of this side on the interface's event loop.
// The returned database keeps the business alive.
std::shared_ptr<AppDatabase> interfaceDatabaseOver(std::shared_ptr<BusinessDatabase> business);
// The same, also answering the client it runs as (for BusinessDatabase::closeClient).
std::shared_ptr<AppDatabase> interfaceDatabaseOver(std::shared_ptr<BusinessDatabase> business, quint64& client);
