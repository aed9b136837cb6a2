// Stored files as a peer or the cloud could hand them over, read for a preview: whatever the
// bytes, a parser returns within its limits or throws, and what it returns keeps to them.
#include "platform/documents/document_parsers.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

void checkSheetsKeepTheirLimits(const QList<SheetData>& sheets)
{
    for (const SheetData& sheet : sheets) {
        if (sheet.rows.size() > documentLimits::maxSheetRows || sheet.rows.size() > sheet.totalRows)
            std::abort();
        if (sheet.columnCount() > documentLimits::maxSheetColumns)
            std::abort();
        if (sheet.totalRows > sheet.rows.size() && !sheet.truncated)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
#if defined(KESTROVAN_FUZZ_DOCX)
    try {
        const QList<DocBlock> blocks = parseDocx(input);
        if (blocks.size() > documentLimits::maxBlocks)
            std::abort();
        for (const DocBlock& block : blocks) {
            if (block.rows.size() > documentLimits::maxTableRows)
                std::abort();
            if (block.kind == DocBlockKind::heading ? block.level < 1 || block.level > 3 : block.level != 0)
                std::abort();
            for (const QStringList& row : block.rows)
                if (row.size() > documentLimits::maxTableCells)
                    std::abort();
        }
    } catch (const std::runtime_error&) {
    }
#elif defined(KESTROVAN_FUZZ_XLSX)
    try {
        checkSheetsKeepTheirLimits(parseXlsx(input));
    } catch (const std::runtime_error&) {
    }
#else
    // CSV never fails on a file within the size limit, and the kept records are the first ones
    // the unbounded reader gives, cut to their first fields.
    const QList<SheetData> sheets = parseCsvFile(input);
    if (sheets.size() != 1)
        std::abort();
    checkSheetsKeepTheirLimits(sheets);
    const QList<QStringList> all = parseCsv(documentParserRules::decodeCsvBytes(input));
    if (all.size() != sheets[0].totalRows)
        std::abort();
    for (qsizetype i = 0; i < sheets[0].rows.size(); ++i)
        if (sheets[0].rows[i] != all[i].mid(0, documentLimits::maxSheetColumns))
            std::abort();
#endif
    return 0;
}
