/*
 * Assembles three A4 invoice designs out of shared blocks. Control enters at a4Pages, which picks
 * a design; its page function lists header, details and items, and addClosing then appends the
 * amount in words, terms, totals and footer. The column functions return captions, widths and
 * small functions that itemsTable calls later for each line, so the A4Doc must stay alive until
 * the pages are built. Classic and detailed share the common header, details and totals, while
 * modern has its own. Two local elements cover the layouts that have to measure their child at
 * paint time.
 */
#include "base/solar_hijri.h"
#include "print/invoice_layout.h"

#include <QPainter>

#include <algorithm>

namespace invoice_print {

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0, 0, 0);
const QColor kClassicAccent(0x00, 0xB0, 0xF0);
const QColor kClassicLabel(0x03, 0x69, 0xA1);
const QColor kModernAccent(0x10, 0xB9, 0x81);
const QColor kModernDark(0x05, 0x96, 0x69);
const QColor kModernGrid(0xBD, 0xBD, 0xBD);
const QColor kDetailedAccent(0x86, 0xEF, 0xAC);
const QColor kDetailedDark(0x05, 0x2E, 0x16);

// A text drawn at the largest scale that fits its box, keeping its proportions, centred; the
// element is as high as it is told.
class FittedText : public pdf::Element {
public:
    // Just stores the text and the height; the text is measured when it is painted.
    FittedText(pdf::Node text, double height)
        : m_text(std::move(text))
        , m_height(height)
    {
    }

    double naturalWidth(const pdf::Context& context) const override { return m_text->naturalWidth(context); }
    // Both parameters are ignored, so the layout around this element never depends on how long the
    // text is.
    double height(const pdf::Context&, double) const override { return m_height; }

    // Measures the text at its natural size and scales the painter instead of the font. A text of
    // 300 by 36 in a box of 166 by 84 gets the smaller of 0.553 and 2.33, so it is drawn 166 wide
    // and about 20 high. A short text of 83 by 36 is enlarged by 2.
    void paint(QPainter& painter, const pdf::Context& context, const QRectF& box) const override
    {
        const double width = m_text->naturalWidth(context);
        const double height = m_text->height(context, width);
        // The divisions below need both sizes above zero, so a text without extent draws nothing.
        if (width <= 0 || height <= 0)
            return;
        const double scale = std::min(box.width() / width, box.height() / height);
        // The transform has to be undone at the end, or everything painted afterwards would be
        // moved and scaled too.
        painter.save();
        // Puts the origin at the top left corner of the scaled text, so the child can paint at 0,
        // 0 in its own size. Translating comes before scaling, otherwise the offset would be
        // scaled as well.
        painter.translate(box.center().x() - width * scale / 2, box.center().y() - height * scale / 2);
        painter.scale(scale, scale);
        m_text->paint(painter, context, QRectF(0, 0, width, height));
        painter.restore();
    }

private:
    pdf::Node m_text;
    double m_height;
};

// The child centred in a fixed height.
class CentredVertically : public pdf::Element {
public:
    CentredVertically(pdf::Node child, double height)
        : m_child(std::move(child))
        , m_height(height)
    {
    }

    double naturalWidth(const pdf::Context& context) const override { return m_child->naturalWidth(context); }
    double height(const pdf::Context&, double) const override { return m_height; }

    void paint(QPainter& painter, const pdf::Context& context, const QRectF& box) const override
    {
        // The child's height can depend on its width, so it is measured with the width of the box
        // before centring. In a box 64 high, a child of 54 starts 5 below the top. A child higher
        // than the box sticks out equally above and below.
        const double childHeight = m_child->height(context, box.width());
        m_child->paint(painter, context,
                       QRectF(box.left(), box.top() + (box.height() - childHeight) / 2, box.width(), childHeight));
    }

private:
    pdf::Node m_child;
    double m_height;
};

