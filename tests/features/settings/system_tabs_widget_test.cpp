/*
 * Tests invoice design drawing, the preview cards that show it, the invoice and receipt tabs, and
 * the translated system section. The sketch and card tests need no settings: they measure marks in
 * page units or read pixels from a grabbed card. The remaining tests share a fixture whose store
 * loads the settings rows, and the tabs are built on that store's getters and saver. Rows
 * therefore have to be written before the store is opened. Translation hook and layout direction
 * are process-wide, so the fixture puts them back after each test.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/settings/invoice_design_preview.h"
#include "features/settings/invoice_tab.h"
#include "features/settings/receipt_tab.h"
#include "features/settings/settings_option_card.h"
#include "features/settings/settings_responsive_row.h"
#include "features/settings/settings_screen.h"
#include "features/settings/settings_state.h"
#include "features/settings/system_section.h"
#include "print/invoice_design_sketch.h"
#include "settings_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives the picture as base64 text of a PNG, the form in which a test below stores it under
// invoice_banner. The buffer writes straight into bytes, so the array is complete once save
// returns.
QString redBanner()
{
    QImage picture(120, 24, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QImage bannerImage()
{
    return QImage::fromData(QByteArray::fromBase64(redBanner().toLatin1()));
}

// Part and fill must both match, and the first match in the order of sketch.marks wins. No match
// gives nullopt, which compares unequal to any rectangle, so a missing mark fails the test instead
// of crashing it.
std::optional<QRectF> firstMark(const InvoiceDesignSketch& sketch, const QString& part, const QColor& fill)
{
    for (const SketchMark& mark : sketch.marks) {
        if (mark.part == part && mark.fill == fill)
            return mark.rect;
    }
    return std::nullopt;
}

// Limits on all three channels leave room for small colour shifts when the picture is scaled.
// White has a red channel of 255 too, but fails on green and blue.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

TEST(InvoiceDesignSketch, OneUnitIsOnePixelAt150AndPixelLinesDoNotScale)
{
    struct Case {
        double width;
        bool rtl;
        QRectF blackBlock;
    };
    // At width 300 the scale is 2, so the block at 5, 5 sized 46 by 22 becomes 10, 10 sized 92 by
    // 44. Right to left mirrors only the x position: 150 - 5 - 46 = 99.
    const Case cases[] = {
        {150, false, QRectF(5, 5, 46, 22)},
        {300, false, QRectF(10, 10, 92, 44)},
        {150, true, QRectF(99, 5, 46, 22)},
    };
    for (const Case& c : cases) {
        const InvoiceDesignSketch sketch = invoiceDesignSketch(QStringLiteral("modern"), c.width, false, c.rtl);
        EXPECT_DOUBLE_EQ(sketch.scale, c.width / 150);
        EXPECT_DOUBLE_EQ(sketch.page.height(), c.width * 1.414);
        EXPECT_EQ(firstMark(sketch, QStringLiteral("header"), Qt::black), c.blackBlock) << c.width;
        const std::optional<QRectF> rule = firstMark(sketch, QStringLiteral("rule"), QColor(0x10, 0xB9, 0x81));
        ASSERT_TRUE(rule);
        EXPECT_DOUBLE_EQ(rule->height(), 1.5) << "the double rule stays 1.5 pixels at every scale";
        // Unlike its height, the rule's length follows the scale: 150 - 10 = 140 at scale 1 and
        // 300 - 20 = 280 at scale 2.
        EXPECT_DOUBLE_EQ(rule->width(), c.width - 10 * sketch.scale);
        for (const SketchMark& mark : sketch.marks) {
            EXPECT_TRUE(sketch.page.contains(mark.rect)) << mark.part.toStdString() << " stays on the page";
        }
    }
    // Classic and detailed differ in their tables: six columns and seven rows, nine and eight.
    const auto cells = [](const char* design) {
        // Cells are recognised by their height of 1.6, which holds here because width 150 means
        // scale 1. The tolerance absorbs rounding in the computed rectangles.
        int count = 0;
        for (const SketchMark& mark : invoiceDesignSketch(QLatin1String(design), 150, false).marks)
            count += mark.part == u"table" && std::abs(mark.rect.height() - 1.6) < 1e-9 ? 1 : 0;
        return count;
    };
    // The products count one row more than the comment above names: 6 × (7 + 1) = 48 and 9 × (8 +
    // 1) = 81.
    EXPECT_EQ(cells("classic"), 6 * 8);
    EXPECT_EQ(cells("detailed"), 9 * 9);
    EXPECT_EQ(cells("modern"), 6 * 8);
}

TEST(InvoiceDesignSketch, TheBannerFillsTheGreenBlockOfModernAndTheWholeHeaderOfTheOthers)
{
    const QImage banner = bannerImage();
    struct Case {
        const char* design;
        QPointF inBanner;   // page units at s = 1
        QPointF stillBlack; // none for the other designs
    };
    const Case cases[] = {
        {"modern", {98, 16}, {20, 8}},
        {"classic", {75, 17}, {}},
        {"detailed", {75, 17}, {}},
    };
    for (const Case& c : cases) {
        _DesignPreviewCard card(QLatin1String(c.design), QStringLiteral("Label"), QStringLiteral("Description"), false, {});
        const int pad = _DesignPreviewCard::kPadding;
        // Sample points are given on the page, which starts kPadding pixels inside the card, so
        // the padding is added on both axes before the pixel is read.
        const auto at = [&](const QImage& image, QPointF page) { return image.pixel(QPoint(pad + int(page.x()), pad + int(page.y()))); };
        // A page 150 wide has scale 1, so page units can be used as pixels. With another width the
        // sample points would land elsewhere, hence the hard stop.
        ASSERT_EQ(card.pageWidth(), 150);
        // Grabbed before the banner is set, to prove that the point is not red already. Only then
        // does red in the second grab show that setBanner painted it.
        const QImage plain = card.grab().toImage();
        EXPECT_FALSE(isRed(at(plain, c.inBanner))) << c.design;
        card.setBanner(banner);
        const QImage shown = card.grab().toImage();
        EXPECT_TRUE(isRed(at(shown, c.inBanner))) << c.design;
        // A point left as {} is (0, 0), which isNull reports as null, so the black check runs for
        // modern alone.
        if (!c.stillBlack.isNull()) {
            EXPECT_EQ(QColor(at(shown, c.stillBlack)), QColor(Qt::black)) << "the modern black block stays";
        }
    }
}

class SystemTabsWidgetTest : public SettingsFileTest {
protected:
    void TearDown() override
    {
        // Tests that build no screen leave this null, and deleting null does nothing. The screen
        // goes before settle so that work still pending finishes without it.
        delete m_screen;
        settle();
        // Left in place, the Dari texts and the right-to-left layout would carry over into
        // whichever test runs next in this process.
        kv::setTranslateHook({});
        QApplication::setLayoutDirection(Qt::LeftToRight);
        SettingsFileTest::TearDown();
    }
    // Call it after the settings rows are written, since load reads them. The assertion inside
    // ends only this helper, not the calling test.
    void openStore()
    {
        store = std::make_unique<SettingsScreenState>(env());
        store->load();
        ASSERT_TRUE(settle());
    }
    // Tabs are locals of the test body and use this store's getters and saver. As a fixture member
    // it outlives them.
    std::unique_ptr<SettingsScreenState> store;
    SettingsScreen* m_screen = nullptr;
};

TEST_F(SystemTabsWidgetTest, TheDesignCardsMarkOneChoiceAndShowTheBannerOnlyForTheBannerHeader)
{
    setting(QStringLiteral("b"), QStringLiteral("invoice_banner"), redBanner());
    setting(QStringLiteral("m"), QStringLiteral("invoice_header_mode"), QStringLiteral("business"));
    openStore();
    _InvoiceTab tab(env(), store->getter(), store->boolGetter(), store->saver());
    tab.resize(1000, 2400);
    tab.show();
    // Wait for the picture before checking the cards. Otherwise showsBanner could be false merely
    // because decoding had not finished, and the check would prove nothing.
    ASSERT_TRUE(processEventsUntil([&] { return !tab.bannerPicture().isNull(); })) << "the stored banner decodes";
    const QList<_DesignPreviewCard*> cards = tab.designCards();
    ASSERT_EQ(cards.size(), 3);
    // Collects every selected card, so comparing with a list of one value checks both which card
    // is marked and that no second one is.
    const auto marked = [&] {
        QStringList values;
        for (_DesignPreviewCard* card : cards) {
            if (card->isSelected())
                values.append(card->value());
        }
        return values;
    };
    // No design was stored, so modern is the default choice.
    EXPECT_EQ(marked(), QStringList{"modern"});
    for (_DesignPreviewCard* card : cards)
        EXPECT_FALSE(card->showsBanner()) << "business details head the invoice: no card shows the stored banner";
    EXPECT_FALSE(tab.findChild<QWidget*>(QStringLiteral("bannerArea"))->isVisible());

    QTest::mouseClick(cards[1], Qt::LeftButton);
    EXPECT_EQ(marked(), QStringList{"classic"});
    EXPECT_EQ(tab.state().fields().a4Design, QStringLiteral("classic"));

    // Choosing the banner header shows the area, the picture in every card, and no warning.
    const QList<_OptionCard*> options = tab.findChildren<_OptionCard*>();
    // Looked up by value, so the test does not depend on the order of the option cards.
    const auto banner = std::find_if(options.begin(), options.end(), [](_OptionCard* o) { return o->value() == u"banner"; });
    ASSERT_NE(banner, options.end());
    QTest::mouseClick(*banner, Qt::LeftButton);
    EXPECT_TRUE(tab.findChild<QWidget*>(QStringLiteral("bannerArea"))->isVisible());
    EXPECT_FALSE(tab.findChild<QWidget*>(QStringLiteral("bannerWarning"))->isVisible());
    for (_DesignPreviewCard* card : cards)
        EXPECT_TRUE(card->showsBanner()) << card->value().toStdString();
    EXPECT_TRUE(tab.findChild<QAbstractButton*>(QStringLiteral("removeBannerButton"))->isVisible());
}

TEST_F(SystemTabsWidgetTest, HintsFollowTheTypingAndTheRowsStackWhenNarrow)
{
    openStore();
    _InvoiceTab invoice(env(), store->getter(), store->boolGetter(), store->saver());
    invoice.resize(900, 2400);
    invoice.show();
    auto* start = invoice.findChild<QWidget*>(QStringLiteral("startNumberInput"))->findChild<QLineEdit*>();
    auto* hint = invoice.findChild<QLabel*>(QStringLiteral("startNoHint"));
    EXPECT_FALSE(hint->isVisible());
    // Selecting the text makes the typed keys replace it. Without this, the 7 typed later would be
    // added to abc and the hint would stay.
    start->selectAll();
    QTest::keyClicks(start, QStringLiteral("abc"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), kv::t(QStringLiteral("invoiceStartNumberInvalid")));
    start->selectAll();
    QTest::keyClicks(start, QStringLiteral("7"));
    EXPECT_FALSE(hint->isVisible());

    _ReceiptTab receipt(store->getter(), store->boolGetter());
    receipt.show();
    auto* left = receipt.findChild<QWidget*>(QStringLiteral("marginLeftInput"))->findChild<QLineEdit*>();
    QTest::keyClicks(left, QStringLiteral("30"));
    EXPECT_EQ(receipt.findChild<QLabel*>(QStringLiteral("marginLeftHint"))->text(), kv::t(QStringLiteral("marginCapped")));
    struct Width {
        int width;
        bool sideBySide;
    };
    // 420 is the widest width that stacks and 421 the narrowest that does not. The last step to
    // 800 checks that a stacked row goes back to side by side.
    for (const Width& w : {Width{421, true}, Width{420, false}, Width{800, true}}) {
        receipt.resize(w.width, 1200);
        QApplication::processEvents();
        EXPECT_EQ(receipt.marginsRow()->isSideBySide(), w.sideBySide) << w.width;
    }
}

// The letter test comes first because Arabic-script digits and marks should not count as words.
bool hasArabicLetter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter() && c.script() == QChar::Script_Arabic; });
}
bool hasLatinLetter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter() && c.script() == QChar::Script_Latin; });
}

TEST_F(SystemTabsWidgetTest, InDariTheSystemSectionShowsNoEnglishWordAndReadsRightToLeft)
{
    // Set before the screen is built, so that texts fetched during construction already come from
    // the Dari catalogue.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    QApplication::setLayoutDirection(Qt::RightToLeft);
    m_screen = new SettingsScreen(env());
    m_screen->resize(1366, 768);
    m_screen->show();
    // The section is chosen only once loading has ended, so its tabs are built from loaded
    // settings.
    ASSERT_TRUE(processEventsUntil([this] { return !m_screen->state().isLoading(); }));
    m_screen->state().chooseSection(QStringLiteral("system"));
    QApplication::processEvents();
    auto* section = qobject_cast<_SystemSection*>(m_screen->sectionContent());
    ASSERT_TRUE(section);
    ASSERT_TRUE(section->findChild<_InvoiceTab*>());
    ASSERT_TRUE(section->findChild<_ReceiptTab*>());
    QStringList english;
    for (QLabel* label : section->findChildren<QLabel*>()) {
        const QString text = label->text();
        // Mixed text passes: a Dari label with a Latin abbreviation in it has an Arabic letter.
        // Text of digits alone passes as well, having no Latin letter. Only text whose letters
        // include Latin and no Arabic is reported.
        if (hasLatinLetter(text) && !hasArabicLetter(text))
            english.append(text);
    }
    for (QAbstractButton* button : section->findChildren<QAbstractButton*>()) {
        if (hasLatinLetter(button->text()) && !hasArabicLetter(button->text()))
            english.append(button->text());
    }
    EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(section->findChild<_InvoiceTab*>()->layoutDirection(), Qt::RightToLeft);
}

} // namespace
