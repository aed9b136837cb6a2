/*
 * Turns the stored business settings into the heads of printed pages. fromSettings reads and
 * checks texts and pictures once into a PrintLetterhead, and the layout functions then build nodes
 * from it without touching the settings again. buildLetterhead stacks the body, the rule and the
 * remaining titles; letterheadBody chooses between banner and business block. letterheadTitleRow
 * stands apart: it reads the settings directly, so the banner, the logo switch and the trimming of
 * fromSettings play no part in it.
 */
#include "print/letterhead.h"

#include "base/log.h"
#include "print/bounded_image.h"

namespace {

const QColor kTitleColor(0x42, 0x42, 0x42);
const QColor kSubtitleColor(0x75, 0x75, 0x75);
const QColor kDetailColor(0x61, 0x61, 0x61);

// Gives the decoded picture, or none with a logged reason, so a bad picture costs the print its
// picture and not the whole page. The what argument appears in the log text alone.
std::optional<QByteArray> readableImage(const QString& base64, const char* what)
{
    if (base64.isEmpty())
        return std::nullopt;
    // Pictures arrive from other devices too: one too large is left out before it is decoded whole.
    const bounded_image::Decoded checked = bounded_image::decodeStored(base64);
    // The size check has to come first: the full decode below it runs for pictures that were not
    // refused as too large.
    switch (checked.refusal) {
    case bounded_image::Refusal::none:
        return decodeBase64Image(base64);
    case bounded_image::Refusal::fileTooLarge:
    case bounded_image::Refusal::tooManyPixels:
    case bounded_image::Refusal::storedTooLarge:
        logWarning("Print", QStringLiteral("left out the %1: it is larger than a print reads").arg(QLatin1String(what)));
        return std::nullopt;
    // These two refusals leave the switch so that the code below can tell which of two messages
    // fits: text that does not decode, or bytes that decode but are no usable image.
    case bounded_image::Refusal::notAnImage:
    case bounded_image::Refusal::unreadable:
        break;
    }
    if (!decodeBase64Image(base64))
        logWarning("Print", QStringLiteral("left out the %1: its text is no base64").arg(QLatin1String(what)));
    else
        logWarning("Print", QStringLiteral("left out the %1: it is no image the PDF writer reads").arg(QLatin1String(what)));
    return std::nullopt;
}

pdf::Node detailLine(const QString& text)
{
    return pdf::text(text, {.size = 8.5, .color = kDetailColor});
}

pdf::Node upperTitle(const QString& title, double size)
{
    return pdf::text(title.toUpper(), {.size = size, .bold = true, .color = kTitleColor});
}

} // namespace

PrintLetterhead PrintLetterhead::fromSettings(const PrintSettings& settings, const QString& fallbackName)
{
    PrintLetterhead letterhead;
    // Any mode other than business reads the banner, an empty one included. A banner that is
    // refused stays unset, and letterheadBody then falls back to the business block.
    if (settings.value(QStringLiteral("invoice_header_mode")).trimmed() != QLatin1String("business"))
        letterhead.invoiceBanner = readableImage(settings.value(QStringLiteral("invoice_banner")), "banner");
    // The logo is on by default: just the exact text false turns it off, and an empty value keeps
    // it.
    if (settings.value(QStringLiteral("invoice_show_logo")) != QLatin1String("false"))
        letterhead.businessLogo = readableImage(settings.value(QStringLiteral("business_logo")), "logo");
    letterhead.businessName = settings.value(QStringLiteral("business_name")).trimmed();
    // Tested after trimming, so a name made of blanks also gives way to the fallback.
    if (letterhead.businessName.isEmpty())
        letterhead.businessName = fallbackName;
    letterhead.address = settings.value(QStringLiteral("address")).trimmed();
    // The address has two possible keys; business_address counts when address is empty after
    // trimming.
    if (letterhead.address.isEmpty())
        letterhead.address = settings.value(QStringLiteral("business_address")).trimmed();
    letterhead.phone = settings.value(QStringLiteral("phone")).trimmed();
    letterhead.email = settings.value(QStringLiteral("email")).trimmed();
    letterhead.taxNumber = settings.value(QStringLiteral("tax_number")).trimmed();
    return letterhead;
}

