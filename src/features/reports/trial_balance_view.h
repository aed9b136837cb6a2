#pragma once

#include "domain/reports/financial_statements.h"
#include "features/reports/statement_frame.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QLabel;

// The trial balance on its paper: the debit and credit sides with their sections and totals,
// side by side from 720 wide, and four boxes that tell whether the two agree.
class _TrialBalanceView : public QWidget {
    Q_OBJECT
public:
    using Number = std::function<QString(double)>;

    _TrialBalanceView(TrialBalanceData data, Number number, QString currencyCode, std::optional<StatementBiz> biz,
                      std::optional<QDateTime> asOf, const QDateTime& now = QDateTime::currentDateTime(),
                      QWidget* parent = nullptr);

    // Lays the sides and the boxes out for the paper's width.
    void applyWidth(int width);
    bool sidesInOneRow() const { return m_oneRow; }
    _StatementHeader* header() const { return m_header; }
    _StatementFooter* footer() const { return m_footer; }
    _StatementPaper* paper() const { return m_paper; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* side(bool debit, const _StatementPalette& palette);
    QWidget* summaryBox(int glyph, const QColor& circle, const QList<QWidget*>& texts, const _StatementPalette& palette);

    TrialBalanceData m_data;
    Number m_number;
    QString m_code;
    _StatementPaper* m_paper = nullptr;
    _StatementHeader* m_header = nullptr;
    _StatementFooter* m_footer = nullptr;
    QBoxLayout* m_sides = nullptr;
    QBoxLayout* m_boxes = nullptr;
    bool m_oneRow = true;
};
