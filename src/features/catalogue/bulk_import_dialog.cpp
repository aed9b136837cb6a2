/*
 * Draws the bulk import dialog from the state of the import and passes the user's choices back to
 * it. The dialog keeps no progress of its own: when the state publishes progress, its callback
 * runs rebuild, which throws the old view away and builds the one for the current phase. A button
 * click therefore goes to the state, the state publishes, and the view that held the button is
 * replaced while the click is still being handled. The small builders for chips, totals and the
 * error report button are shared between views. After a rebuild of a visible dialog, and when it
 * is first shown, the height is fitted to the new content.
 */
#include "features/catalogue/bulk_import_dialog.h"
#include "ui/theme/theme_colors.h"

#include "base/localization/translate.h"
#include "features/catalogue/csv_save.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/file_pickers.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// CSS colour text, put into the %1 of the style sheets below. The three values are worked out
// once, when the program's globals are initialised, and not on each rebuild.
const QString kGreen = themedSheet(QStringLiteral("@accent"));
const QString kRed = cssHex(tone::danger);
const QString kAmber = cssHex(tone::warning);

// Uses English digits and separators whatever language the dialog is shown in, so 12345 gives
// "12,345".
QString grouped(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

// The text is copied before the replacement, so the caller's string stays as it was. "Save &
// Close" becomes "Save && Close", which Qt draws with a single "&".
QPushButton* button(const QString& text, const QString& name, const QString& style, QWidget* parent)
{
    // A translated "&" is a character, not a shortcut mark.
    auto* b = new QPushButton(QString(text).replace(u'&', QStringLiteral("&&")), parent);
    b->setObjectName(name);
    b->setMinimumHeight(36);
    b->setStyleSheet(style);
    return b;
}

QString filled(const QString& colour)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px; padding: 0 14px; "
                          "font-weight: 600; }")
        .arg(colour);
}

// A single arg call fills both places of %1, so text and border share the colour.
QString outlined(const QString& colour)
{
    return QStringLiteral(
               "QPushButton { color: %1; border: 1px solid %1; border-radius: 4px; padding: 0 14px; background: transparent; }")
        .arg(colour);
}

