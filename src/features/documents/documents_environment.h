#pragma once

#include "session/module_environment.h"
#include "ui/state/tab_hub_state.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// A file picked in a panel and not stored yet.
struct DocumentsPickedFile {
    QString fileName;
    QByteArray bytes;
};

// What the documents screens work with besides the module basics; the workspace fills it from
// the running application, tests with their own stand-ins.
struct DocumentsEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    // The question before a delete: confirmDeleteAction unless a test stands in.
    std::function<bool(QWidget* parent, const QString& message, const QString& title, const PermissionTest& guard)> confirm;
    // The file picker (its size refusal shown by itself); none when cancelled or refused.
    std::function<std::optional<DocumentsPickedFile>(QWidget* parent)> pickFile;
    // A stored file to the preview or to a place on disk.
    std::function<void(QWidget* parent, const QString& dataBase64, const QString& fileName)> previewFile;
    std::function<void(QWidget* parent, const QString& dataBase64, const QString& fileName)> downloadFile;
};
