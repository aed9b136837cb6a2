#pragma once

#include <QtGlobal>

#include <cstdio>

// The seed of a randomized test: the named environment variable when it is set, else the
// fallback. Printed, so that a failing run can be replayed with the variable.
inline quint64 testSeed(const char* variable, quint64 fallback)
{
    const quint64 seed = qEnvironmentVariableIsSet(variable) ? qEnvironmentVariable(variable).toULongLong() : fallback;
    std::printf("seed %llu (replay with %s=%llu)\n", static_cast<unsigned long long>(seed), variable,
                static_cast<unsigned long long>(seed));
    return seed;
}
