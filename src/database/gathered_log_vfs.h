#pragma once

// Makes this program's file layer the engine's default for every connection opened after it.
// The write-ahead log of a connection whose synchronous level is FULL (or EXTRA) gathers the
// frames of a commit in one buffer and hands them to the file in one write when the engine syncs
// the log, or earlier when anything must see them or the buffer is full. Every other file, and
// the log below FULL, goes straight to the layer below. Safe to call often.
void installGatheredLogVfs();

// Bytes a log gathers before it writes them out on its own: as much as the engine's own file
// layer takes in one write (it masks a length to 17 bits), so a sale's 140 frames are five writes.
constexpr int kGatheredLogBytes = 124 * 1024;
