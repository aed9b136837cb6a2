#pragma once

#include <QString>

// A file's size in the reader's language: whole bytes and kilobytes, one decimal of a megabyte,
// two of a gigabyte, rounded half up ("12 KB", "3.4 MB"; "3.4 مگابایت" in Dari). Digits are
// always the Latin ones, as every figure of the program.
QString fileSizeText(qint64 bytes);
