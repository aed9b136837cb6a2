/*
 * Tests how texts are cut into the short pieces a search looks up, and how the tables that count
 * those pieces stay right. The first two tests call the cutting functions directly, for letters,
 * pairs and runs of three, and for the index phrase built for a single letter. The fixture tests
 * change products and product_imeis in a file whose triggers update the piece tables. They read
 * the kept rows, recount and compare the two, and they drop triggers or a whole table to see
 * migrate restore the counts.
 */
#include "database/search_candidates.h"
#include "database/search_pieces.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A text holds a piece exactly when LIKE '%piece%' finds it: ASCII letters fold, nothing else
// does, and a letter outside the basic plane is one letter.
TEST(SearchPieces, EachLetterAndPairFoldedAsLikeFoldsOnce)
{
    struct Case {
        const char* name;
        QStringList texts;
        QStringList pieces;
    };
    // Pieces come in the order they first appear: at each letter the letter itself, then the pair
    // that starts there. So aB gives A, AB and B. In aaA the second and third letters bring
    // nothing but A and AA again, and the list stays at two.
    const Case cases[] = {
        {"ASCII letters upper-cased", {QStringLiteral("aB")}, {QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("B")}},
        {"Cyrillic kept as written", {QStringLiteral("Дд")}, {QStringLiteral("Д"), QStringLiteral("Дд"), QStringLiteral("д")}},
        {"Dari letters and Arabic-Indic digits", {QStringLiteral("شک٣")},
         {QStringLiteral("ش"), QStringLiteral("شک"), QStringLiteral("ک"), QStringLiteral("ک٣"), QStringLiteral("٣")}},
        {"a repeated piece once", {QStringLiteral("aaA")}, {QStringLiteral("A"), QStringLiteral("AA")}},
        {"no pair across two texts", {QStringLiteral("x"), QStringLiteral("y")}, {QStringLiteral("X"), QStringLiteral("Y")}},
        {"a letter beyond the basic plane is one", {QStringLiteral("𝄞a")},
         {QStringLiteral("𝄞"), QStringLiteral("𝄞A"), QStringLiteral("A")}},
        {"wildcards are letters", {QStringLiteral("%_")}, {QStringLiteral("%"), QStringLiteral("%_"), QStringLiteral("_")}},
        {"an empty text holds none", {QString()}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(searchPieces(c.texts), c.pieces) << c.name;
    struct Typed {
        QString text;
        std::optional<QString> piece;
    };
    // A typed text is a piece when the whole of it is one or two letters long; the empty text and
    // three letters give none.
    const Typed typed[] = {{QString(), std::nullopt},
                           {QStringLiteral("a"), QStringLiteral("A")},
                           {QStringLiteral("дB"), QStringLiteral("дB")},
                           {QStringLiteral("𝄞"), QStringLiteral("𝄞")},
                           {QStringLiteral("abc"), std::nullopt}};
    for (const Typed& t : typed)
        EXPECT_EQ(searchPieceOf(t.text), t.piece) << t.text.toStdString();
    // The serial numbers' runs of three letters, folded alike and none across two texts.
    const Case runs[] = {
        {"runs of three", {QStringLiteral("ab𝄞d")}, {QStringLiteral("AB𝄞"), QStringLiteral("B𝄞D")}},
        {"a repeated run once", {QStringLiteral("aAaa")}, {QStringLiteral("AAA")}},
        {"no run across two texts", {QStringLiteral("xy"), QStringLiteral("zWv")}, {QStringLiteral("ZWV")}},
    };
    // The same length given twice leaves just the runs of three. The first text has four letters
    // and so two runs; aAaa folds to AAAA, whose two runs are equal and listed once; xy is too
    // short to give one.
    for (const Case& c : runs)
        EXPECT_EQ(searchPieces(c.texts, kImeiPieceLength, kImeiPieceLength), c.pieces) << c.name;
    // The Latin letter folds, the Cyrillic one stays as written and the wildcard is a letter like
    // the others. Four letters are more than one run and give no piece.
    EXPECT_EQ(searchPieceOf(QStringLiteral("aД%"), kImeiPieceLength), QStringLiteral("AД%"));
    EXPECT_EQ(searchPieceOf(QStringLiteral("abcd"), kImeiPieceLength), std::nullopt);
}

// A letter is asked of the index by every three-letter piece that holds it in the texts whose
// pairs are given: at the start, in the middle and at the end of a text, in any script; a
// letter that only texts of fewer than three letters hold has none to ask.
TEST(SearchPieces, ALettersIndexPiecesAreEveryThreeLetterPieceHoldingIt)
{
    struct Case {
        const char* letter;
        QStringList texts; // folded as the pieces are
        bool asked;
    };
    // In the fourth case ZQ holds the letter but is two letters long, so no three-letter piece has
    // a Q and no phrase is expected. J is in none of its texts.
    const Case cases[] = {
        {"Q", {QStringLiteral("QAB"), QStringLiteral("AQB"), QStringLiteral("ABQ"), QStringLiteral("ITEM 1")}, true},
        {"Q", {QStringLiteral("ZQX BOX"), QStringLiteral("QQQ")}, true},
        {"ژ", {QStringLiteral("ژاله"), QStringLiteral("بژ"), QStringLiteral("آژیر")}, true},
        {"Q", {QStringLiteral("ZQ"), QStringLiteral("ITEM")}, false},
        {"J", {QStringLiteral("ITEM")}, false},
    };
    for (const Case& c : cases) {
        const QString letter = QString::fromUtf8(c.letter);
        QStringList pairs;
        // searchPieces gives single letters as well as pairs, and the phrase is asked for with the
        // pairs alone. The length is counted in code points, because a letter beyond the basic
        // plane takes two UTF-16 units and would pass for a pair.
        for (const QString& piece : searchPieces(c.texts))
            if (piece.toUcs4().size() == 2)
                pairs << piece;
        const std::optional<QString> phrase = letterCandidatesPhrase(letter, pairs);
        ASSERT_EQ(phrase.has_value(), c.asked) << c.texts.join(u',').toStdString();
        if (!phrase)
            continue;
        // The phrase joins one index phrase per piece with OR, so splitting it lets each expected
        // piece be looked for as a whole.
        const QStringList asked = phrase->split(QStringLiteral(" OR "));
        QStringList holding;
        for (const QString& text : c.texts) {
            const QList<uint> points = text.toUcs4();
            // Windows of three code points: ZQX BOX has five, and the first two of them hold the
            // Q. A text of two letters gives none, as the first window would already end past it.
            for (qsizetype at = 0; at + 3 <= points.size(); ++at) {
                const QString piece = QString::fromUcs4(reinterpret_cast<const char32_t*>(&points[at]), 3);
                if (piece.contains(letter))
                    holding << searchIndexPhrase(piece);
            }
        }
        // The phrase is made from pairs without the texts, so it may name a piece that no text
        // has, and that is accepted. A missing piece fails, since a text holding the letter could
        // then be passed over.
        for (const QString& piece : holding)
            EXPECT_TRUE(asked.contains(piece)) << piece.toStdString() << " of " << c.texts.join(u',').toStdString();
    }
}

class SearchPiecesTest : public BusinessFileTest {
protected:
    // As an open counts them: in one transaction.
    void recountBoth()
    {
        db().transaction([&] {
            ensureImeiSearchPieces(db(), true);
            ensureProductSearchPieces(db(), true);
        });
    }
    QStringList keptRows(const QString& table)
    {
        // Rows with n at 0 are left out, as a trigger may count a piece down to zero and keep its
        // row where a recount has none. The order over the first four columns makes the lists
        // comparable as they are; a table given here needs that many columns and one named n.
        QStringList rows;
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT * FROM %1 WHERE n <> 0 ORDER BY 1, 2, 3, 4").arg(table)).rows) {
            QStringList values;
            for (const SqlValue& value : row)
                values << value.toText();
            rows << values.join(u'|');
        }
        return rows;
    }
};

// What the triggers keep through inserts, updates and deletes is what counting the rows again
// gives, over more rows than one slice of the recount; a lost trigger has them counted again
// at the next open.
TEST_F(SearchPiecesTest, TheTriggersKeepWhatARecountFindsAndALostTriggerHasThemCountedAgain)
{
    // A seed from the environment repeats a failed run, as the trace below prints the one in use.
    // An unset or empty variable takes a random seed, and text that is no number becomes 0.
    const QByteArray given = qgetenv("KESTROVAN_SEED");
    const quint32 seed = given.isEmpty() ? std::random_device{}() : given.toUInt();
    SCOPED_TRACE(QStringLiteral("KESTROVAN_SEED=%1").arg(seed).toStdString());
    std::mt19937 random(seed);
    // So few letters make pieces repeat across rows, which lets counts rise above one and fall
    // again. The list mixes letters that fold, letters that do not and one of two UTF-16 units.
    const QStringList letters{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("д"), QStringLiteral("ش"),
                              QStringLiteral("7"), QStringLiteral("-"), QStringLiteral("𝄞")};
    // One letter and then 0 to longest - 1 more, so word(4) is 1 to 4 letters long and never
    // empty. The argument is a divisor and must not be 0.
    const auto word = [&](int longest) {
        QString out = letters[random() % letters.size()];
        for (int n = int(random() % quint32(longest)); n > 0; --n)
            out += letters[random() % letters.size()];
        return out;
    };
    const QSet<QString> imeis{QStringLiteral("product_imeis")};
    const QSet<QString> products{QStringLiteral("products")};
    db().transaction([&] {
        // The different divisors mix the fields: row 21 belongs to t2 and p1, is available and has
        // a reference, while row 12 belongs to t1 and p2, is available and has a null one.
        for (int i = 0; i < 20050; ++i)
            db().customStatement(QStringLiteral("INSERT INTO product_imeis (id, tenant_id, product_id, imei, status, reference_no) "
                                                "VALUES (?, ?, ?, ?, ?, ?)"),
                                 {QStringLiteral("i%1").arg(i), i % 7 ? QStringLiteral("t1") : QStringLiteral("t2"),
                                  QStringLiteral("p%1").arg(i % 5), word(4), QString::fromLatin1(i % 3 ? "sold" : "available"),
                                  i % 4 ? SqlValue(word(3)) : SqlValue()},
                                 imeis);
        // Product p66 shows the rarer side of each field at once: tenant t2, a null name_ar, not
        // active and deleted.
        for (int i = 0; i < 300; ++i)
            db().customStatement(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, name_ar, sku, custom_field2, "
                                                "is_active, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                 {QStringLiteral("p%1").arg(i), i % 6 ? QStringLiteral("t1") : QStringLiteral("t2"), word(5),
                                  i % 2 ? SqlValue(word(4)) : SqlValue(), word(3), word(2), i % 3 ? 1 : 0, i % 11 ? 0 : 1},
                                 products);
    });
    for (int step = 0; step < 200; ++step) {
        // The row may be gone since an earlier step. The statement then changes nothing, and the
        // counts must not move.
        const QString imei = QStringLiteral("i%1").arg(random() % 20050);
        const QString product = QStringLiteral("p%1").arg(random() % 300);
        switch (random() % 8) {
        case 0:
            db().customStatement(QStringLiteral("UPDATE product_imeis SET status = 'sold', reference_no = ? WHERE id = ?"),
                                 {word(3), imei}, imeis);
            break;
        case 1:
            // Text and product change together, so the old pieces have to leave the old product
            // and the new ones join the new product.
            db().customStatement(QStringLiteral("UPDATE product_imeis SET imei = ?, product_id = ? WHERE id = ?"),
                                 {word(4), product, imei}, imeis);
            break;
        case 2:
            db().customStatement(QStringLiteral("DELETE FROM product_imeis WHERE id = ?"), {imei}, imeis);
            break;
        case 3:
            db().customStatement(QStringLiteral("UPDATE products SET name_en = ?, name_ar = ? WHERE id = ?"),
                                 {word(5), word(3), product}, products);
            break;
        case 6:
            // A new reference in the same status, or none.
            db().customStatement(QStringLiteral("UPDATE product_imeis SET reference_no = ? WHERE id = ?"),
                                 {random() % 3 ? SqlValue(word(3)) : SqlValue(), imei}, imeis);
            break;
        case 7:
            // Writes the values the row already has, so the counts must end where they were.
            db().customStatement(QStringLiteral("UPDATE product_imeis SET status = status, imei = imei, reference_no = "
                                                "reference_no WHERE id = ?"),
                                 {imei}, imeis);
            break;
        case 4:
            db().customStatement(QStringLiteral("UPDATE products SET is_deleted = 1 - is_deleted, is_active = 1 - is_active "
                                                "WHERE id = ?"),
                                 {product}, products);
            break;
        // The cases above take 0 to 4, 6 and 7, so this is 5.
        default:
            db().customStatement(QStringLiteral("DELETE FROM products WHERE id = ?"), {product}, products);
        }
    }
    const QStringList keptImeis = keptRows(kImeiSearchPieces);
    const QStringList keptRuns = keptRows(kImeiSearchRuns);
    const QStringList keptProducts = keptRows(kProductSearchPieces);
    // Empty lists would be equal as well and prove nothing, so the comparisons below need rows to
    // work on.
    ASSERT_GT(keptImeis.size(), 100);
    ASSERT_GT(keptRuns.size(), 100);
    ASSERT_GT(keptProducts.size(), 50);
    // The kept rows were read before this call, since the recount writes to the same tables.
    recountBoth();
    EXPECT_EQ(keptRows(kImeiSearchPieces), keptImeis);
    EXPECT_EQ(keptRows(kImeiSearchRuns), keptRuns);
    EXPECT_EQ(keptRows(kProductSearchPieces), keptProducts);
    // Changes made while a trigger was lost are counted at the next open.
    db().customStatement(QStringLiteral("DROP TRIGGER imei_search_pieces_update"));
    // The triggers have to go before the two changes below, so that these never reach the counts.
    db().customStatement(QStringLiteral("DROP TRIGGER imei_search_runs_update"));
    db().customStatement(QStringLiteral("DROP TRIGGER product_search_pieces_delete"));
    db().customStatement(QStringLiteral("UPDATE product_imeis SET status = 'damaged' WHERE tenant_id = 't1' AND status = 'sold'"),
                         {}, imeis);
    // Ids compare as text: p3 and p20 are above p2 and go, while p10 and p199 are below it and
    // stay.
    db().customStatement(QStringLiteral("DELETE FROM products WHERE is_deleted = 0 AND id > 'p2'"), {}, products);
    db().migrate();
    const QStringList openedImeis = keptRows(kImeiSearchPieces);
    const QStringList openedRuns = keptRows(kImeiSearchRuns);
    const QStringList openedProducts = keptRows(kProductSearchPieces);
    // Rows left as they were would still equal the earlier lists, so a difference shows that the
    // open took in the changes. The recount that follows shows that it counted them right.
    EXPECT_NE(openedImeis, keptImeis);
    EXPECT_NE(openedRuns, keptRuns);
    EXPECT_NE(openedProducts, keptProducts);
    recountBoth();
    EXPECT_EQ(keptRows(kImeiSearchPieces), openedImeis);
    EXPECT_EQ(keptRows(kImeiSearchRuns), openedRuns);
    EXPECT_EQ(keptRows(kProductSearchPieces), openedProducts);
}

