#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class AppDatabase;

// Searches of one or two letters, which the three-letter search indexes cannot answer, are
// counted from kept pieces of the searched texts: each letter and each pair of neighbouring
// letters, ASCII letters upper-cased as LIKE folds them and every other letter as written. A
// text holds a piece exactly when LIKE '%piece%' finds that piece in it. The serial numbers
// keep their runs of three letters too, so that a broad search of three letters is counted
// without reading every number it matches.

// The distinct pieces of the texts of `shortest` to `longest` letters, none spanning two texts.
// As SQL, search_pieces(text, ...) gives those of one and two letters as a JSON array (NULL
// texts hold none), and search_runs(text, ...) the runs of three, on every connection.
QStringList searchPieces(const QStringList& texts, int longest = 2, int shortest = 1);
QByteArray searchPiecesJson(const QStringList& texts, int longest = 2, int shortest = 1);
inline constexpr int kImeiPieceLength = 3;

// The piece a typed text is counted by, folded as the pieces are; none unless it has one to
// `longest` letters.
std::optional<QString> searchPieceOf(const QString& text, int longest = 2);

// The serial numbers' pieces of number and reference, per tenant, status, piece and product,
// and the row of the empty piece, which every number holds: a product's numbers of a status.
// Local derived data: not in the registry, never synchronised or exported.
inline const QString kImeiSearchPieces = QStringLiteral("imei_search_pieces");
// Its rows lie by product first; this index finds a piece among the products. A file without
// statistics reads along the products instead unless a query names it.
inline const QString kImeiSearchPiecesByPiece = QStringLiteral("idx_imei_search_pieces_piece");
// Their runs of three letters (kImeiPieceLength), per tenant, piece and status, of every product.
inline const QString kImeiSearchRuns = QStringLiteral("imei_search_runs");
// The listed products' pieces of English name, codes and custom fields (generic 0), and the
// pieces only their second name holds (generic 1), per tenant, activity and piece.
inline const QString kProductSearchPieces = QStringLiteral("product_search_pieces");

// The live service invoices' pieces of one to five letters of their numbers, as fold_search
// folds a number and then as the pieces fold, per tenant, piece and payment status: a search of
// the invoice list too short or too broad for the number index (a prefix every number shares)
// is counted from them. As SQL, search_pieces_upto(longest, text, ...) gives such pieces.
// The last changes wait beside it, a row each (tenant, status, n 1 added or -1 taken away, and the
// number), until 128 wait and their pieces join the kept ones: a count is the kept one and the
// waiting rows whose number holds the piece.
inline const QString kServiceInvoiceSearchPieces = QStringLiteral("service_invoice_search_pieces");
inline const QString kServiceInvoiceSearchWaiting = QStringLiteral("service_invoice_search_waiting");
inline constexpr int kServiceInvoicePieceLength = 5;

// Create the tables and their triggers where missing (the serial numbers' runs with their
// pieces). When any was missing, or when rebuild is set, the pieces are counted again.
void ensureImeiSearchPieces(AppDatabase& db, bool rebuild);
void ensureProductSearchPieces(AppDatabase& db, bool rebuild);
void ensureServiceInvoiceSearchPieces(AppDatabase& db, bool rebuild);
