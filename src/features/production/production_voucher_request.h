#pragma once

#include "base/localization/translate.h"
#include "features/production/production_environment.h"
#include "print/pdf_fonts.h"

#include <QString>

#include <functional>

// A run's voucher for the print preview, manual or automatic: the texts of the chosen language
// and the fonts are taken here, on the interface thread, and the document is laid out from a
// copy of the voucher on a worker, in the paper and language the preview asks for.
template <class Voucher, class Build>
ProductionPrintRequest productionVoucherRequest(const Voucher& base, const ProductionEnvironment& env, const QString& title,
                                                const QString& number, Build buildPdf)
{
    const auto texts = env.printTexts;
    const auto prepare = [base, texts, buildPdf](const PageFormat& format, const QString& language) -> PdfJob {
        Voucher voucher = base;
        voucher.format = format;
        voucher.language = language;
        voucher.tr = texts ? texts(language) : std::function<QString(const QString&)>([](const QString& key) { return kv::t(key); });
        voucher.theme = PdfFonts::theme();
        return [voucher, buildPdf] { return buildPdf(voucher); };
    };
    ProductionPrintRequest request;
    request.title = title + QStringLiteral(" \u00B7 ") + number;
    request.fileName = number + QStringLiteral(".pdf");
    request.shareText = number;
    request.prepare = prepare;
    request.build = [prepare](const PageFormat& format, const QString& language) { return prepare(format, language)(); };
    return request;
}
