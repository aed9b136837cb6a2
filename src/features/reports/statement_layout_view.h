#pragma once

#include "features/reports/statement_frame.h"
#include "print/statement_layout.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QVBoxLayout;

// The value of a colour role in the screen's palette.
QColor stScreenColour(StColour colour, const _StatementPalette& palette);

// A statement told as boxes, drawn on its paper: the header, the main boxes side by side from
// 640 wide (else stacked 12 apart), the detail boxes likewise 10 apart, what follows, the footer.
class _StatementLayoutView : public QWidget {
    Q_OBJECT
public:
    _StatementLayoutView(StatementLayout layout, const QString& currencyCode, const std::optional<StatementBiz>& biz,
                         const QDateTime& now, QWidget* parent = nullptr);

    const StatementLayout& statement() const { return m_layout; }
    // Lays the boxes out for the width the paper leaves them.
    void applyWidth(int width);
    bool boxesInOneRow() const { return m_oneRow; }
    _StatementHeader* header() const { return m_header; }
    _StatementFooter* footer() const { return m_footer; }
    _StatementPaper* paper() const { return m_paper; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StatementLayout m_layout;
    _StatementPaper* m_paper = nullptr;
    _StatementHeader* m_header = nullptr;
    _StatementFooter* m_footer = nullptr;
    QBoxLayout* m_main = nullptr;
    QBoxLayout* m_details = nullptr;
    bool m_oneRow = true;
};