// A file that kept the pieces by status first, whatever they held, has them counted again
// by product first at its next open.
TEST_F(SearchPiecesTest, PiecesKeptByStatusFirstAreCountedAgainByProductFirst)
{
    const QSet<QString> imeis{QStringLiteral("product_imeis")};
    // Rows i0 and i3 are available and the other four sold, spread over p0 and p1, with imei
    // running from 350 to 355.
    for (int i = 0; i < 6; ++i)
        db().customStatement(QStringLiteral("INSERT INTO product_imeis (id, tenant_id, product_id, imei, status, reference_no) "
                                            "VALUES (?, 't1', ?, ?, ?, 'R-1')"),
                             {QStringLiteral("i%1").arg(i), QStringLiteral("p%1").arg(i % 2), QStringLiteral("35%1").arg(i),
                              QString::fromLatin1(i % 3 ? "sold" : "available")},
                             imeis);
    const QStringList kept = keptRows(kImeiSearchPieces);
    ASSERT_GT(kept.size(), 10);
    // These triggers fire on product_imeis, so dropping the piece table would leave them behind,
    // naming a table that is gone.
    for (const char* trigger : {"insert", "delete", "update"})
        db().customStatement(QStringLiteral("DROP TRIGGER imei_search_pieces_%1").arg(QLatin1String(trigger)));
    db().customStatement(QStringLiteral("DROP TABLE imei_search_pieces"));
    db().customStatement(QStringLiteral("CREATE TABLE imei_search_pieces (tenant_id TEXT NOT NULL, status TEXT NOT NULL, piece "
                                        "TEXT NOT NULL, product_id TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY "
                                        "(tenant_id, status, piece, product_id)) WITHOUT ROWID"));
    // None of the six rows holds a 9, so this count of 40 is plainly false. Copying the old table
    // into a new layout would carry it along; counting the rows again makes it vanish.
    db().customStatement(QStringLiteral("INSERT INTO imei_search_pieces VALUES ('t1', 'sold', '9', 'p0', 40)"));
    db().migrate();
    // pk is the column's place in the primary key, counted from 1. product_id is fourth in the
    // table made above and must be second after the open.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT pk FROM pragma_table_info('imei_search_pieces') WHERE name = "
                                               "'product_id'"))
                  .rows.at(0)
                  .at(0)
                  .toInt(),
              2);
    EXPECT_EQ(keptRows(kImeiSearchPieces), kept);
    db().customStatement(QStringLiteral("UPDATE product_imeis SET status = 'damaged' WHERE id = 'i0'"), {}, imeis);
    recountBoth();
    const QStringList moved = keptRows(kImeiSearchPieces);
    EXPECT_NE(moved, kept);
    // No recount follows this change, so the trigger the open made has to bring the counts back to
    // the first rows by itself. Any damaged rows left at zero are skipped by keptRows.
    db().customStatement(QStringLiteral("UPDATE product_imeis SET status = 'available' WHERE id = 'i0'"), {}, imeis);
    EXPECT_EQ(keptRows(kImeiSearchPieces), kept);
}

} // namespace
