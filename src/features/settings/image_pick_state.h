#pragma once

#include "print/bounded_image.h"

#include <QString>

#include <functional>

class QObject;

// The one way a settings page takes a picture from a file (the invoice banner, the business
// logo): the file's size is looked up before it is read, the picture is decoded under the
// limits of bounded_image off the interface thread, scaled down and kept as PNG base64. done
// runs on context's thread, and not at all once context is gone.
void takeImageFile(QObject* context, const QString& path, const bounded_image::StoreRules& rules,
                   std::function<void(const bounded_image::Stored&)> done);
