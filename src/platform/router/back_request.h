#pragma once

#include <QString>

class NavHistory;

// What a back request does: step back through the history, else go to the dashboard from
// any page that is not a home page, else ask whether to close the program.
struct BackStep {
    enum class Kind { goTo, askToExit };
    Kind kind = Kind::askToExit;
    QString location;
};

BackStep backStep(NavHistory& history);
