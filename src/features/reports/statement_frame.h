#pragma once

#include "features/reports/statements_state.h"
#include "ui/theme/breakpoints.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QStringList>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The Inter face of the on-screen statements at a size in logical pixels, falling back to Noto
// Sans Arabic for Dari and Pashto; both registered from the files beside the program.
QFont statementFont(double pixels, int weight = 400);
// The family the statements are set in; empty when the Inter files could not be read.
QString statementFontFamily();

// The statement colours of one brightness.
struct _StatementPalette {
    QColor bandGreen;
    QColor bandNavy;
    QColor bandRed;
    QColor onBand;
    QColor accentGreen;
    QColor accentNavy;
    QColor tintGreen;
    QColor tintNavy;
    QColor tintRed;
    QColor accentRed;
    QColor tintWarn;
    QColor rule;
    QColor ink;
    QColor inkMuted;
    QColor rowAlt;
    QColor paper;
    bool dark = false;

    static _StatementPalette light();
    static _StatementPalette darkPalette();
    static _StatementPalette of(const QWidget* widget);
};

// Leading and trailing by the screen's direction, whatever the text's own.
Qt::Alignment statementAlignment(Qt::Alignment alignment);
// A label in the statement face.
QLabel* statementLabel(const QString& text, double pixels, int weight, const QColor& colour,
                       Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter);

// A statement line: label at the start, the bold value at the end.
QWidget* _stRowW(const QString& label, const QString& value, const QColor& color, bool bold = false, double size = 9,
                 std::optional<QColor> valueColor = std::nullopt);
// A subtotal band on its background.
QWidget* _stSubtotalW(const QString& label, const QString& value, const QColor& background, const QColor& textColor);

// The sheet a statement is drawn on: 28 inside from 560 wide, else 14.
class _StatementPaper : public QFrame {
    Q_OBJECT
public:
    explicit _StatementPaper(QWidget* child, QWidget* parent = nullptr);
    static int insetFor(int width) { return width >= breakpoint::stacked ? 28 : 14; }
    void applyWidth(int width);
    int inset() const { return m_inset; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_inset = 28;
};

// The business block and the title block: one row from 560 wide, stacked below.
class _StatementHeader : public QWidget {
    Q_OBJECT
public:
    _StatementHeader(const std::optional<StatementBiz>& biz, const QString& title, const QString& subtitle,
                     QWidget* parent = nullptr);
    void applyWidth(int width);
    bool isStacked() const { return m_stacked; }
    QString businessName() const;
    QStringList contactLines() const;
    // Empty without a period.
    QString fiscalYearLine() const;
    bool hasLogo() const { return m_logo != nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();

    QBoxLayout* m_layout = nullptr;
    QBoxLayout* m_titleColumn = nullptr;
    QLabel* m_logo = nullptr;
    QPixmap m_logoImage;
    QLabel* m_name = nullptr;
    QList<QLabel*> m_contacts;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_fiscalYear = nullptr;
    bool m_stacked = false;
};

// The closing line: the preparer, when it was drawn, the currency of the amounts.
class _StatementFooter : public QWidget {
    Q_OBJECT
public:
    _StatementFooter(const std::optional<StatementBiz>& biz, const QString& currencyCode,
                     const QDateTime& now = QDateTime::currentDateTime(), QWidget* parent = nullptr);
    QStringList texts() const;

private:
    QList<QLabel*> m_cells;
};

// The title of a ledger-style view.
class _SectionTitle : public QWidget {
    Q_OBJECT
public:
    explicit _SectionTitle(const QString& text, QWidget* parent = nullptr);
    QString text() const;

private:
    QLabel* m_label = nullptr;
};

// "05 Mar 2025" in the screen language.
QString statementLongDate(const QDate& date);
// A filled band with a row inside, the given insets around it.
QFrame* statementBand(const QString& name, const QColor& fill, int horizontal, int vertical, QHBoxLayout*& layout);
// Puts the boxes of each layout side by side (sharing the width, tops aligned when asked) or
// one above the other; false when they already stood so.
bool restackStatementBoxes(const QList<QBoxLayout*>& rows, bool oneRow, bool alignTop, QWidget* paper);
// The width a statement view of this width leaves its content: the paper stands 20 inside
// the view, at most 1100 wide, its content inside the paper's inset.
int statementContentWidth(int viewWidth);
// A statement view's paper, centred in a scrolling area at most 1100 wide, 20 inside.
QWidget* statementScroll(_StatementPaper* paper);