// Word wrap makes the label's height depend on its width. That is why fitToView asks the view for
// a height at a given width and does not rely on size hints alone.
QLabel* wrapped(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The default text already in each field goes in together with its key, so a field is read before
// it is overwritten. The function is static because the constructor calls it while the members are
// still being initialised.
ImportMessages BulkImportDialog::translatedMessages()
{
    ImportMessages m;
    m.missingName = kv::t(QStringLiteral("importMissingName"), m.missingName);
    m.barcodeExists = kv::t(QStringLiteral("importBarcodeExists"), m.barcodeExists);
    m.skuExists = kv::t(QStringLiteral("importSkuExists"), m.skuExists);
    m.unclosedQuote = kv::t(QStringLiteral("importUnclosedQuote"), m.unclosedQuote);
    m.invalidBytes = kv::t(QStringLiteral("importInvalidBytes"), m.invalidBytes);
    m.lineTooLong = kv::t(QStringLiteral("importLineTooLong"), m.lineTooLong);
    m.notANumber = kv::t(QStringLiteral("importNotANumber"), m.notANumber);
    m.negativePrice = kv::t(QStringLiteral("importNegativePrice"), m.negativePrice);
    m.stoppedHere = kv::t(QStringLiteral("importStoppedHere"), m.stoppedHere);
    return m;
}

// The state is built from m_env and not from env, which has been moved from by then. This relies
// on m_env being declared before m_state in the class: members are initialised in the order of
// declaration, not in the order of this list.
BulkImportDialog::BulkImportDialog(CatalogueEnvironment env, QWidget* parent)
    : QDialog(parent)
    , m_env(std::move(env))
    , m_state(std::make_shared<BulkImportState>(m_env, translatedMessages()))
    , m_errorFolder(QDir::tempPath())
{
    setObjectName(QStringLiteral("bulkImportDialog"));
    setModal(true);
    setWindowTitle(kv::t(QStringLiteral("bulkImportProducts")));
    setMinimumWidth(460);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(20, 16, 20, 20);
    m_root->setSpacing(12);
    // The callback holds a bare pointer to the dialog, so it must be dropped before the dialog
    // dies; the destructor does that through dispose. Nothing has been published yet at this
    // point, hence the direct call of rebuild for the first view.
    m_state->setOnProgress([this] { rebuild(); });
    rebuild();
}

// The state can outlive the dialog when a run is still going. After dispose it no longer calls
// back into this object.
BulkImportDialog::~BulkImportDialog()
{
    m_state->dispose();
}

// Escape ends up here, and so does the window's close button, because QDialog's close handling
// calls reject. The ✕ in the title row uses accept instead, and rebuild offers it only while the
// state is not busy.
void BulkImportDialog::reject()
{
    // A run in progress is ended by its cancel, never by escape or back.
    if (m_state->busy())
        return;
    QDialog::reject();
}

// Builds title row and body from scratch, so a view never has to be updated in place and cannot
// show figures left from an earlier phase. It must run on the GUI thread, and m_title and m_body
// point at the new widgets afterwards.
void BulkImportDialog::rebuild()
{
    // takeAt hands the layout item to the caller, so the item is deleted here. Deleting the item
    // does not delete its widget, which needs its own deleteLater. A plain delete of the widget
    // could destroy the button whose clicked signal is still on the call stack.
    while (QLayoutItem* item = m_root->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Gone from sight at once: the button that asked for this may still be running.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    auto* title = new QWidget(this);
    auto* line = new QHBoxLayout(title);
    line->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(kv::t(QStringLiteral("bulkImportProducts")), title);
    text->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitleLarge; font-weight: bold;")));
    line->addWidget(text, 1);
    auto* corner = new QToolButton(title);
    corner->setAutoRaise(true);
    // The same corner holds one of two buttons: cancel during a run, close otherwise. Since a new
    // button is made on each rebuild, no old connection has to be undone when the role changes.
    if (m_state->busy()) {
        corner->setObjectName(QStringLiteral("titleCancel"));
        corner->setText(QStringLiteral("⏹"));
        corner->setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: %1; font-size: @fontHeading; }")).arg(kRed));
        corner->setToolTip(kv::t(QStringLiteral("importCancel")));
        connect(corner, &QToolButton::clicked, this, &BulkImportDialog::cancelImport);
    } else {
        corner->setObjectName(QStringLiteral("titleClose"));
        corner->setText(QStringLiteral("✕"));
        connect(corner, &QToolButton::clicked, this, &QDialog::accept);
    }
    line->addWidget(corner);
    m_root->addWidget(title);
    m_title = title;

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("importBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Done and cancelled share the summary view, which tells them apart by itself. Each phase must
    // set m_body, because the scroll area and fitToView use it right after.
    switch (m_state->phase()) {
    case ImportPhase::idle:
        m_body = buildIdle();
        break;
    case ImportPhase::preparing:
        m_body = buildPreparing();
        break;
    case ImportPhase::running:
        m_body = buildRunning();
        break;
    case ImportPhase::done:
    case ImportPhase::cancelled:
        m_body = buildSummary();
        break;
    case ImportPhase::error:
        m_body = buildError();
        break;
    }
    // The builders return a body without a parent. The scroll area takes ownership here, so the
    // body is destroyed with it on the next rebuild.
    scroll->setWidget(m_body);
    m_root->addWidget(scroll, 1);
    // Shown now, not a turn later, so the old view never leaves an empty dialog behind.
    if (isVisible()) {
        title->show();
        scroll->show();
        fitToView();
    }
}

// The first view is built in the constructor, when the dialog is not visible and rebuild skips the
// fitting. It is made up for here, once the dialog is being shown with its real width.
void BulkImportDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fitToView();
}

// Only ever makes the dialog taller. Its width is left alone, and a smaller view after a taller
// one keeps the height, so the dialog does not jump up and down between phases.
void BulkImportDialog::fitToView()
{
    if (!m_body || !m_title)
        return;
    // A size hint leaves out the height that wrapped lines need at the given width, and the
    // dialog keeps the size of its first view: a taller view (the running one, and any view
    // in Dari, whose lines are taller) was cut and scrolled inside the dialog.
    const QMargins margins = m_root->contentsMargins();
    // The side margins come off because the body gets only what lies between them. The scroll area
    // has no frame that would take more.
    const int bodyWidth = width() - margins.left() - margins.right();
    const int bodyHeight = m_body->hasHeightForWidth() ? m_body->heightForWidth(bodyWidth) : m_body->sizeHint().height();
    // Adds up the column from top to bottom. With margins of 16 and 20, a spacing of 12, a title
    // of 30 and a body of 400 pixels, 478 are needed.
    const int needed = margins.top() + m_title->sizeHint().height() + m_root->spacing() + bodyHeight + margins.bottom();
    const QScreen* shown = screen();
    // The cap is nine tenths of the usable screen height: with 1000 pixels available, a view that
    // needs 950 gets 900 and scrolls the rest. Without a screen the cap equals the need and so has
    // no effect.
    const int most = shown ? shown->availableGeometry().height() * 9 / 10 : needed;
    if (height() < std::min(needed, most))
        resize(width(), std::min(needed, most));
}

// A framed figure with its caption below. The name serves three times: as the frame's object name,
// as the "#name" selector that keeps the border off the labels inside, and with "Value" added as
// the name of the figure, such as "statImportedValue". It must therefore be a valid style sheet
// identifier.
QWidget* BulkImportDialog::statChip(const QString& name, const QString& colour, const QString& label, const QString& value,
                                    QWidget* parent)
{
    auto* chip = new QFrame(parent);
    chip->setObjectName(name);
    chip->setStyleSheet(QStringLiteral("#%1 { background: palette(alternate-base); border: 1px solid palette(midlight); "
                                       "border-radius: 6px; }")
                            .arg(name));
    auto* column = new QVBoxLayout(chip);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    auto* number = new QLabel(value, chip);
    number->setObjectName(name + QStringLiteral("Value"));
    // The theme's "@" marks are replaced first and the colour is put in afterwards, so the colour
    // may also be a palette(...) expression.
    number->setStyleSheet(themedSheet(QStringLiteral("font-weight: bold; font-size: @fontSubtitle; color: %1;")).arg(colour));
    auto* caption = new QLabel(label, chip);
    caption->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontCaption; color: palette(mid);")));
    column->addWidget(number);
    column->addWidget(caption);
    return chip;
}

// The view before a file is chosen. It reads nothing from the state, and its two buttons lead to
// downloadTemplate and pickAndImport.
QWidget* BulkImportDialog::buildIdle()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(wrapped(kv::t(QStringLiteral("importInstructions")), QStringLiteral("importInstructions"), body));
    auto* note = new QFrame(body);
    note->setObjectName(QStringLiteral("unitNote"));
    note->setStyleSheet(QStringLiteral("#unitNote { background: rgba(16,185,129,20); border: 1px solid rgba(16,185,129,80); "
                                       "border-radius: 6px; }"));
    auto* noteColumn = new QVBoxLayout(note);
    noteColumn->addWidget(wrapped(kv::t(QStringLiteral("unit1Explanation")), QStringLiteral("unit1Explanation"), note));
    QLabel* second = wrapped(kv::t(QStringLiteral("unit2Explanation")), QStringLiteral("unit2Explanation"), note);
    // Set after wrapped, which gives no style of its own. The muted colour ranks this explanation
    // below the first.
    second->setStyleSheet(QStringLiteral("color: palette(mid);"));
    noteColumn->addWidget(second);
    column->addWidget(note);
    auto* buttons = new QHBoxLayout;
    QPushButton* download = button(QStringLiteral("⤓ ") + kv::t(QStringLiteral("downloadTemplate")),
                                   QStringLiteral("downloadTemplate"), outlined(kGreen), body);
    connect(download, &QPushButton::clicked, this, &BulkImportDialog::downloadTemplate);
    QPushButton* choose = button(QStringLiteral("⤒ ") + kv::t(QStringLiteral("chooseFileAndImport")),
                                 QStringLiteral("chooseFileAndImport"), filled(kGreen), body);
    connect(choose, &QPushButton::clicked, this, &BulkImportDialog::pickAndImport);
    buttons->addWidget(download, 1);
    buttons->addWidget(choose, 1);
    column->addLayout(buttons);
    column->addStretch();
    return body;
}

