#pragma once

#include <QSet>
#include <QString>

// The tables a desktop sends and applies: every table of a business file but its outbox and
// its own preferences. An operation on any other name is refused.
const QSet<QString>& syncedTables();