// Gives a line without a value an empty cell in a column that another line has brought up.
QString cellText(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

// The width follows the content, so the flex of 0 plays no part. The index starts at 0 and prints
// as 1.
Col serialColumn(const QString& caption)
{
    return {caption, 0,   ColumnAlign::Center, [](const InvoiceDocLine&, int index) { return QString::number(index + 1); },
            false,   true};
}

// The one column here that asks for sub-lines, so IMEI numbers and the unit breakdown appear below
// the item name.
Col descriptionColumn(const QString& caption, double flex)
{
    return {caption, flex, ColumnAlign::Left, [](const InvoiceDocLine& line, int) { return line.name; }, true, false};
}

// Keeps the order of the labels and skips a field that is filled on no line, even if it has a
// label.
void addCustomColumns(const A4Doc& doc, QList<Col>& columns, double flex)
{
    for (int i = 0; i < doc.customLabels.size(); ++i) {
        if (!doc.hasCustom(i))
            continue;
        // The index is captured by value because the function runs after the loop has ended; a
        // reference would dangle.
        columns.push_back({doc.customLabels[i], flex, ColumnAlign::Left, [i](const InvoiceDocLine& line, int) {
                               return cellText(i == 0 ? line.custom1 : i == 1 ? line.custom2 : line.custom3);
                           }});
    }
}

// Adapts a function of the line alone to the two-argument form that Col stores, dropping the
// index.
Col textColumn(const QString& caption, double flex, ColumnAlign align, std::function<QString(const InvoiceDocLine&)> value)
{
    return {caption, flex, align, [value = std::move(value)](const InvoiceDocLine& line, int) { return value(line); }};
}

// The column keeps a reference to the document, so it must not be used once doc is gone. The page
// functions build and use their columns within one call, which keeps to this.
Col quantityColumn(const A4Doc& doc, double flex)
{
    return textColumn(doc.tr(QStringLiteral("qty"), QStringLiteral("Qty")), flex, ColumnAlign::Center,
                      [&doc](const InvoiceDocLine& line) { return doc.qtyWithUnit(line); });
}

// Serves the amount columns: field is a pointer to the member to print, and money is the
// formatter, of which the column holds its own copy.
Col moneyColumn(const QString& caption, double flex, std::function<QString(double)> money, double InvoiceDocLine::*field)
{
    return textColumn(caption, flex, ColumnAlign::Right,
                      [money = std::move(money), field](const InvoiceDocLine& line) { return money(line.*field); });
}

Col taxColumn(const A4Doc& doc, double flex)
{
    return moneyColumn(doc.tr(QStringLiteral("tax"), QStringLiteral("Tax")), flex, doc.money, &InvoiceDocLine::taxAmount);
}

Col rateColumn(const A4Doc& doc, double flex)
{
    return moneyColumn(doc.tr(QStringLiteral("rate"), QStringLiteral("Rate")), flex, doc.money, &InvoiceDocLine::rate);
}

Col brandColumn(const A4Doc& doc, double flex)
{
    return textColumn(doc.tr(QStringLiteral("brand"), QStringLiteral("Brand")), flex, ColumnAlign::Left,
                      [](const InvoiceDocLine& line) { return cellText(line.brand); });
}

Col batchColumn(const A4Doc& doc, double flex)
{
    return textColumn(doc.tr(QStringLiteral("batchNo"), QStringLiteral("Batch#")), flex, ColumnAlign::Left,
                      [](const InvoiceDocLine& line) { return cellText(line.batch); });
}

// The content that every design ends with: the amount in words, the terms beside the
// totals and, for a draft, the disclaimer.
void addClosing(const A4Doc& doc, std::vector<pdf::Node>& content, double gapAfterWords, pdf::Node totals, bool boxedTerms,
                const QColor& termsTitle)
{
    // Appends to the caller's list, so it has to run after the header, details and items are in
    // place.
    content.push_back(pdf::space(4));
    content.push_back(amountInWordsText(doc));
    content.push_back(pdf::space(gapAfterWords));
    content.push_back(bottomSplit(doc, std::move(totals), boxedTerms, termsTitle));
    content.push_back(footer(doc));
}

// An invoice without lines gets a short text in place of a table that has just a header. The
// columns are already built by then, which works because the column checks give false when there
// are no lines.
pdf::Node itemsOrNothing(const A4Doc& doc, const QList<Col>& columns, Grid grid, const QColor& headerBackground,
                         const QColor& headerText, const ItemsTableStyle& style)
{
    if (doc.lines.isEmpty())
        return noItemsText(doc);
    return itemsTable(doc, columns, grid, headerBackground, headerText, style);
}

} // namespace

