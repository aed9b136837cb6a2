#pragma once

#include "base/page_format.h"
#include "domain/parties/shareholder_statement.h"
#include "print/letterhead.h"
#include "print/pdf_layout.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

// The print language of a shareholder print: its direction and its texts, each key falling back
// to the English text the print gives with it. Taken on the interface thread before a job starts.
struct ShareholderPrintTexts {
    QString languageCode;
    bool isRtl = false;
    QHash<QString, QString> texts;
    QString tr(const QString& key, const QString& fallback) const;
};

// What every build gets besides its data: the letterhead (its name empty for the print
// language's app name) and the faces, both taken before the job runs.
struct ShareholderPrintInputs {
    PrintLetterhead letterhead;
    pdf::Theme theme;
    ShareholderPrintTexts texts;
};

// "shareholder-" and the entry id's first 8 characters, ".pdf".
QString shareholderVoucherFileName(const QString& entryId);
// "statement-" and the name with every blank as "-", ".pdf"; a name no file may carry is made
// safe first.
QString shareholderStatementFileName(const QString& accountName);

// The voucher of one ledger entry: one page, A4-style above 100 mm, a scaled roll up to it.
QByteArray printShareholderEntry(const ShareholderVoucherData& data, const QString& accountName,
                                 const ShareholderPrintInputs& inputs, const PageFormat& format);
// Every entry of the shareholder, newest first with its currency's balance after it, over as
// many pages as it takes (a roll grows instead), then the current balances and the signatures.
QByteArray printShareholderStatement(const ShareholderStatementData& data, const ShareholderPrintInputs& inputs,
                                     const PageFormat& format, QDate today);

namespace shareholder_print {

// The texts of the language when they are cached, else the interface language's; reads the
// translation cache, so only on the interface thread.
ShareholderPrintTexts _translationsFor(const QString& languageCode);
QString _billTypeFor(const std::optional<QString>& referenceType, const ShareholderPrintTexts& texts);
QString _numberToWords(qint64 number, bool isRtl);
QString _threeDigitsEn(int number);
QString _threeDigitsFa(int number);
QString _hijriStr(QDate date, bool isRtl);
QString _persianDigits(const QString& text);
QByteArray _buildVoucherPdf(const ShareholderVoucherData& data, const QString& accountName,
                            const ShareholderPrintInputs& inputs, const PageFormat& format);
QByteArray _buildStatementPdf(const ShareholderStatementData& data, const ShareholderPrintInputs& inputs,
                              const PageFormat& format, QDate today);
// The page the statement flows over: the roll's 80 mm up to 100 mm paper, unbounded in height;
// else the format with 24 pt on every side.
PageFormat _statementPage(const PageFormat& format);

} // namespace shareholder_print
