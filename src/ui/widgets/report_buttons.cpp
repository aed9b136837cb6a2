/*
 * Provides the round buttons of a report's filter bar and the CSV export behind one of them. The
 * action a button holds decides whether it is enabled and how strongly its glyph is drawn. For
 * export, reportCsvExportAction() builds that action, or an empty one when there are no rows; when
 * run, it asks for a folder and passes the model with the hidden columns and the order to
 * exportReportTabTo().
 */
#include "ui/widgets/report_buttons.h"

#include "base/localization/translate.h"
#include "domain/reports/report_model.h"
#include "session/report_csv_export.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/file_pickers.h"
#include "ui/widgets/report_style.h"

#include <QPainter>
#include <QPointer>

ReportRoundButton::ReportRoundButton(ReportGlyph glyph, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
{
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Connected once and reading m_action at click time, so setAction() can swap the action
    // without reconnecting.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    setAction(std::move(action));
}

// An empty function disables the button, which stops mouse and keyboard clicks alike; the repaint
// then fades the glyph.
void ReportRoundButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    setEnabled(static_cast<bool>(m_action));
    update();
}

void ReportRoundButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ThemeColors::of(this);
    p.setPen(QPen(hasFocus() ? QColor::fromRgba(reportGreen) : colors.border, 1));
    p.setBrush(colors.surface);
    // The half-pixel inset keeps the 1 px outline inside the widget: its centre runs from 0.5 to
    // 35.5, so the stroke covers 0 to 36.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QColor icon = m_action ? colors.muted : reportTint(colors.muted, 0.35);
    // Centred: 10 px on either side of a 16 px glyph makes 36.
    drawReportGlyph(p, m_glyph, QRectF(10, 10, 16, 16), icon);
}

ReportPrintButton::ReportPrintButton(std::function<void()> onPrint, QWidget* parent)
    : ReportRoundButton(ReportGlyph::Print, std::move(onPrint), parent)
{
    setAccessibleName(kv::t(QStringLiteral("print"), QStringLiteral("Print")));
}

ReportExportButton::ReportExportButton(std::function<void()> onExport, QWidget* parent)
    : ReportRoundButton(ReportGlyph::Export, std::move(onExport), parent)
{
    setAccessibleName(kv::t(QStringLiteral("exportCsv"), QStringLiteral("Export CSV")));
    setToolTip(kv::t(QStringLiteral("exportCsv"), QStringLiteral("Export CSV")));
}

// A missing path in the result is the sign of failure; the error text is then shown and none
// returned.
std::optional<QString> exportReportTabTo(const QString& folder, const ReportModel& model, const QSet<QString>& hidden,
                                         const std::optional<QList<int>>& order)
{
    const ReportCsvExport result = exportReportCsv(model, hidden, folder, order);
    if (!result.path) {
        AppNotify::error(kv::t(QStringLiteral("exportCsv"), QStringLiteral("Export CSV")), result.error);
        return std::nullopt;
    }
    AppNotifyOptions options;
    options.message = *result.path;
    AppNotify::success(kv::t(QStringLiteral("fileSaved"), QStringLiteral("File saved")), options);
    return result.path;
}

std::function<void()> reportCsvExportAction(QWidget* parent, const ReportModel* model, std::function<QSet<QString>()> hidden,
                                            std::function<std::optional<QList<int>>()> order)
{
    // Rows are counted here, once, and not at the click. The owner must ask for a new action when
    // a model gains its first row or loses its last.
    if (!model || model->rows().isEmpty())
        return {};
    // Becomes null if the widget is destroyed before the action runs; the model pointer has no
    // such guard.
    QPointer<QWidget> owner(parent);
    return [owner, model, hidden = std::move(hidden), order = std::move(order)] {
        const std::optional<QString> folder = askReportExportFolder(owner);
        if (!folder)
            return;
        // The hidden columns and the order are read after the folder is chosen, so the file
        // follows the tab as it is then. Without the callbacks, no column is hidden and no order
        // is given.
        exportReportTabTo(*folder, *model, hidden ? hidden() : QSet<QString>{}, order ? order() : std::nullopt);
    };
}

std::optional<QString> askReportExportFolder(QWidget* parent)
{
    const QString folder
        = pickFolder(parent, kv::t(QStringLiteral("exportCsv"), QStringLiteral("Export CSV")), PickedKind::document);
    // An empty path from the picker is taken as a cancel.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}