// The order of insertion is the reading order, and the total has to stay last because itemsTable
// prints the last column in bold. Without optional columns the flexes add up to 3.2 + 1.1 + 1.3 +
// 1.4 = 7, so the description takes about 46 percent of the width that the number column leaves.
QList<Col> classicColumns(const A4Doc& doc)
{
    const auto& tr = doc.tr;
    QList<Col> columns{serialColumn(tr(QStringLiteral("srNo"), QStringLiteral("No"))),
                       descriptionColumn(tr(QStringLiteral("itemDescription"), QStringLiteral("Item Description")), 3.2)};
    addCustomColumns(doc, columns, 1.2);
    if (doc.hasBrand())
        columns.push_back(brandColumn(doc, 1.2));
    columns.push_back(quantityColumn(doc, 1.1));
    if (doc.hasTaxColumn())
        columns.push_back(taxColumn(doc, 1.0));
    columns.push_back(rateColumn(doc, 1.3));
    columns.push_back(moneyColumn(tr(QStringLiteral("total"), QStringLiteral("Total")), 1.4, doc.money, &InvoiceDocLine::total));
    return columns;
}

// Offers a batch column but none for the brand, so showBrand has no effect on this list.
QList<Col> modernColumns(const A4Doc& doc)
{
    const auto& tr = doc.tr;
    QList<Col> columns{serialColumn(QStringLiteral("#")),
                       descriptionColumn(tr(QStringLiteral("itemDescription"), QStringLiteral("Item Description")), 3.6)};
    addCustomColumns(doc, columns, 1.1);
    if (doc.hasBatch())
        columns.push_back(batchColumn(doc, 1.0));
    columns.push_back(quantityColumn(doc, 1.1));
    if (doc.hasTaxColumn())
        columns.push_back(taxColumn(doc, 1.0));
    columns.push_back(rateColumn(doc, 1.3));
    columns.push_back(moneyColumn(tr(QStringLiteral("total"), QStringLiteral("Total")), 1.4, doc.money, &InvoiceDocLine::total));
    return columns;
}

// Has the largest choice of optional columns, each with its own condition. With all of them except
// custom ones the flexes add up to 12.2, which leaves the description 2.6 of that, about 21
// percent.
QList<Col> detailedColumns(const A4Doc& doc)
{
    const auto& tr = doc.tr;
    QList<Col> columns{serialColumn(tr(QStringLiteral("srNo"), QStringLiteral("Sr#"))),
                       descriptionColumn(tr(QStringLiteral("productDetails"), QStringLiteral("Product Details")), 2.6)};
    if (doc.hasGeneric())
        columns.push_back(textColumn(tr(QStringLiteral("genericName"), QStringLiteral("Generic")), 1.3, ColumnAlign::Left,
                                     [](const InvoiceDocLine& line) { return cellText(line.genericName); }));
    if (doc.hasBrand())
        columns.push_back(brandColumn(doc, 1.0));
    if (doc.hasBatch())
        columns.push_back(batchColumn(doc, 1.3));
    // One dated line is enough to bring up the column, so the function tests each line again and
    // leaves the cell empty where there is no date.
    if (doc.hasExpiry())
        columns.push_back(
            textColumn(tr(QStringLiteral("expiry"), QStringLiteral("Expiry")), 1.45, ColumnAlign::Center,
                       [](const InvoiceDocLine& line) { return line.expiry ? A4Doc::dateShort(*line.expiry) : QString(); }));
    addCustomColumns(doc, columns, 1.0);
    columns.push_back(quantityColumn(doc, 1.15));
    // The rate comes before the tax here; in the other two designs it comes after.
    columns.push_back(rateColumn(doc, 1.2));
    if (doc.hasTaxColumn())
        columns.push_back(taxColumn(doc, 0.9));
    columns.push_back(
        moneyColumn(tr(QStringLiteral("amount"), QStringLiteral("Amount")), 1.3, doc.money, &InvoiceDocLine::total));
    return columns;
}

