#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class AppDatabase;

// Searches of one or two letters, which the three-letter search indexes cannot answer, are
// counted from kept pieces of the searched texts: each letter and each pair of neighbouring
// letters (and, where longest is 3, each run of three), ASCII letters upper-cased as LIKE folds
// them and every other letter as written. A text holds a piece exactly when LIKE '%piece%'
// finds that piece in it.

// The distinct pieces of the texts of up to `longest` letters, none spanning two texts. As SQL,
// search_pieces(text, ...) gives those of up to two letters as a JSON array (NULL texts hold
// none), and search_pieces3(text, ...) those of up to three, on every connection.
QStringList searchPieces(const QStringList& texts, int longest = 2);
QByteArray searchPiecesJson(const QStringList& texts, int longest = 2);

// The piece a typed text is counted by, folded as the pieces are; none unless it has one to
// `longest` letters.
std::optional<QString> searchPieceOf(const QString& text, int longest = 2);

// The serial numbers keep runs of three letters too: a broad search of three letters is
// counted from them instead of reading every number it matches.
inline constexpr int kImeiPieceLength = 3;

// The serial numbers' pieces (of up to kImeiPieceLength letters) of number and reference, per tenant, status, piece and product,
// and the row of the empty piece, which every number holds: a product's numbers of a status.
// Local derived data: not in the registry, never synchronised or exported.
inline const QString kImeiSearchPieces = QStringLiteral("imei_search_pieces");
// Its rows lie by product first; this index finds a piece among the products. A file without
// statistics reads along the products instead unless a query names it.
inline const QString kImeiSearchPiecesByPiece = QStringLiteral("idx_imei_search_pieces_piece");
// The listed products' pieces of English name, codes and custom fields (generic 0), and the
// pieces only their second name holds (generic 1), per tenant, activity and piece.
inline const QString kProductSearchPieces = QStringLiteral("product_search_pieces");

// Create the tables and their triggers where missing. When any was missing, or when rebuild
// is set, the pieces are counted again.
void ensureImeiSearchPieces(AppDatabase& db, bool rebuild);
void ensureProductSearchPieces(AppDatabase& db, bool rebuild);
