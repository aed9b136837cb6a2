/*
 * Builds invoice PDFs from sample input, reads them back and checks what landed on the pages. The
 * first test works on pixels: it renders the page, measures the box around its ink against the
 * margins and probes the colours of two header boxes. The second works on the extracted text, page
 * by page. Both pick the design through a settings row, so the settings table is emptied before
 * each case and nothing carries over from the one before.
 */
#include "invoice_fixture.h"

#include <QDir>

// Every design and the roll of the sample invoice, in English and Dari, and an empty draft.
// Set KESTROVAN_INVOICE_SAMPLES to a folder to keep the pages as PNG files for a look.
TEST_F(InvoicePrintTest, EveryDesignAndTheRollRenderInBothDirections)
{
    setSampleSettings();
    setSetting(QStringLiteral("business_logo"), QString::fromLatin1(testPng(64, 64, QColor(0x3B, 0x82, 0xF6)).toBase64()));
    const QString folder = qEnvironmentVariable("KESTROVAN_INVOICE_SAMPLES");
    // Pixels per point. The render, the ink box and the probed positions must share this factor,
    // or points and pixels no longer match.
    const double scale = 2;

    struct Case {
        const char* name;
        const char* design;
        const char* language;
        bool roll;
        bool emptyDraft;
    };
    const Case cases[] = {
        {"classic-en", "classic", "en", false, false},
        {"classic-fa", "classic", "fa", false, false},
        {"modern-en", "modern", "en", false, false},
        {"modern-fa", "modern", "fa", false, false},
        {"detailed-en", "detailed", "en", false, false},
        {"detailed-fa", "detailed", "fa", false, false},
        {"roll-en", "", "en", true, false},
        {"roll-fa", "", "fa", true, false},
        {"modern-draft-en", "modern", "en", false, true},
        {"classic-draft-fa", "classic", "fa", false, true},
        {"roll-draft-en", "", "en", true, true},
    };
    for (const Case& c : cases) {
        // Emptying the table takes the sample settings and the logo with it, so both are written
        // again before the design is set.
        db().posSettings().deleteAll();
        setSampleSettings();
        setSetting(QStringLiteral("business_logo"), QString::fromLatin1(testPng(64, 64, QColor(0x3B, 0x82, 0xF6)).toBase64()));
        setSetting(QStringLiteral("invoice_a4_design"), QString::fromLatin1(c.design));
        InvoiceDocInput input = sampleInvoice(c.roll ? thermalPageFormat(1) : a4PageFormat(), QString::fromLatin1(c.language));
        if (c.emptyDraft) {
            // Without lines and number the invoice must still come out as one page with ink on it,
            // inside the same margins.
            input.lines.clear();
            input.isDraft = true;
            input.invoiceNumber.clear();
        }
        const PdfReadBack pdf(buildInvoiceDocPdf(input));
        ASSERT_EQ(pdf.pageCount(), 1) << c.name;
        const QImage page = pdf.render(0, scale);
        const QRectF ink = inkBox(page, scale, QRectF(QPointF(0, 0), pdf.pageSize(0)));
        // A blank page gives a null box whose edges say nothing about margins, so the test stops
        // before comparing them.
        ASSERT_FALSE(ink.isNull()) << c.name;
        // Table rules are centred on the content's edge, so half of one may stand in the margin.
        const double margin = c.roll ? 6 : 24;
        // With a margin of 24 the ink may start just past 22.5 pt; on the roll, with 6, just past
        // 4.5 pt.
        EXPECT_GT(ink.left(), margin - 1.5) << c.name << ": nothing in the left margin";
        EXPECT_LT(ink.right(), input.pageFormat.width - margin + 1.5) << c.name << ": nothing in the right margin";
        if (!folder.isEmpty()) {
            EXPECT_TRUE(page.save(QDir(folder).filePath(QString::fromLatin1(c.name) + QStringLiteral(".png")))) << c.name;
        }

        if (QLatin1String(c.design) == QLatin1String("modern")) {
            // The black title box leads the header: at the left in English, at the right in Dari.
            const bool rtl = QLatin1String(c.language) == QLatin1String("fa");
            const double width = input.pageFormat.width;
            // Both probes lie 5 pt inside the margins, to hit the fill of a box and not its edge.
            // In English the title is probed at x = 29 and the green box at width - 29; Dari swaps
            // the two.
            const QPointF titleBox(rtl ? width - 24 - 5 : 24 + 5, 24 + 5);
            const QPointF greenBox(rtl ? 24 + 5 : width - 24 - 5, 24 + 5);
            EXPECT_LT(qGray(page.pixel((titleBox * scale).toPoint())), 30) << c.name;
            const QColor green = page.pixelColor((greenBox * scale).toPoint());
            // A distance under 12 lets red run from 5 to 27 and green from 174 to 196.
            EXPECT_TRUE(std::abs(green.red() - 0x10) < 12 && std::abs(green.green() - 0xB9) < 12) << c.name;
        }
    }
}

TEST_F(InvoicePrintTest, AHundredLinesFlowOntoMorePagesWithTheHeaderRepeated)
{
    InvoiceDocInput input = sampleInvoice();
    for (int i = 0; i < 100; ++i)
        input.lines << plainLine(QStringLiteral("Extra item %1").arg(i), 1, 2);
    for (const char* design : {"classic", "modern", "detailed"}) {
        db().posSettings().deleteAll();
        setSetting(QStringLiteral("invoice_a4_design"), QString::fromLatin1(design));
        const PdfReadBack pdf(buildInvoiceDocPdf(input));
        ASSERT_GE(pdf.pageCount(), 2) << design;
        // The needles have no spaces because compactText drops them. The detailed design words
        // this column differently from the other two.
        const QString caption = QLatin1String(design) == QLatin1String("detailed") ? QStringLiteral("ProductDetails")
                                                                                   : QStringLiteral("ItemDescription");
        for (int p = 0; p < pdf.pageCount(); ++p) {
            const QString text = pdf.compactText(p);
            // A page without an extra item may hold just the end of the invoice, so no table
            // header is asked of it.
            if (text.contains(QStringLiteral("Extraitem"))) {
                EXPECT_TRUE(text.contains(caption)) << design << " page " << p << " repeats the table header";
            }
        }
        EXPECT_TRUE(pdf.compactText(pdf.pageCount() - 1).contains(QStringLiteral("TotalBalance"))) << design;
    }
}
