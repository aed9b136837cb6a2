#pragma once

#include <QString>

#include <functional>

// Called after each step of a change that touches several files, with the step's name. A kill
// between any two steps must leave a business that opens; tests stop a change here to show it.
using FileStepHook = std::function<void(const QString& step)>;

// Runs the hook when there is one.
void reachedStep(const FileStepHook& hook, const QString& step);

// Puts from in the place of to in one rename, replacing a file already there; throws when
// the file system refuses. Never deletes to first, so no moment exists without a file.
void replaceFileAtomically(const QString& from, const QString& to);

// Renames from to to only when nothing is at to yet; throws otherwise.
void renameWithoutReplacing(const QString& from, const QString& to);

// Flushes a written file to the disk before a rename publishes it.
void syncFileToDisk(const QString& path);

// A second name for the same file where the file system allows it, else a full copy, written
// under a working name and renamed into place, so to is whole whenever it exists.
void linkOrCopyFile(const QString& from, const QString& to);

// The cheap check that a file can be an encrypted business file: a regular file (no link or
// folder), not a plain SQLite database, and whole pages of 4096 bytes.
bool looksLikeEncryptedDatabase(const QString& path);