PrintLetterhead PrintLetterhead::load(AppDatabase& db, const QString& fallbackName)
{
    return fromSettings(loadPrintSettings(db), fallbackName);
}

std::optional<QByteArray> decodeBase64Image(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Without the abort option Qt skips characters outside the base64 alphabet and returns
    // whatever remains. With it, one such character refuses the whole text; a prefix like
    // "data:image/png;base64," is enough, because of its colon.
    const QByteArray::FromBase64Result result
        = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return std::nullopt;
    return result.decoded;
}

pdf::Node letterheadRule(const QColor& color)
{
    // One bar node is used twice; with the gap the rule takes 2 + 1 + 2 = 5 pt of height.
    const pdf::Node bar = pdf::box({}, {.fill = color, .height = 2});
    return pdf::column({bar, pdf::space(1), bar});
}

pdf::Node letterheadBanner(const PrintLetterhead& letterhead)
{
    if (!letterhead.invoiceBanner)
        return {};
    return pdf::image(*letterhead.invoiceBanner, {.fit = pdf::Fit::Cover, .maxHeight = 150});
}

pdf::Node letterheadBusinessBlock(const PrintLetterhead& letterhead, double nameSize)
{
    // The name line is added even when empty; the detail lines below it appear when they have
    // text, so missing settings leave no gaps.
    std::vector<pdf::Node> details{pdf::text(letterhead.businessName, {.size = nameSize, .bold = true})};
    if (!letterhead.address.isEmpty())
        details.push_back(detailLine(letterhead.address));
    QStringList contact;
    if (!letterhead.phone.isEmpty())
        contact << letterhead.phone;
    if (!letterhead.email.isEmpty())
        contact << letterhead.email;
    // Phone and email share one line, and joining a list puts the dot between them just when both
    // are there.
    if (!contact.isEmpty())
        details.push_back(detailLine(contact.join(QStringLiteral("  ·  "))));
    if (!letterhead.taxNumber.isEmpty())
        details.push_back(detailLine(letterhead.taxNumber));

    std::vector<pdf::Item> items;
    if (letterhead.businessLogo) {
        items.emplace_back(pdf::box(pdf::image(*letterhead.businessLogo, {.fit = pdf::Fit::Contain, .height = 56}),
                                    {.width = 56, .height = 56}));
        items.emplace_back(pdf::space(0, 14));
    }
    // The text column takes the width the logo leaves, or the full width without a logo.
    items.push_back(pdf::expanded(pdf::column(std::move(details))));
    return pdf::row(std::move(items), {.cross = pdf::Cross::Center});
}

pdf::Node letterheadBody(const PrintLetterhead& letterhead, const QString& title)
{
    // The title is not used on this path; buildLetterhead prints it below the rule instead.
    if (letterhead.invoiceBanner)
        return letterheadBanner(letterhead);
    const pdf::Node block = letterheadBusinessBlock(letterhead);
    // The width is known at layout time, so the choice is left to a function called then. It
    // captures block and title by value because the references given to this call may be gone by
    // that time. With 36 pt margins, A4 leaves about 523 pt and puts the title beside the block;
    // A5 leaves about 348 pt and puts it underneath.
    const pdf::Node content = pdf::byWidth([block, title](double width) -> pdf::Node {
        if (title.isEmpty())
            return block;
        if (width >= 400)
            return pdf::row({pdf::expanded(block), pdf::space(0, 12), upperTitle(title, 14)}, {.cross = pdf::Cross::Center});
        return pdf::column({block, pdf::space(6), upperTitle(title, 13)});
    });
    return pdf::box(content, {.padding = {.bottom = 8}});
}

