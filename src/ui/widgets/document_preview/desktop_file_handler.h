#pragma once

#include "platform/documents/open_copies.h"

#include <memory>

// The desktop's handler: the file's URI to the system's opener, text to the clipboard.
std::shared_ptr<SystemFileHandler> desktopFileHandler();
