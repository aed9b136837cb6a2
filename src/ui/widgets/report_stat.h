#pragma once

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QList>

#include <optional>

class QLabel;
class QVBoxLayout;

// A statistic tile above a report table: an icon in a tinted badge, the caption in upper case
// and the figure, already formatted by the report, in a monospaced face. Without a width it
// takes an equal share of its line.
class ReportStat : public QFrame {
    Q_OBJECT
public:
    ReportStat(QString label, QString value, QColor color, QIcon icon, std::optional<double> width = std::nullopt,
               QWidget* parent = nullptr);

    QString label() const { return m_label; }
    QString value() const { return m_value; }
    const std::optional<double>& fixedTileWidth() const { return m_width; }
    void setValue(const QString& value);
    // Applies the fixed width for a window that wide (held to 132 below 480).
    void fitToWindow(int windowWidth);

private:
    QString m_label;
    QString m_value;
    std::optional<double> m_width;
    QLabel* m_valueLabel = nullptr;
};

// The tiles of a report in lines: 2 a line below 600 wide, 3 below 900, else 4; a short last
// line keeps empty shares so its tiles stay as wide as those above. No tiles, no room taken.
class ReportStatRow : public QWidget {
    Q_OBJECT
public:
    explicit ReportStatRow(QList<ReportStat*> stats, QWidget* parent = nullptr);

    const QList<ReportStat*>& stats() const { return m_stats; }
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout(int width);

    QList<ReportStat*> m_stats;
    QVBoxLayout* m_lines = nullptr;
    int m_columns = -1;
    int m_windowWidth = -1;
};
