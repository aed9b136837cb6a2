#pragma once

#include <QString>

// Debug lines carry a bracketed component tag: logDebug("Sync", "...") prints "[Sync] ...".
// Never pass a password, key, token or PIN.
void logDebug(const char* component, const QString& message);
void logWarning(const char* component, const QString& message);