QWidget* BulkImportDialog::buildPreparing()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    auto* spinner = new QProgressBar(body);
    // A range from 0 to 0 turns a progress bar into a moving busy indicator, which fits here
    // because no share of the file can be given yet.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedHeight(6);
    spinner->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(kGreen));
    column->addWidget(spinner);
    column->addWidget(wrapped(kv::t(QStringLiteral("importPreparing")), QStringLiteral("importPreparing"), body));
    if (m_state->fileName())
        column->addWidget(wrapped(*m_state->fileName(), QStringLiteral("fileName"), body));
    column->addStretch();
    return body;
}

// Runs again on each published progress, so everything here should stay cheap. The state limits
// how often chunks publish.
QWidget* BulkImportDialog::buildRunning()
{
    const ImportProgress& p = m_state->progress();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setSpacing(10);
    if (m_state->fileName()) {
        auto* name = new QLabel(body);
        name->setObjectName(QStringLiteral("fileName"));
        // Cut in the middle to at most 400 pixels, so both the start of the name and its extension
        // stay readable.
        name->setText(QFontMetrics(name->font()).elidedText(*m_state->fileName(), Qt::ElideMiddle, 400));
        // With the Ignored policy the label's own width does not count in the layout, so a long
        // file name cannot force the view wider.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(name);
    }
    auto* bar = new QProgressBar(body);
    bar->setObjectName(QStringLiteral("importProgress"));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(kGreen));
    // The bar counts in thousandths: a fraction of 0.256 gives 256. When the total size is not
    // known, or is zero, the bar shows the busy indicator instead of standing still at the start.
    if (p.totalBytes >= 1) {
        bar->setRange(0, 1000);
        bar->setValue(int(p.fraction() * 1000));
    } else {
        bar->setRange(0, 0);
    }
    column->addWidget(bar);
    auto* figures = new QHBoxLayout;
    // One decimal place, so that a large file still shows movement: 0.1234 reads "12.3%". With no
    // total the fraction is 0 and the text stays at "0.0%".
    auto* percent = new QLabel(QString::number(p.fraction() * 100, 'f', 1) + u'%', body);
    percent->setObjectName(QStringLiteral("importPercent"));
    auto* rate = new QLabel(
        kv::t(QStringLiteral("importRowsPerSec"), {{QStringLiteral("rate"), QString::number(p.rowsPerSec(), 'f', 0)}}), body);
    rate->setObjectName(QStringLiteral("importRate"));
    figures->addWidget(percent);
    figures->addStretch();
    figures->addWidget(rate);
    column->addLayout(figures);
    auto* counts = new QHBoxLayout;
    counts->addWidget(importedChip(body));
    counts->addWidget(failedChip(body));
    column->addLayout(counts);
    auto* times = new QHBoxLayout;
    times->addWidget(elapsedChip(body));
    // 0 stands for "no estimate" as well as for "nothing left", so both are shown as a dash and
    // not as "0s".
    const qint64 eta = p.etaSeconds();
    times->addWidget(statChip(QStringLiteral("statEta"), QStringLiteral("palette(text)"), kv::t(QStringLiteral("importEta")),
                              eta > 0 ? BulkImportState::fmtDuration(eta) : QStringLiteral("—"), body));
    column->addLayout(times);
    QPushButton* cancel = button(QStringLiteral("⏹ ") + kv::t(QStringLiteral("importCancel")), QStringLiteral("importCancel"),
                                 outlined(kRed), body);
    connect(cancel, &QPushButton::clicked, this, &BulkImportDialog::cancelImport);
    column->addWidget(cancel);
    column->addStretch();
    return body;
}

