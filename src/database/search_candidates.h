#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class AppDatabase;

// The substring search indexes (three-letter pieces, see AppDatabase::createSearchIndex) asked
// for a list's candidates.

// The text as one phrase of the index's query language, its quotes doubled.
QString searchIndexPhrase(const QString& text);

// The phrase that names at most `few` rows of the index holding the text: its last six letters
// where they are few, else the whole text; none when the text is shorter than three letters or
// more rows hold it. Each row holding the text holds its last letters, so the rows named are
// candidates only, which the list's own tests still decide. The last letters come first as the
// pieces every row shares (the digits a model's serial numbers start with, a word every name
// holds) cost the index a read of their whole lists. index: a fixed name, never outside text.
std::optional<QString> fewCandidatesPhrase(AppDatabase& db, const QString& index, const QString& text, int few);

// The same for an index kept without positions, which cannot be asked a phrase: the text's
// three-letter pieces, each a term of its own, all of which a row must hold. Its last six
// letters' pieces first, then all of them.
std::optional<QString> fewPiecesPhrase(AppDatabase& db, const QString& index, const QString& text, int few);
// The phrases fewPiecesPhrase tries, in its order, for a caller that counts their rows itself.
QStringList piecesPhrases(const QString& text);

// The phrase that names every row of the index holding a two-letter piece inside a longer text:
// the three-letter pieces it makes with each letter that `pairsAround` (two-letter pieces the
// rows hold) puts after or before it. A row whose text is the two letters alone holds no
// three-letter piece and is not named. None when no such piece exists or they are too many to ask.
std::optional<QString> pairCandidatesPhrase(const QString& pair, const QStringList& pairsAround);

// The phrase that names every row of the index holding a letter inside a text of three letters
// or more: the three-letter pieces that the two-letter pieces the rows hold (`pairs`) make
// around it. None when no such piece exists or they are too many to ask.
std::optional<QString> letterCandidatesPhrase(const QString& letter, const QStringList& pairs);