pdf::Node buildLetterhead(const PrintLetterhead& letterhead, const QString& title, const QString& subtitle)
{
    const bool banner = letterhead.invoiceBanner.has_value();
    std::vector<pdf::Node> parts{letterheadBody(letterhead, title), letterheadRule()};
    // Without a banner the title is already inside the body, so adding it here as well would print
    // it twice.
    if (banner && !title.isEmpty()) {
        parts.push_back(pdf::space(8));
        parts.push_back(upperTitle(title, 14));
    }
    if (!subtitle.isEmpty()) {
        // Under a banner the subtitle follows the title closely; otherwise it comes straight after
        // the rule and gets more room.
        parts.push_back(pdf::space(banner ? 2 : 6));
        parts.push_back(pdf::text(subtitle, {.size = 9, .color = kSubtitleColor}));
    }
    return pdf::column(std::move(parts));
}

pdf::Node letterheadReceiptHeader(const PrintLetterhead& letterhead)
{
    std::vector<pdf::Node> lines{pdf::text(letterhead.businessName, {.size = 12, .bold = true, .align = pdf::Align::Center})};
    for (const QString& line : {letterhead.address, letterhead.phone, letterhead.email, letterhead.taxNumber}) {
        // Empty settings give no line, which keeps the roll short; the name above is added
        // regardless.
        if (!line.isEmpty())
            lines.push_back(pdf::text(line, {.size = 8, .align = pdf::Align::Center}));
    }
    return pdf::column(std::move(lines));
}

pdf::Node letterheadTitleRow(const PrintSettings& settings, const QString& fallbackName, const QString& title,
                             const QString& generatedLine)
{
    const QColor grey(0x61, 0x61, 0x61);
    const auto line = [&](const QString& text, double size, bool bold, std::optional<QColor> color, pdf::Align align) {
        return pdf::text(text, {.size = size, .bold = bold, .color = color, .align = align});
    };
    std::vector<pdf::Item> items;
    // A logo that does not decode, or that the writer cannot read, is left out.
    const std::optional<QByteArray> logo = decodeBase64Image(settings.value(QStringLiteral("business_logo")));
    // Decoding proves only that the text is base64; the second test asks whether the PDF writer
    // can read the bytes as an image.
    if (logo && pdf::isReadableImage(*logo)) {
        items.emplace_back(pdf::image(*logo, {.fit = pdf::Fit::Contain, .width = 48, .height = 48}));
        items.emplace_back(pdf::space(0, 12));
    }
    QString name = settings.value(QStringLiteral("business_name"));
    if (name.isEmpty())
        name = fallbackName;
    std::vector<pdf::Node> business{line(name, 15, true, std::nullopt, pdf::Align::Start)};
    const QString address = settings.value(QStringLiteral("address"));
    if (!address.isEmpty())
        business.push_back(line(address, 8.5, false, grey, pdf::Align::Start));
    QStringList contacts;
    for (const QString& key : {QStringLiteral("phone"), QStringLiteral("email")}) {
        const QString value = settings.value(key);
        if (!value.isEmpty())
            contacts << value;
    }
    // With neither phone nor email the line is left out rather than printed blank.
    if (!contacts.isEmpty())
        business.push_back(line(contacts.join(QStringLiteral("  ·  ")), 8.5, false, grey, pdf::Align::Start));
    items.emplace_back(pdf::column(std::move(business)), 1);
    items.emplace_back(pdf::column({line(title.toUpper(), 13, true, QColor(0x00, 0x79, 0x6B), pdf::Align::End), pdf::space(2),
                                    line(generatedLine, 8.5, false, grey, pdf::Align::End)}));
    return pdf::row(std::move(items));
}

// Both added characters are invisible: U+202A opens the run and U+202C closes it. Without the
// closing one, text appended later would fall into the embedding too.
QString leftToRightRun(const QString& text, bool rtl)
{
    // Left-to-right embedding up to the pop: the digits inside no longer take the order of the
    // Arabic letters before them.
    return rtl ? QChar(0x202A) + text + QChar(0x202C) : text;
}

QString generatedOnLine(const QString& label, const QDateTime& at, bool rtl)
{
    // The label stays outside the run so that it keeps its own right-to-left order.
    return label + QLatin1Char(' ') + leftToRightRun(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), rtl);
}