// The view for a run that ended without a fatal error, whether it came to its end or was
// cancelled. The file may still have refused rows.
QWidget* BulkImportDialog::buildSummary()
{
    const ImportProgress& p = m_state->progress();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setSpacing(10);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(body);
    icon->setObjectName(QStringLiteral("summaryIcon"));
    QString title = kv::t(QStringLiteral("bulkImportProducts"));
    // The order of the tests matters: a cancelled run is shown as cancelled even if rows failed,
    // and the failures still appear in the chips and the report button. The "kind" property names
    // the outcome without relying on the symbol.
    if (p.phase == ImportPhase::cancelled) {
        icon->setText(QStringLiteral("⏸"));
        icon->setProperty("kind", QStringLiteral("cancelled"));
        icon->setStyleSheet(themedSheet(QStringLiteral("color: palette(mid); font-size: @fontFigure;")));
        title = kv::t(QStringLiteral("importCancelled"));
    } else if (p.failCount > 0) {
        icon->setText(QStringLiteral("⚠"));
        icon->setProperty("kind", QStringLiteral("warning"));
        icon->setStyleSheet(themedSheet(QStringLiteral("color: %1; font-size: @fontFigure;")).arg(kAmber));
    } else {
        icon->setText(QStringLiteral("✔"));
        icon->setProperty("kind", QStringLiteral("success"));
        icon->setStyleSheet(themedSheet(QStringLiteral("color: %1; font-size: @fontFigure;")).arg(kGreen));
    }
    head->addWidget(icon);
    auto* heading = new QLabel(title, body);
    heading->setObjectName(QStringLiteral("summaryTitle"));
    heading->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold;")));
    head->addWidget(heading, 1);
    column->addLayout(head);
    addRunTotals(column, body);
    auto* chips = new QHBoxLayout;
    chips->addWidget(importedChip(body));
    chips->addWidget(failedChip(body));
    chips->addWidget(elapsedChip(body));
    column->addLayout(chips);
    // Tells the user that the report is limited in length while the failed count is not. Reaching
    // the limit is enough for the note to appear.
    if (p.failCount > 0 && m_state->errorLinesWritten() >= ProductImportRun::kMaxErrorLines) {
        QLabel* capped = wrapped(
            kv::t(QStringLiteral("importErrorsCapped"), {{QStringLiteral("count"), grouped(ProductImportRun::kMaxErrorLines)}}),
            QStringLiteral("importErrorsCapped"), body);
        capped->setStyleSheet(themedSheet(QStringLiteral("font-style: italic; font-size: @fontCaption;")));
        column->addWidget(capped);
    }
    if (p.failCount > 0)
        addExportErrors(column, body);
    auto* buttons = new QHBoxLayout;
    QPushButton* another
        = button(kv::t(QStringLiteral("importImportAnother")), QStringLiteral("importImportAnother"), outlined(kGreen), body);
    connect(another, &QPushButton::clicked, this, &BulkImportDialog::resetForAnotherFile);
    QPushButton* done = button(kv::t(QStringLiteral("importDone")), QStringLiteral("importDone"), filled(kGreen), body);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(another, 1);
    buttons->addWidget(done, 1);
    column->addLayout(buttons);
    column->addStretch();
    return body;
}

