#include "base/localization/builtin_catalogue.h"
#include "base/localization/file_size_text.h"
#include "base/localization/translate.h"
#include "ui/shell/key_binding.h"
#include "ui/state/qt_dialog_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The built-in texts of one language in force, as a business in that language has them.
class ReaderWordsTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        const QString code = QString::fromLatin1(GetParam());
        kv::setInterfaceLanguage(code);
        kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
    }
    void TearDown() override
    {
        kv::setTranslateHook({});
        kv::setInterfaceLanguage(QStringLiteral("en"));
    }
    static bool english() { return QString::fromLatin1(GetParam()) == u"en"; }
};

const QRegularExpression readerLatinWord(QStringLiteral("[A-Za-z]{2,}"));

// Every text of Qt's the program speaks for has its words in each language, and the translator
// answers them in the language in force: nothing in English, so Qt's own words stand.
TEST_P(ReaderWordsTest, QtsDialogTextsComeFromTheCatalogue)
{
    const QString code = QString::fromLatin1(GetParam());
    QtDialogTranslator translator;
    for (const QtDialogText& text : qtDialogTexts()) {
        const QString key = QString::fromLatin1(text.key);
        ASSERT_FALSE(BuiltinCatalogue::instance().ownText(code, key).isEmpty()) << text.key << " has no text in " << GetParam();
        const QString answer = translator.translate(text.context, text.source);
        if (english()) {
            EXPECT_TRUE(answer.isEmpty()) << text.source;
            continue;
        }
        EXPECT_FALSE(answer.isEmpty()) << text.context << " " << text.source;
        EXPECT_FALSE(answer.contains(u'&')) << text.source << ": no accelerator letter in a right-to-left word";
        // Qt fills "%1" in; the catalogue writes "{n}".
        EXPECT_EQ(answer.contains(QStringLiteral("%1")), QString::fromLatin1(text.source).contains(QStringLiteral("%1"))) << text.source;
        // File patterns, the drive's code and PDF are codes; anything else is the reader's word.
        const QString words = QString(answer).remove(QRegularExpression(QStringLiteral("\\(\\*[^)]*\\)|PDF")));
        EXPECT_FALSE(words.contains(readerLatinWord)) << text.source << " -> " << answer.toStdString();
    }
    EXPECT_TRUE(translator.translate("QFileDialog", "A text of Qt's nobody speaks for").isEmpty());
    EXPECT_EQ(translator.translate("QGuiApplication", "QT_LAYOUT_DIRECTION"), english() ? QString() : QStringLiteral("RTL"));
}

// Installed, it is what Qt's dialogs ask: a standard button and a file list's column.
TEST_P(ReaderWordsTest, AnInstalledTranslatorAnswersQtsOwnLookups)
{
    QtDialogTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    const QString kind = QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(QStringLiteral("png"));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(cancel, english() ? QStringLiteral("Cancel") : kv::t(QStringLiteral("cancel")));
    EXPECT_TRUE(kind.contains(QStringLiteral("png"))) << kind.toStdString();
    if (!english()) {
        EXPECT_NE(kind, QStringLiteral("png File"));
    }
}

TEST_P(ReaderWordsTest, ShortcutsAndFileSizesReadInTheLanguage)
{
    struct Case {
        KeyBinding binding;
        const char* english;
    };
    const auto key = [](int qtKey, bool ctrl, bool shift, bool alt) {
        KeyBinding binding;
        binding.key = KeyBinding::idForQtKey(qtKey);
        binding.label = KeyBinding::labelForKeyId(binding.key);
        binding.ctrl = ctrl;
        binding.shift = shift;
        binding.alt = alt;
        return binding;
    };
    const Case cases[] = {
        {key(Qt::Key_N, true, true, false), "Ctrl + Shift + N"},
        {key(Qt::Key_F3, false, false, true), "Alt + F3"},
        {key(Qt::Key_Home, true, false, false), "Ctrl + HOME"},
        {key(Qt::Key_PageDown, false, true, false), "Shift + PGDOWN"},
    };
    for (const Case& c : cases) {
        const QString shown = c.binding.display();
        if (english()) {
            EXPECT_EQ(shown, QString::fromLatin1(c.english));
        } else {
            EXPECT_FALSE(shown.contains(readerLatinWord)) << c.english << " -> " << shown.toStdString();
        }
    }
    struct Size {
        qint64 bytes;
        const char* english;
        const char* figure;
    };
    const Size sizes[] = {{1023, "1023 B", "1023"}, {3000, "3 KB", "3"}, {5767168, "5.5 MB", "5.5"}, {1610612736, "1.50 GB", "1.50"}};
    for (const Size& s : sizes) {
        const QString shown = fileSizeText(s.bytes);
        if (english()) {
            EXPECT_EQ(shown, QString::fromLatin1(s.english));
        } else {
            // The figure in Latin digits, as every amount; the unit in the reader's word.
            EXPECT_TRUE(shown.startsWith(QString::fromLatin1(s.figure) + u' ')) << shown.toStdString();
            EXPECT_FALSE(shown.contains(readerLatinWord)) << shown.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ReaderWordsTest, ::testing::Values("en", "ps", "fa"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