// One accent colours the rule, the table header and the totals band. The empty braces keep the
// default table style.
std::vector<pdf::Node> classicPages(const A4Doc& doc)
{
    std::vector<pdf::Node> content{
        banner(doc),   headerRule(kClassicAccent),
        pdf::space(6), infoRows(doc),
        pdf::space(6), itemsOrNothing(doc, classicColumns(doc), Grid::Full, kClassicAccent, kWhite, {})};
    addClosing(doc, content, 10, totalsTable(doc, kClassicAccent, kWhite, kClassicLabel, true), false, kBlack);
    return content;
}

// The small font and row padding suit a table that can have many columns. The totals are drawn
// without lines between the rows, as the Columns grid has none either.
std::vector<pdf::Node> detailedPages(const A4Doc& doc)
{
    std::vector<pdf::Node> content{
        banner(doc),
        headerRule(),
        pdf::space(6),
        infoRows(doc),
        pdf::space(6),
        itemsOrNothing(doc, detailedColumns(doc), Grid::Columns, kDetailedAccent, kDetailedDark, {.fontSize = 7.5, .vPad = 1.5})};
    addClosing(doc, content, 10, totalsTable(doc, kDetailedAccent, kDetailedDark, kBlack, false), false, kBlack);
    return content;
}

// modernHeader and modernStripe take the places of banner and infoRows, and modernTotals that of
// totalsTable. The terms are boxed here.
std::vector<pdf::Node> modernPages(const A4Doc& doc)
{
    std::vector<pdf::Node> content{
        modernHeader(doc),
        pdf::space(4),
        headerRule(),
        pdf::space(8),
        modernStripe(doc),
        pdf::space(8),
        itemsOrNothing(doc, modernColumns(doc), Grid::Rows, kModernAccent, kWhite, {.gridColor = kModernGrid})};
    addClosing(doc, content, 12, modernTotals(doc), true, kModernDark);
    return content;
}

// Modern leaves the switch and shares the final return, so a value outside the enum also prints as
// modern.
std::vector<pdf::Node> a4Pages(const A4Doc& doc, InvoiceA4Design design)
{
    switch (design) {
    case InvoiceA4Design::Classic:
        return classicPages(doc);
    case InvoiceA4Design::Detailed:
        return detailedPages(doc);
    case InvoiceA4Design::Modern:
        break;
    }
    return modernPages(doc);
}

pdf::Node modernHeader(const A4Doc& doc)
{
    // The black title field and the coloured field beside it both use this height, which makes
    // them read as one band.
    constexpr double bandHeight = 84;
    // Wrapping is off so that the natural width is that of a single line, which FittedText needs
    // for its scale. The title has 190 - 2 * 12 = 166 of width to fit into.
    const pdf::Node title = std::make_shared<FittedText>(
        pdf::text(doc.title.toUpper(), {.size = 30, .bold = true, .color = kWhite, .wrap = false}), bandHeight);
    const pdf::Node left
        = pdf::box(title, {.fill = kBlack, .padding = pdf::Sides::symmetric(12, 0), .width = 190, .height = bandHeight});

    pdf::Node right;
    // A banner image replaces the whole business block, logo included, and the settings are then
    // not read.
    if (doc.banner) {
        right = pdf::box(pdf::image(*doc.banner, {.fit = pdf::Fit::Cover, .height = bandHeight}),
                         {.fill = kModernAccent, .height = bandHeight});
    } else {
        const PrintSettings& settings = doc.settings;
        // The name is always present; address, contact and tax number join only when they are not
        // empty, so there are one to four lines.
        std::vector<pdf::Node> lines{pdf::text(doc.businessName, {.size = 15, .bold = true, .color = kWhite})};
        const QString address = settings.value(QStringLiteral("address"));
        if (!address.isEmpty())
            lines.push_back(pdf::text(address, {.size = 8, .color = kWhite}));
        // Collecting the filled values first means that the separator appears only between two of
        // them; a phone number alone is printed bare.
        QStringList contact;
        for (const QString& key : {QStringLiteral("phone"), QStringLiteral("email")}) {
            if (!settings.value(key).isEmpty())
                contact << settings.value(key);
        }
        if (!contact.isEmpty())
            lines.push_back(pdf::text(contact.join(QStringLiteral("  ·  ")), {.size = 8, .color = kWhite}));
        const QString taxNumber = settings.value(QStringLiteral("tax_number"));
        if (!taxNumber.isEmpty())
            lines.push_back(pdf::text(taxNumber, {.size = 8, .color = kWhite}));

        std::vector<pdf::Item> items;
        if (doc.logo) {
            // An image of 46 with a padding of 4 on each side fills the box of 54, so these
            // numbers have to change together.
            items.emplace_back(pdf::box(pdf::image(*doc.logo, {.fit = pdf::Fit::Contain, .height = 46}),
                                        {.fill = kWhite, .radius = 6, .padding = pdf::Sides::all(4), .width = 54, .height = 54}));
            items.emplace_back(pdf::space(0, 12));
        }
        items.push_back(pdf::expanded(pdf::column(std::move(lines))));
        // The 20 stands for the padding of 10 above and below, set on the box further down. The
        // content gets 64, and the field is 84 high again.
        const double innerHeight = bandHeight - 20;
        right = pdf::box(
            std::make_shared<CentredVertically>(pdf::row(std::move(items), {.cross = pdf::Cross::Center}), innerHeight),
            {.fill = kModernAccent, .padding = pdf::Sides::symmetric(14, 10), .height = bandHeight});
    }
    return pdf::row({left, pdf::expanded(right)});
}

