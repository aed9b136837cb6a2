#pragma once

#include <functional>

// Runs the event loop until the condition holds; false when it still does not after the
// limit. The limit only guards against a hang: passing tests never reach it.
bool processEventsUntil(const std::function<bool()>& condition, int limitMs = 10000);

// Runs the event loop for the given time, asleep whenever nothing is pending.
void processEventsFor(int ms);