// The view after a step threw. It has no "done" button; the ✕ in the title row closes the dialog,
// since the state is no longer busy.
QWidget* BulkImportDialog::buildError()
{
    const ImportProgress& p = m_state->progress();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    auto* line = new QHBoxLayout;
    auto* icon = new QLabel(QStringLiteral("⛔"), body);
    icon->setStyleSheet(themedSheet(QStringLiteral("color: %1; font-size: @fontDisplay;")).arg(kRed));
    line->addWidget(icon);
    QLabel* message = wrapped(p.fatalError.value_or(QString()), QStringLiteral("fatalError"), body);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(kRed));
    line->addWidget(message, 1);
    column->addLayout(line);
    // What stays of a stopped run, so that nobody takes a half import for a whole one.
    addRunTotals(column, body);
    // A run can break off before an error file exists, for instance when no database is open, so
    // the path is tested along with the count.
    if (p.failCount > 0 && !m_state->errorFilePath().isEmpty())
        addExportErrors(column, body);
    QPushButton* another
        = button(kv::t(QStringLiteral("importImportAnother")), QStringLiteral("importImportAnother"), filled(kGreen), body);
    connect(another, &QPushButton::clicked, this, &BulkImportDialog::resetForAnotherFile);
    column->addWidget(another);
    column->addStretch();
    return body;
}

