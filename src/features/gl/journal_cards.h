#pragma once

#include "features/gl/journal_screen_state.h"

#include <QFrame>
#include <QLabel>
#include <QRgb>

#include <functional>

// The colour roles of the journal's cards and their heading.
struct JournalColors {
    QRgb bdr = 0;
    QRgb txt = 0;
    QRgb mut = 0;
    QRgb cyan500 = 0;
    QRgb debitTint = 0;
    QRgb creditTint = 0;

    // A card's colours from the screen's palette.
    static JournalColors ofPalette(const JournalPalette& palette);
    // The heading takes border, text and muted from the palette and fixed tints.
    static JournalColors headingOf(const JournalPalette& palette);
};

// A currency code in small bold white letters on a colour.
class JournalCurrencyChip : public QLabel {
    Q_OBJECT
public:
    JournalCurrencyChip(const QString& code, QRgb color, QWidget* parent = nullptr);
};

// The column names above wide cards: record, details, debit, credit in 3 : 4 : 2 : 2.
class JournalCardHeading : public QWidget {
    Q_OBJECT
public:
    explicit JournalCardHeading(const JournalColors& colors, QWidget* parent = nullptr);
};

// One entry of the journal list. Wide: date block, summary, debit and credit in the heading's
// columns. Compact: date and both amounts with an arrow, the summary on two lines beneath.
class JournalEntryCard : public QFrame {
    Q_OBJECT
public:
    JournalEntryCard(const JournalEntryCardData& data, bool compact, const JournalColors& colors, std::function<void()> onTap,
                     QWidget* parent = nullptr);

    bool compact() const { return m_compact; }
    // The texts can be selected and copied; a click that selects nothing still opens the card.
    void setSelectableText();
    const JournalEntryCardData& data() const { return m_data; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* dateBlock(QRgb color, int pointSize);
    QWidget* amount(const QString& text, const QString& code, QRgb tint, bool semiBold, bool alignEnd);

    JournalEntryCardData m_data;
    bool m_compact;
    JournalColors m_colors;
    std::function<void()> m_onTap;
};

// Text cut with an ellipsis after a number of lines.
class ClampedLabel : public QWidget {
    Q_OBJECT
public:
    ClampedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The lines as drawn at the width: at most maxLines, the last one cut when more would follow.
    QStringList linesFor(int width) const;

    QString m_text;
    int m_maxLines;
};
