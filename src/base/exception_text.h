#pragma once

#include <QString>

#include <exception>

// The message of a caught exception for a log line or a notice; unknown when it carries none. A
// refusal with a catalogue key (DomainInputError) reads in the user's language.
QString exceptionText(const std::exception_ptr& error, const QString& unknown = QStringLiteral("unknown error"));
QString exceptionText(const std::exception& error);
