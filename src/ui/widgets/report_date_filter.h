#pragma once

#include "ui/state/date_range_state.h"
#include "ui/state/report_date_filter_state.h"

#include <QComboBox>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;

// The period chip of a report filter bar: "All dates" or the two days, accented with a clear
// icon once either bound is set; a click opens the date-range dialog.
class ReportDateChipButton : public QWidget {
    Q_OBJECT
public:
    explicit ReportDateChipButton(QWidget* parent = nullptr);
    void setChip(ReportDateChip chip);
    const ReportDateChip& chip() const { return m_chip; }
    // The clear icon's box, while the chip is active.
    QRect clearBox() const;
    QSize sizeHint() const override;

signals:
    void openRequested();
    void clearRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ReportDateChip m_chip;
};

// The fiscal-year drop-down beside the chip: the selected year in amber, else a calendar and
// "Fiscal Year".
class ReportYearCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ReportYearCombo(QWidget* parent = nullptr);
    void setChoice(const QList<ReportYearItem>& items, std::optional<int> selected);
    bool hasSelection() const { return m_selected.has_value(); }
    // What the closed drop-down reads.
    QString shownText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> m_selected;
};

// The period control at the start of a report's filter bar: the chip and, when the business
// has a working or a closed fiscal year, the drop-down that sets the period to a whole year.
// It keeps no period of its own: the screen stores what onChanged reports and hands it back
// with setPeriod.
class ReportDateFilter : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<QDateTime> from, std::optional<QDateTime> to)>;
    using OpenDialog = std::function<std::optional<DateRangeResult>(QWidget* parent, std::optional<QDateTime> from,
                                                                    std::optional<QDateTime> to)>;

    ReportDateFilter(std::optional<QDateTime> from, std::optional<QDateTime> to, OnChanged onChanged, QWidget* parent = nullptr);

    void setPeriod(std::optional<QDateTime> from, std::optional<QDateTime> to);
    // The dialog that picks a period; the application's date-range dialog by default.
    void setOpenDialog(OpenDialog openDialog) { m_openDialog = std::move(openDialog); }

    ReportDateChipButton* chip() const { return m_chip; }
    ReportYearCombo* years() const { return m_years; }
    // Asks the dialog for a period, as a click on the chip does.
    void _openDialog();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void report(const ReportPeriod& period);

    ReportPeriod m_period;
    OnChanged m_onChanged;
    OpenDialog m_openDialog;
    ReportDateChipButton* m_chip = nullptr;
    ReportYearCombo* m_years = nullptr;
    QBoxLayout* m_row = nullptr;
    QList<QString> m_values;
};
