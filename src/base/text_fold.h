#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// Letters folded so that a search finds a text whatever the case of either, in every script
// with cases (Latin with its accented letters, Greek, Cyrillic ...); scripts without case, as
// Dari and Pashto are written, pass unchanged. One code point at a time, so a text keeps its
// length in code points and the SQL side and this side fold alike.
QString foldForSearch(const QString& text);

// The same folding over UTF-8 bytes, written to out. A byte that starts no valid sequence is
// copied as it is.
void foldUtf8ForSearch(const char* text, std::size_t size, std::string& out);
