#pragma once

#include <QAbstractButton>

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class ReportModel;

enum class ReportGlyph;

// A round 36 px button of a report's filter bar with one glyph; without an action it is drawn
// faded and ignores clicks.
class ReportRoundButton : public QAbstractButton {
    Q_OBJECT
public:
    ReportRoundButton(ReportGlyph glyph, std::function<void()> action, QWidget* parent = nullptr);

    void setAction(std::function<void()> action);
    bool hasAction() const { return static_cast<bool>(m_action); }
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReportGlyph m_glyph;
    std::function<void()> m_action;
};

// The print button: runs onPrint; absent, faded. It has no tooltip.
class ReportPrintButton : public ReportRoundButton {
    Q_OBJECT
public:
    explicit ReportPrintButton(std::function<void()> onPrint = {}, QWidget* parent = nullptr);
};

// Beside the print button: writes what the tab shows as CSV. The owner gives no action while
// there is nothing to show.
class ReportExportButton : public ReportRoundButton {
    Q_OBJECT
public:
    explicit ReportExportButton(std::function<void()> onExport = {}, QWidget* parent = nullptr);
};

// The export button's action for a tab: with rows to show, asks for a folder and writes the
// tab's CSV there; with none, no action (the button is disabled). The model must outlive the
// action, as a tab's model does.
std::function<void()> reportCsvExportAction(QWidget* parent, const ReportModel* model, std::function<QSet<QString>()> hidden,
                                            std::function<std::optional<QList<int>>()> order = {});
// Asks where a report's CSV goes, from the documents folder; none when the user cancels.
std::optional<QString> askReportExportFolder(QWidget* parent);
// Writes the CSV into folder and tells the user where it went or that it failed; the path
// written, or none.
std::optional<QString> exportReportTabTo(const QString& folder, const ReportModel& model, const QSet<QString>& hidden,
                                         const std::optional<QList<int>>& order = std::nullopt);
