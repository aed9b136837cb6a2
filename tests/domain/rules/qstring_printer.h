#pragma once

#include <QString>

#include <optional>
#include <ostream>

// Failures show texts as texts rather than as bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
