#pragma once

#include "features/gl/journal_screen_state.h"

#include <QByteArray>

class QWidget;

// The voucher's PDF in a print language: that language's texts (the interface's when it has
// none), the letterhead of the open business and both sides' codes and balances.
QByteArray buildVoucherPdf(const JournalScreenState& state, const JournalVoucherValues& values, const QString& languageCode,
                           const PageFormat& format);

// The shared print preview over the voucher: the four formats, "Journal_Voucher.pdf", the
// narration as the share text. Returns when the preview closes; a failure reaches the caller.
void showJournalVoucherPreview(QWidget* parent, const JournalScreenState& state, const JournalVoucherValues& values);
