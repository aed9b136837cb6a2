#include "base/localization/builtin_catalogue.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The keys a source text asks the lookup for as one literal: kv::t, a state's tr or translate,
// the ledger's ledgerTr. A literal with more joined to it ("stockRef_" + type) is a family, checked
// where its members are listed.
QStringList literalKeysIn(const QString& source)
{
    static const QRegularExpression call(QStringLiteral(
        R"re((?<![A-Za-z0-9_.>])(?:kv::t|tr|translate|ledgerTr)\(\s*(?:QStringLiteral\(\s*"([A-Za-z][A-Za-z0-9_]*)"\s*\)|u"([A-Za-z][A-Za-z0-9_]*)")\s*(?=[,)]))re"));
    QStringList keys;
    for (auto it = call.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        keys << (match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
    }
    return keys;
}

TEST(CatalogueKeysInCode, TheScanReadsEachFormOfALiteralKey)
{
    struct Case {
        const char* source;
        QStringList keys;
    };
    const Case cases[] = {
        {R"(kv::t(QStringLiteral("allVendors"), QStringLiteral("All Vendors")))", {"allVendors"}},
        {R"(kv::t(QStringLiteral("pager")))", {"pager"}},
        {R"(kv::t(u"save"); tr(QStringLiteral("noBalanceRecordedYet")))", {"save", "noBalanceRecordedYet"}},
        {R"(translate( QStringLiteral( "refTypeManual" ) ))", {"refTypeManual"}},
        {R"(kv::t(QStringLiteral("stockRef_") + *referenceType, *found))", {}},
        {R"(kv::t(QStringLiteral("lunarMonth") + QString::number(month)))", {}},
        {R"(object.tr(QStringLiteral("notAKey")); setObjectName(QStringLiteral("modeLink")))", {}},
        {R"(kv::t(key))", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(literalKeysIn(QString::fromLatin1(c.source)), c.keys) << c.source;
}

// A screen that asks for a key the catalogue lacks shows the key itself, or its English
// fallback on a Pashto or Dari screen.
TEST(CatalogueKeysInCode, EveryLiteralKeyInTheProgramHasItsOwnTextInAllThreeLanguages)
{
    const BuiltinCatalogue& catalogue = BuiltinCatalogue::instance();
    QStringList missing;
    QSet<QString> asked;
    int files = 0;
    QDirIterator it(QStringLiteral(KESTROVAN_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (const QString& key : literalKeysIn(QString::fromUtf8(file.readAll()))) {
            if (asked.contains(key))
                continue;
            asked.insert(key);
            QStringList lacking;
            for (const char* language : {"en", "ps", "fa"})
                if (catalogue.ownText(QString::fromLatin1(language), key).trimmed().isEmpty())
                    lacking << QString::fromLatin1(language);
            if (!lacking.isEmpty())
                missing << QStringLiteral("%1 (%2) in %3").arg(key, lacking.join(u','), path.section(u'/', -2));
        }
    }
    EXPECT_GT(files, 500) << "the whole program is read";
    EXPECT_GT(asked.size(), 1000) << "the scan finds the program's keys";
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " keys without their texts:\n" << missing.join(u'\n').toStdString();
}

} // namespace
