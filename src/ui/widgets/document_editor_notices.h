#pragma once

#include "ui/state/document_editor_state.h"

// An invoice editor's notices as the notification host shows them.
DocumentEditorNotices appDocumentEditorNotices();
