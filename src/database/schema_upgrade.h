#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

class AppDatabase;

// A step of the upgrade failed; the text names the step and carries the engine's message.
class SchemaUpgradeException : public std::runtime_error {
public:
    SchemaUpgradeException(const QString& step, int fromVersion, const QString& cause);
    const QString& step() const { return m_step; }

private:
    QString m_step;
};

// The file was written by a newer program; marking it current would hide columns and
// tables this program does not know from the next program that opens it.
class NewerSchemaException : public std::runtime_error {
public:
    explicit NewerSchemaException(int storedVersion);
};

// Brings a file of an older stored version to the current schema. Version 15 or lower is
// rebuilt empty; otherwise every step numbered above the stored version runs, in the fixed
// order. onStep, when given, hears each step's label before it runs. Runs inside the
// caller's transaction; the heal and the stored version are the caller's.
void upgradeSchema(AppDatabase& db, int fromVersion, const std::function<void(const QString& step)>& onStep = {});
