#pragma once

class AppDatabase;

// Makes every live query of the business run again, whether or not its tables were
// written: one notification naming every table, so a query over several tables runs once.
// Writes nothing and queues nothing for the cloud.
void refetchAll(AppDatabase& db);

// The same on the open business; with none open it does nothing.
void refetchAll();
