#pragma once

#include "base/localization/builtin_catalogue.h"
#include "domain/reports/report_format.h"
#include "print/pdf_read_back.h"
#include "print/statement_layout.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

// The English texts as the catalogue seeds them, so the tests read what a user reads.
inline QString english(const QString& key)
{
    return BuiltinCatalogue::instance().seedText(QStringLiteral("en"), key);
}

inline const StAmount& plainNumber()
{
    static const StAmount number = [](double amount) { return _pdfNum(amount); };
    return number;
}

inline PageFormat a4Format()
{
    return PageFormat{595.28, 841.89, 36, 36, 36, 36};
}

inline const StBox* boxNamed(const StatementLayout& layout, const QString& name)
{
    for (const std::vector<StBox>* boxes : {&layout.main, &layout.details})
        for (const StBox& box : *boxes)
            if (box.name == name)
                return &box;
    return nullptr;
}

// The items of a box that carry text, gaps left out.
inline std::vector<StItem> textItems(const StBox& box)
{
    std::vector<StItem> items;
    for (const StItem& item : box.items)
        if (item.kind != StItem::Kind::gap)
            items.push_back(item);
    return items;
}

inline QStringList labelsOf(const StBox& box, StItem::Kind kind)
{
    QStringList labels;
    for (const StItem& item : box.items)
        if (item.kind == kind)
            labels << item.label;
    return labels;
}

inline const StItem* itemLabelled(const StBox& box, const QString& label)
{
    for (const StItem& item : box.items)
        if (item.label == label)
            return &item;
    return nullptr;
}

// Whether the PDF's text holds the needle, whitespace ignored.
inline bool pdfTextHas(const QByteArray& bytes, const QString& needle)
{
    const PdfReadBack pdf(bytes);
    return pdf.ready() && pdf.compactTextOfAll().contains(QString(needle).remove(QRegularExpression(QStringLiteral("\\s"))));
}