QWidget* BulkImportDialog::importedChip(QWidget* parent)
{
    return statChip(QStringLiteral("statImported"), kGreen, kv::t(QStringLiteral("importImported")),
                    grouped(m_state->progress().successCount), parent);
}

// Red only when something failed; a zero stays muted so that it does not look like a problem.
QWidget* BulkImportDialog::failedChip(QWidget* parent)
{
    const int failed = m_state->progress().failCount;
    return statChip(QStringLiteral("statFailed"), failed > 0 ? kRed : QStringLiteral("palette(mid)"),
                    kv::t(QStringLiteral("importFailedLabel")), grouped(failed), parent);
}

// Whole seconds, rounded down: 59999 ms shows as "59s".
QWidget* BulkImportDialog::elapsedChip(QWidget* parent)
{
    return statChip(QStringLiteral("statElapsed"), QStringLiteral("palette(text)"), kv::t(QStringLiteral("importElapsed")),
                    BulkImportState::fmtDuration(m_state->progress().elapsedMs / 1000), parent);
}

// Shared by the summary and the error view. Failed rows are reported as skipped, because the run
// goes on past them.
void BulkImportDialog::addRunTotals(QBoxLayout* column, QWidget* parent)
{
    const ImportProgress& p = m_state->progress();
    column->addWidget(
        wrapped(kv::t(QStringLiteral("importSummary"),
                      {{QStringLiteral("ok"), grouped(p.successCount)}, {QStringLiteral("skip"), grouped(p.failCount)}}),
                QStringLiteral("importSummary"), parent));
    // The state leaves this at 0 unless the run stopped before the end of the file, so a complete
    // import shows no such line.
    if (p.firstRowNotRead > 0)
        column->addWidget(wrapped(kv::t(QStringLiteral("importStoppedAt"), {{QStringLiteral("row"), grouped(p.firstRowNotRead)}}),
                                  QStringLiteral("importStoppedAt"), parent));
}

void BulkImportDialog::addExportErrors(QBoxLayout* column, QWidget* parent)
{
    QPushButton* report = button(QStringLiteral("⤓ ") + kv::t(QStringLiteral("importExportErrors")),
                                 QStringLiteral("importExportErrors"), outlined(kRed), parent);
    connect(report, &QPushButton::clicked, this, &BulkImportDialog::exportErrorReport);
    column->addWidget(report);
}

void BulkImportDialog::downloadTemplate()
{
    saveCsvWithDialog(this, m_env, BulkImportState::templateText(), QStringLiteral("Products_Import_Template.csv"));
}

// A picker supplied by the environment takes precedence over the ordinary file dialog. An empty
// path means that nothing was chosen, and the view stays as it is.
void BulkImportDialog::pickAndImport()
{
    QString path;
    if (m_env.chooseOpenPath) {
        path = m_env.chooseOpenPath(this);
    } else {
        path = pickFileToOpen(this, QString(), QStringLiteral("CSV (*.csv)"), PickedKind::document);
    }
    if (path.isEmpty())
        return;
    // Publishes the preparing phase before it returns, so the view with the clicked button has
    // already been replaced when control comes back here. The reading itself starts later.
    m_state->start(path, m_errorFolder);
}

// The run writes its report into the error folder; this copies it to a place the user picks. The
// content is read whole as UTF-8 and goes through the same save dialog as the template.
void BulkImportDialog::exportErrorReport()
{
    // The summary offers the button on the failed count alone, so a missing path has to be handled
    // here.
    const QString path = m_state->errorFilePath();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        AppNotify::error(kv::t(QStringLiteral("exportFailed"), QStringLiteral("The file could not be written.")),
                         file.errorString());
        return;
    }
    saveCsvWithDialog(this, m_env, QString::fromUtf8(file.readAll()), QStringLiteral("Product_Import_Errors.csv"));
}
