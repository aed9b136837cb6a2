#include "session/document_preview_parse.h"

#include "preview_fixtures.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>

#include <memory>
#include <optional>

TEST(DocumentPreviewParse, ReadsOnAWorkerAndAnswersOnTheAskingThread)
{
    QObject dialog;
    QByteArray bytes = QByteArrayLiteral("a;b\n1;2\n");
    std::optional<DocumentPreviewParse> sheet;
    QThread* answeredOn = nullptr;
    ASSERT_TRUE(startDocumentPreviewParse(&dialog, QStringLiteral("Prices.CSV"), bytes, [&](DocumentPreviewParse parsed) {
        answeredOn = QThread::currentThread();
        sheet.emplace(std::move(parsed));
    }));
    bytes.fill('x'); // the worker reads its own copy
    ASSERT_TRUE(processEventsUntil([&] { return sheet.has_value(); }));
    EXPECT_EQ(answeredOn, QThread::currentThread());
    EXPECT_EQ(sheet->kind, PreviewKind::spreadsheet);
    EXPECT_FALSE(sheet->unreadable);
    EXPECT_EQ(sheet->sheets, QList<SheetData>({{QString(), {{"a", "b"}, {"1", "2"}}, 2, false}}));

    struct Case {
        const char* name;
        QString fileName;
        QByteArray bytes;
        PreviewKind kind;
        bool unreadable;
        qsizetype parts;
    };
    const Case cases[] = {
        {"a word file", QStringLiteral("letter.docx"), docxOf(QStringLiteral("<w:p><w:r><w:t>Hi</w:t></w:r></w:p>")),
         PreviewKind::word, false, 1},
        {"a workbook", QStringLiteral("book.xlsx"), xlsxOf(QStringLiteral("<row><c><v>1</v></c></row>")), PreviewKind::spreadsheet,
         false, 1},
        {"a word file that is no archive", QStringLiteral("letter.docx"), QByteArrayLiteral("plain text"), PreviewKind::word, true, 0},
        {"a workbook without sheets", QStringLiteral("book.xlsx"), previewZip({{QStringLiteral("a.txt"), "a"}}),
         PreviewKind::spreadsheet, true, 0},
    };
    for (const Case& c : cases) {
        std::optional<DocumentPreviewParse> parsed;
        ASSERT_TRUE(startDocumentPreviewParse(&dialog, c.fileName, c.bytes, [&](DocumentPreviewParse p) { parsed.emplace(std::move(p)); }))
            << c.name;
        ASSERT_TRUE(processEventsUntil([&] { return parsed.has_value(); })) << c.name;
        EXPECT_EQ(parsed->kind, c.kind) << c.name;
        EXPECT_EQ(parsed->unreadable, c.unreadable) << c.name;
        EXPECT_EQ(parsed->blocks.size() + parsed->sheets.size(), c.parts) << c.name;
    }

    // Files shown without a parse start none.
    for (const char* name : {"photo.png", "scan.pdf", "notes.txt", "old.xls"})
        EXPECT_FALSE(startDocumentPreviewParse(&dialog, QString::fromLatin1(name), QByteArrayLiteral("x"),
                                               [](DocumentPreviewParse) { ADD_FAILURE() << "answered"; }))
            << name;
}

TEST(DocumentPreviewParse, DeliversNothingOnceTheAskingDialogIsGone)
{
    auto dialog = std::make_unique<QObject>();
    bool answeredTheGoneDialog = false;
    ASSERT_TRUE(startDocumentPreviewParse(dialog.get(), QStringLiteral("a.csv"), QByteArrayLiteral("a,b"),
                                          [&](DocumentPreviewParse) { answeredTheGoneDialog = true; }));
    dialog.reset();
    // A later parse for a dialog still open answers; by then the first has long ended.
    QObject open;
    bool answered = false;
    ASSERT_TRUE(startDocumentPreviewParse(&open, QStringLiteral("b.csv"), QByteArrayLiteral("c,d"),
                                          [&](DocumentPreviewParse) { answered = true; }));
    ASSERT_TRUE(processEventsUntil([&] { return answered; }));
    EXPECT_FALSE(processEventsUntil([&] { return answeredTheGoneDialog; }, 300));
}
