#pragma once

#include "platform/documents/document_types.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QObject;

// What a preview shows of a stored spreadsheet or word file once it was read.
struct DocumentPreviewParse {
    PreviewKind kind = PreviewKind::unsupported;
    QList<SheetData> sheets; // spreadsheet
    QList<DocBlock> blocks;  // word
    bool unreadable = false; // the reader refused the file; the reason went to the log
};

// Reads a spreadsheet (CSV by its extension, else XLSX) or a word file on a worker thread of
// its own, over the copy of the bytes it was given, and hands a copy of the result to done on
// the thread of context. Nothing is delivered once context is gone. Returns false, starting
// nothing, for the other kinds of file.
bool startDocumentPreviewParse(QObject* context, const QString& fileName, QByteArray bytes,
                               std::function<void(DocumentPreviewParse)> done);