pdf::Node modernStripeItem(const QString& label, const QString& value)
{
    return pdf::box(labelValue(label, value, {.labelColor = kWhite, .size = 8.5, .valueColor = kWhite}),
                    {.padding = pdf::Sides::symmetric(6, 0)});
}

// The items flow onto further lines when one is too short. An empty address is left out, while an
// empty phone number still shows its label.
pdf::Node modernStripe(const A4Doc& doc)
{
    const auto& tr = doc.tr;
    std::vector<pdf::Node> items{modernStripeItem(doc.numberHeading(), doc.numberText),
                                 modernStripeItem(tr(QStringLiteral("date"), QStringLiteral("Date")), dualDateText(doc.date)),
                                 modernStripeItem(tr(QStringLiteral("user"), QStringLiteral("User")), doc.userName),
                                 modernStripeItem(doc.partyLabel, doc.partyName),
                                 modernStripeItem(tr(QStringLiteral("mob"), QStringLiteral("Mob")), doc.partyPhone)};
    if (!doc.partyAddress.isEmpty())
        items.push_back(modernStripeItem(tr(QStringLiteral("address"), QStringLiteral("Address")), doc.partyAddress));
    items.push_back(modernStripeItem(tr(QStringLiteral("currency"), QStringLiteral("Currency")), doc.currencyCode));
    // The same precedence as in infoRows: a validity date hides the status.
    if (doc.validUntil)
        items.push_back(
            modernStripeItem(tr(QStringLiteral("validUntil"), QStringLiteral("Valid Until")), A4Doc::dateShort(*doc.validUntil)));
    else if (doc.showPayments)
        items.push_back(modernStripeItem(tr(QStringLiteral("status"), QStringLiteral("Status")), doc.statusText));
    return pdf::box(pdf::wrap(std::move(items), {.spacing = 4, .runSpacing = 1.5}),
                    {.fill = kModernDark, .radius = 5, .padding = pdf::Sides::symmetric(6, 4)});
}

// Takes its rows from totalsRows but gives each a box of its own: accent rows are filled, with
// white text, and the others get a thin line below.
pdf::Node modernTotals(const A4Doc& doc)
{
    std::vector<pdf::Node> rows;
    for (const TotalRow& total : totalsRows(doc)) {
        const pdf::Node content = pdf::row(
            {pdf::expanded(pdf::text(total.label, {.size = 9, .bold = total.bold, .color = total.accent ? kWhite : kModernDark})),
             pdf::space(0, 4),
             pdf::text(total.value, {.size = 9.5, .bold = total.bold, .color = total.accent ? kWhite : kBlack})},
            {.cross = pdf::Cross::Center});
        // The options are made anew for each row, so the fill of an accent row cannot carry over
        // to the next.
        pdf::BoxOptions options{.padding = pdf::Sides::symmetric(8, 4)};
        if (total.accent) {
            options.fill = kModernAccent;
            options.radius = 4;
        } else {
            options.borders.bottom = {0.4, kModernGrid};
        }
        rows.push_back(pdf::box(content, options));
    }
    return pdf::column(std::move(rows));
}

} // namespace invoice_print
