#pragma once

#include "ui/state/file_dialog_folders.h"

#include <QString>
#include <QStringList>

class QWidget;

// The system's file dialogs, opened where the kind starts (pickStartFolder) and remembering the
// folder the user chose; each answers the chosen path, empty when the dialog was cancelled.
QString pickFileToOpen(QWidget* parent, const QString& title, const QString& filter, PickedKind kind);
// suggestedName is a bare file name, placed in the start folder, or a path kept as it is.
QString pickFileToSave(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
                       PickedKind kind);
QString pickFolder(QWidget* parent, const QString& title, PickedKind kind);
// A dialog filter in the interface language: "Images (*.jpg *.png)" for the extensions given.
QString imageFileFilter(const QStringList& extensions);
