// Every screen the workspace registers, on a generated business, at 1366x768 with the sidebar
// open, in English, Pashto and Dari: none may hold the window wider than the screen, show a
// button without a label, draw a character its font lacks, or show an English word on a Dari or
// Pashto screen. A new screen joins by being registered; a screen not built yet is a
// placeholder and passes.
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/workspace_app.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "business_generator.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/assets/asset_maintenance_service.h"
#include "domain/assets/asset_voucher_service.h"
#include "domain/assets/fixed_asset_service.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"
#include "domain/production/auto_production_service.h"
#include "domain/production/manual_production_service.h"
#include "domain/production/production_formula_service.h"
#include "features/hr/payroll_detail_page.h"
#include "features/hr/payroll_tab.h"
#include "ui/widgets/depot_form.h"
#include "features/parties/accounts_ledger_screen.h"
#include "features/production/auto_production_form.h"
#include "features/production/auto_production_screen.h"
#include "features/production/manual_production_screen.h"
#include "features/reports/hr_attendance_reports_screen.h"
#include "features/reports/hr_benefit_reports_screen.h"
#include "features/reports/hr_employee_reports_screen.h"
#include "features/reports/hr_leave_reports_screen.h"
#include "features/reports/fixed_asset_reports_screen.h"
#include "features/reports/hr_payroll_reports_screen.h"
#include "features/reports/production_reports_screen.h"
#include "features/settings/settings_state.h"
#include "platform/business_files/active_account.h"
#include "platform/router/router.h"
#include "platform/router/workspace_routes.h"
#include "print/pdf_fonts.h"
#include "session/active_languages.h"
#include "session/app_state.h"
#include "session/auth/auth_notifier.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "session/translation_cache.h"
#include "support/offline_sync.h"
#include "support/reader_digits.h"
#include "support/wait.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/layout_direction.h"
#include "ui/shell/sidebar.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/theme_mode.h"
#include "ui/widgets/document_preview/document_preview_dialog.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/entry_line_grid.h"
#include "ui/widgets/file_pickers.h"
#include "ui/widgets/invoice_register_screen.h"
#include "ui/widgets/pdf_printing.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/report_screen_shell.h"
#include "ui/widgets/tab_hub_shell.h"
#include "ui/widgets/unsaved_input.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSet>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cmath>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include <execinfo.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Latin-script words a Dari or Pashto screen may show besides what the business's users typed
// (product, party, warehouse, unit and staff names, read from the business itself).
const QSet<QString> allowedLatinWords = {
    QStringLiteral("AFN"),       // ISO currency codes stay as they are in every language
    QStringLiteral("USD"),
    QStringLiteral("Kestrovan"), // the product's own name
    QStringLiteral("FA"),        // the language button shows the language's code, as ISO writes it
    QStringLiteral("PS"),
    QStringLiteral("admin"),     // the sidebar's role name: shown translated by the sidebar's own change (issue 95)
};

const QString businessPassword = QStringLiteral("audit-Secret-9");

struct ScreenProblem {
    QString screen;
    QString what;
};

// One generated business for every language: documents of each kind, typed names, a phone.
class GeneratedBusiness {
public:
    GeneratedBusiness()
    {
        GeneratorOptions options;
        options.invoices = 12;
        options.products = 6;
        options.parties = 3;
        options.seed = 5;
        options.path = m_dir.filePath(QStringLiteral("audit.db"));
        options.password = businessPassword;
        options.documentsPerTransaction = 50;
        generateBusiness(options);
        path = options.path;
        addManualRun();
        addAutoRun();
        addFixedAssets();
        addPayslips();
    }
    QString path;

private:
    // One manual production run through its service, so the register is looked at with a row:
    // a little of the first lot in stock made into another product.
    void addManualRun()
    {
        OpenedBusiness opened = openGeneratedBusiness(path, businessPassword, true);
        AppDatabase& db = *opened.db;
        const auto lots = db.inventoryLots().select(
            Query{.where = QStringLiteral("tenant_id = ? AND qty_remaining > 1"), .args = {opened.tenantId}, .orderBy = QStringLiteral("rowid"), .limit = 1});
        if (lots.empty())
            return;
        const auto made = db.products().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0 AND id <> ?"),
                                                     .args = {opened.tenantId, lots.front().productId},
                                                     .orderBy = QStringLiteral("rowid"),
                                                     .limit = 1});
        if (made.empty())
            return;
        ManualRunRequest run;
        run.productionNumber = QStringLiteral("PRD-00001");
        run.comment = QStringLiteral("Audit run");
        run.rawLines.push_back(ManualRunRawLine{lots.front().productId, lots.front().warehouseId, lots.front().id, std::nullopt, 1.0, 1.0,
                                                0.0, 0.0});
        run.outputLines.push_back(
            ManualRunOutputLine{made.front().id, lots.front().warehouseId, std::nullopt, std::nullopt, 1.0, 1.0, 0.0, 100.0, 0.0});
        ManualProductionService(db, opened.tenantId, std::nullopt).post(run);
    }

    // A formula making another product of a little of the first lot's, and one automatic run of
    // it through the services, so the automatic register has a row and its form a formula.
    void addAutoRun()
    {
        OpenedBusiness opened = openGeneratedBusiness(path, businessPassword, true);
        AppDatabase& db = *opened.db;
        const auto lots = db.inventoryLots().select(
            Query{.where = QStringLiteral("tenant_id = ? AND qty_remaining > 2"), .args = {opened.tenantId}, .orderBy = QStringLiteral("rowid"), .limit = 1});
        if (lots.empty())
            return;
        const auto made = db.products().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0 AND id <> ?"),
                                                     .args = {opened.tenantId, lots.front().productId},
                                                     .orderBy = QStringLiteral("rowid"),
                                                     .limit = 1});
        if (made.empty())
            return;
        FormulaEntry formula;
        formula.name = made.front().nameEn; // a name the business already shows
        formula.primaryProductId = made.front().id;
        formula.primaryQty = 1;
        formula.rawItems = {FormulaRawItemEntry{lots.front().productId, 1, 0, std::nullopt, 0}};
        const QString relationId = ProductionFormulaService(db, opened.tenantId).saveFormula(formula);
        AutoRunRequest run;
        run.relationId = relationId;
        run.productionNumber = QStringLiteral("APRD-00001");
        run.primary = AutoRunOutputLine{made.front().id, lots.front().warehouseId, std::nullopt, 0, 1, 0, 0};
        run.rawLines = {AutoRunRawLine{lots.front().productId, lots.front().warehouseId, std::nullopt, 0, 1, 0, lots.front().unitCost}};
        AutoProductionService(db, opened.tenantId, std::nullopt).post(run);
    }

    // A category with two assets and a draft of each voucher kind, so each voucher tab is looked
    // at with a row: the acquisition of both, a month's depreciation of the desk, the sale of the
    // counter.
    void addFixedAssets()
    {
        OpenedBusiness opened = openGeneratedBusiness(path, businessPassword, true);
        AppDatabase& db = *opened.db;
        const auto cash = db.coaAccounts().select(Query{.where = QStringLiteral("\"account_code\" = '1000'"), .limit = 1});
        if (cash.empty())
            return;
        FixedAssetService register_(db, opened.tenantId);
        AssetCategoryInput category;
        category.code = QStringLiteral("FURN");
        category.nameEn = QStringLiteral("Furniture");
        category.depreciationMethod = QStringLiteral("straight_line");
        category.usefulLifeMonths = 60;
        const QString categoryId = register_.createCategory(category);
        const QDateTime bought = QDateTime::currentDateTime().addMonths(-3);
        std::vector<FixedAsset> assets;
        for (const auto& [name, cost] : {std::pair{QStringLiteral("Office desk"), 25000.0}, std::pair{QStringLiteral("Shop counter"), 12000.0}}) {
            FixedAssetInput asset;
            asset.name = name;
            asset.categoryId = categoryId;
            asset.acquisitionDate = bought;
            asset.putToUseDate = bought;
            asset.originalCost = cost;
            asset.depreciationMethod = QStringLiteral("straight_line");
            asset.usefulLifeMonths = 60;
            const QString id = register_.registerAsset(asset);
            assets.push_back(*db.fixedAssets().selectOne(Query{.where = QStringLiteral("\"id\" = ?"), .args = {id}}));
        }
        AssetVoucherService vouchers(db, opened.tenantId);
        AssetVoucherInput acquisition;
        acquisition.counterAccountId = cash.front().id;
        acquisition.voucherDate = bought;
        acquisition.lines = {{25000.0, assets[0].id, std::nullopt}, {12000.0, assets[1].id, std::nullopt}};
        // Posted: the ledgers the audit walks then hold the vouchers' journal rows.
        acquisition.post = true;
        vouchers.saveAcquisition(acquisition);
        const QDate month(bought.date().year(), bought.date().month(), 1);
        DepreciationScheduleRow due;
        due.asset = assets[0];
        due.amount = 416.67;
        due.months = 1;
        due.periodFrom = QDateTime(month, QTime(0, 0));
        due.periodTo = QDateTime(month.addMonths(1).addDays(-1), QTime(0, 0));
        vouchers.saveDepreciation(due.periodTo, {due}, QString(), due.periodFrom, due.periodTo, true);
        AssetVoucherInput disposal;
        disposal.counterAccountId = cash.front().id;
        disposal.voucherDate = QDateTime::currentDateTime();
        disposal.lines = {{9000.0, assets[1].id, QStringLiteral("sale")}};
        vouchers.saveDisposal(disposal);
        // A repair posted and an upgrade kept as a draft, so the maintenance tab shows both kinds.
        AssetMaintenanceService maintenance(db, opened.tenantId);
        maintenance.save({.assetId = assets[0].id,
                          .maintenanceDate = bought.addDays(10),
                          .maintenanceType = QStringLiteral("repair"),
                          .cost = 350.0,
                          .counterAccountId = cash.front().id,
                          .post = true});
        maintenance.save({.assetId = assets[0].id,
                          .maintenanceDate = bought.addDays(20),
                          .maintenanceType = QStringLiteral("upgrade"),
                          .cost = 1200.0,
                          .nextDueDate = bought.addMonths(12),
                          .capitalize = true,
                          .counterAccountId = cash.front().id});
    }

    // Last month's payslips of the staff, so the payroll tab lists rows and a payslip page opens.
    void addPayslips()
    {
        OpenedBusiness opened = openGeneratedBusiness(path, businessPassword, true);
        AppDatabase& db = *opened.db;
        const QDate last = QDate::currentDate().addMonths(-1);
        const auto period = payrollPeriod(QStringLiteral("gregorian"), last.year(), last.month());
        const auto staff = db.employees().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {opened.tenantId}});
        if (period && !staff.empty())
            PayrollService(db, opened.tenantId, std::nullopt).generate(staff, *period);
    }

    QTemporaryDir m_dir;
};

GeneratedBusiness& business()
{
    static GeneratedBusiness made;
    return made;
}

QString plainText(const QString& text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

bool shownIn(const QWidget* widget, const QWidget* window)
{
    return widget->isVisibleTo(window) && widget->isVisible();
}

// Controls Qt makes inside its own widgets (the line edit's clear button, a spin box's arrows).
bool partOfQtControl(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    return widget->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QLineEdit*>(parent)
        || (parent && parent->inherits("QAbstractSpinBox")) || (parent && parent->inherits("QScrollBar"))
        || qobject_cast<const QTabBar*>(parent);
}

QString describe(const QWidget* widget)
{
    const QString name = widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className()) + (name.isEmpty() ? QString() : u'#' + name);
}

double luminance(QRgb colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a button draws, read from its picture: a label that does not stand out from the
// button's own background, and an icon drawn far from its label. Only the band through the
// middle is read, where rounded corners do not reach.
// The window's picture, drawn once for all its buttons: a grab lays out the whole window first,
// so one grab a button cost the audit most of its time.
class WindowPicture {
public:
    explicit WindowPicture(QWidget* window) : m_window(window) {}
    QImage of(QWidget* part)
    {
        if (m_whole.isNull())
            m_whole = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = m_whole.devicePixelRatio();
        const QRect area(part->mapTo(m_window, QPoint(0, 0)), part->size());
        QImage picture = m_whole.copy(QRect((area.topLeft() * ratio), (area.size() * ratio)));
        picture.setDevicePixelRatio(ratio);
        return picture;
    }

private:
    QWidget* m_window;
    QImage m_whole;
};

QStringList buttonDrawingProblems(QAbstractButton* button, WindowPicture& windowPicture)
{
    QStringList problems;
    // As it shows in the window, over what lies behind it; a button scrolled partly out of
    // sight is left for when it is in sight.
    if (button->text().trimmed().isEmpty() || button->width() < 12 || button->height() < 12
        || button->visibleRegion().boundingRect() != button->rect())
        return problems;
    const QImage picture = windowPicture.of(button);
    const int scale = std::max(1, qRound(picture.devicePixelRatio()));
    const int left = 3 * scale;
    const int right = picture.width() - 3 * scale;
    const int middle = picture.height() / 2;
    const int top = std::max(0, middle - picture.height() / 4);
    const int bottom = std::min(picture.height(), middle + picture.height() / 4 + 1);
    if (right <= left || bottom <= top)
        return problems;
    // The window's picture is RGB32: its rows are read directly, not pixel by checked pixel.
    const auto pixel = [&picture](int x, int y) { return reinterpret_cast<const QRgb*>(picture.constScanLine(y))[x]; };
    // The background is the colour most of the band holds (the lowest of equals).
    std::vector<QRgb> band;
    band.reserve(size_t(right - left) * size_t(bottom - top));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            band.push_back(pixel(x, y));
    std::sort(band.begin(), band.end());
    QRgb background = 0;
    size_t most = 0;
    for (size_t i = 0; i < band.size();) {
        size_t j = i;
        while (j < band.size() && band[j] == band[i])
            ++j;
        if (j - i > most) {
            most = j - i;
            background = band[i];
        }
        i = j;
    }
    double strongest = 1.0;
    std::vector<int> marked;
    // A button's picture holds few colours, mostly in runs: each one's contrast is worked out once.
    QHash<QRgb, double> contrasts;
    QRgb last = background;
    double lastContrast = 1.0;
    for (int x = left; x < right; ++x) {
        bool ink = false;
        for (int y = top; y < bottom; ++y) {
            const QRgb colour = pixel(x, y);
            if (colour != last) {
                auto known = contrasts.constFind(colour);
                if (known == contrasts.cend())
                    known = contrasts.insert(colour, contrast(colour, background));
                last = colour;
                lastContrast = known.value();
            }
            strongest = std::max(strongest, lastContrast);
            ink = ink || lastContrast > 1.3;
        }
        if (ink)
            marked.push_back(x);
    }
    if (strongest < 1.6)
        problems << QStringLiteral("%1 draws its label \"%2\" in the colour of its own background")
                        .arg(describe(button), button->text());
    const auto* push = qobject_cast<QPushButton*>(button);
    if (push && !push->icon().isNull() && !push->menu() && marked.size() > 1) {
        int gap = 0;
        for (size_t i = 1; i < marked.size(); ++i)
            gap = std::max(gap, marked[i] - marked[i - 1] - 1);
        if (gap > 24 * scale)
            problems << QStringLiteral("%1 draws its icon %2 px away from its label \"%3\"")
                            .arg(describe(button))
                            .arg(gap / scale)
                            .arg(button->text());
    }
    return problems;
}

QStringList buttonDrawingProblems(QAbstractButton* button, QWidget* window)
{
    WindowPicture picture(window);
    return buttonDrawingProblems(button, picture);
}

// The widgets the window shows, in the order findChildren gives them: a hidden widget's branch
// is only looked through for a window of its own (a dialog, a popup), which shows whatever its
// parent does. The pages a hub keeps behind its current tab make up most of a window.
QList<QWidget*> shownWidgets(QWidget* window)
{
    QList<QWidget*> found;
    const std::function<void(QObject*, bool)> walk = [&](QObject* parent, bool shownBranch) {
        for (QObject* child : parent->children()) {
            if (!child->isWidgetType())
                continue;
            auto* widget = static_cast<QWidget*>(child);
            const bool shown = widget->isWindow() ? widget->isVisible() : shownBranch && widget->isVisibleTo(window);
            if (shown)
                found.append(widget);
            walk(widget, shown);
        }
    };
    walk(window, true);
    return found;
}

template <typename Kind>
QList<Kind*> ofKind(const QList<QWidget*>& widgets)
{
    QList<Kind*> found;
    for (QWidget* widget : widgets)
        if (auto* match = qobject_cast<Kind*>(widget))
            found.append(match);
    return found;
}

// What is wrong with the window as it stands: its width, unlabeled buttons, characters its
// fonts cannot draw and, when latinWords is set, English words outside the allowed ones.
QStringList auditWindow(QWidget* window, bool latinWords, const QSet<QString>& typedWords)
{
    QStringList problems;
    const auto problem = [&](const QString& what) { problems << what; };
    if (window->minimumSizeHint().width() > 1366 || window->minimumWidth() > 1366 || window->width() > 1366)
        problem(QStringLiteral("the window is held %1 px wide (at least %2)")
                    .arg(window->width())
                    .arg(std::max(window->minimumSizeHint().width(), window->minimumWidth())));

    QStringList shownTexts;
    const auto checkGlyphs = [&](const QWidget* widget, const QString& text) {
        const QFontMetrics metrics(widget->font());
        for (const char32_t cp : text.toUcs4()) {
            const QChar::Category category = QChar::category(cp);
            if (QChar::isSpace(cp) || category == QChar::Other_Format || category == QChar::Other_Control)
                continue;
            if (!metrics.inFontUcs4(cp))
                problem(QStringLiteral("%1 draws U+%2 its font lacks in \"%3\"")
                            .arg(describe(widget), QString::number(uint(cp), 16).toUpper(), text));
        }
    };
    WindowPicture picture(window);
    const QList<QWidget*> shown = shownWidgets(window);
    for (QAbstractButton* button : ofKind<QAbstractButton>(shown)) {
        if (!shownIn(button, window) || partOfQtControl(button))
            continue;
        const QString text = button->text().trimmed();
        if (text.isEmpty() && button->toolTip().trimmed().isEmpty() && button->accessibleName().trimmed().isEmpty())
            problem(QStringLiteral("%1 has no text, tooltip or accessible name").arg(describe(button)));
        problems << buttonDrawingProblems(button, picture);
        // A push button (a toggle of a pair too) shows its whole label: wider text is cut at its edges.
        if (auto* push = qobject_cast<QPushButton*>(button); push && !text.isEmpty() && !Qt::mightBeRichText(text)) {
            // The room inside its frame and padding, as its style draws it.
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            option.icon = push->icon();
            option.iconSize = push->iconSize();
            const int room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push).width()
                - (push->icon().isNull() ? 0 : push->iconSize().width() + 4);
            const int needs = push->fontMetrics().horizontalAdvance(QString(text).remove(u'&'));
            if (needs > room)
                problem(QStringLiteral("%1 cuts its label \"%2\": %3 px of text in %4 px")
                            .arg(describe(button), text)
                            .arg(needs)
                            .arg(room));
        }
        checkGlyphs(button, text);
        shownTexts << text;
    }
    // The translation editor shows the keys and the English texts it translates from: the
    // source, in English on purpose, whatever the interface language.
    static const QSet<QString> translationSource{QStringLiteral("translationKey"), QStringLiteral("translationReference"),
                                                 QStringLiteral("translationField")};
    for (QLabel* label : ofKind<QLabel>(shown)) {
        if (!shownIn(label, window))
            continue;
        const QString text = plainText(label->text());
        checkGlyphs(label, text);
        if (!translationSource.contains(label->objectName()))
            shownTexts << text;
    }
    for (QLineEdit* field : ofKind<QLineEdit>(shown)) {
        if (!shownIn(field, window) || qobject_cast<QComboBox*>(field->parentWidget()))
            continue;
        checkGlyphs(field, field->placeholderText());
        if (!translationSource.contains(field->objectName()))
            shownTexts << field->placeholderText();
    }
    for (QComboBox* box : ofKind<QComboBox>(shown)) {
        if (shownIn(box, window))
            shownTexts << box->currentText();
    }
    for (QTabBar* bar : ofKind<QTabBar>(shown)) {
        if (shownIn(bar, window))
            for (int i = 0; i < bar->count(); ++i)
                shownTexts << bar->tabText(i);
    }
    // Each cell of an entry grid's first line stands under its own heading, in either direction.
    for (EntryLineGrid* grid : ofKind<EntryLineGrid>(shown)) {
        if (!shownIn(grid, window) || !grid->header() || !grid->numberLabel(0))
            continue;
        const auto shownParts = [](QWidget* holder) {
            QList<QWidget*> parts;
            if (QLayout* layout = holder->layout())
                for (int i = 0; i < layout->count(); ++i)
                    if (QWidget* part = layout->itemAt(i)->widget(); part && !part->isHidden())
                        parts << part;
            return parts;
        };
        const QList<QWidget*> heads = shownParts(grid->header());
        const QList<QWidget*> cells = shownParts(grid->numberLabel(0)->parentWidget());
        for (qsizetype i = 0; i < std::min(heads.size(), cells.size()); ++i) {
            const QRect head(heads[i]->mapTo(grid, QPoint(0, 0)), heads[i]->size());
            const QRect cell(cells[i]->mapTo(grid, QPoint(0, 0)), cells[i]->size());
            if (std::abs(head.left() - cell.left()) > 2 || std::abs(head.right() - cell.right()) > 2) {
                const auto* label = qobject_cast<QLabel*>(heads[i]);
                problem(QStringLiteral("%1's line cell %2 spans %3 to %4 px, its heading \"%5\" %6 to %7 px")
                            .arg(describe(grid), describe(cells[i]))
                            .arg(cell.left())
                            .arg(cell.right())
                            .arg(label ? label->text() : describe(heads[i]))
                            .arg(head.left())
                            .arg(head.right()));
                break;
            }
        }
    }
    for (QAbstractItemView* view : ofKind<QAbstractItemView>(shown)) {
        if (!shownIn(view, window) || !view->model())
            continue;
        const QAbstractItemModel* model = view->model();
        // The rows the view shows: those under its root (a file list's folder, not the disk's top).
        const QModelIndex root = view->rootIndex();
        for (int column = 0; column < model->columnCount(root); ++column)
            shownTexts << model->headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < std::min(model->rowCount(root), 40); ++row)
            for (int column = 0; column < model->columnCount(root); ++column)
                shownTexts << model->index(row, column, root).data().toString();
    }
    if (!latinWords)
        return problems;
    // The digits rule (support/reader_digits.h).
    for (const QString& text : shownTexts)
        if (text.contains(persianDigitFigure()))
            problem(QStringLiteral("writes a figure of \"%1\" in Persian digits, which only a Solar Hijri date takes").arg(text.left(80)));
    // A run with a digit or an "@" is a number, a code or an address (INV-00012, FY26,
    // owner@shop.af): data in every language. The rest is split into words.
    static const QRegularExpression run(QStringLiteral("[A-Za-z0-9@._'’-]+"));
    static const QRegularExpression parts(QStringLiteral("[^A-Za-z]+"));
    static const QRegularExpression digitOrAt(QStringLiteral("[0-9@]"));
    QSet<QString> reported;
    for (const QString& text : shownTexts) {
        for (auto it = run.globalMatch(text); it.hasNext();) {
            const QString token = it.next().captured();
            if (token.contains(digitOrAt))
                continue;
            for (const QString& word : token.split(parts, Qt::SkipEmptyParts)) {
                if (word.size() < 2 || allowedLatinWords.contains(word) || typedWords.contains(word) || reported.contains(word))
                    continue;
                // The start of a typed word that an elided label cut short ("depot" shown as "de…").
                if (text.contains(word + QChar(0x2026))
                    && std::any_of(typedWords.begin(), typedWords.end(), [&](const QString& typed) { return typed.startsWith(word); }))
                    continue;
                reported.insert(word);
                problem(QStringLiteral("shows the English word \"%1\" in \"%2\"").arg(word, text.left(80)));
            }
        }
    }
    return problems;
}

class ScreenAuditTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        keepSyncOffline();
        // The print screens draw their pages with the shipped fonts.
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        // Each case on its own copy of the made business: a case that saves (a payslip corrected)
        // leaves the next one the business as it was made, whichever cases share the process.
        m_path = m_caseDir.filePath(QStringLiteral("business.db"));
        ASSERT_TRUE(QFile::copy(business().path, m_path));
        m_opened = openGeneratedBusiness(m_path, businessPassword, true);
        AppDatabase& db = *m_opened.db;
        AccountMeta meta;
        meta.id = QStringLiteral("audit");
        meta.name = QStringLiteral("Kabul Traders");
        meta.dbPath = m_path;
        ActiveAccount::set(std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {}), meta);
        dbProvider().invalidate();
        authStateProvider().invalidate();
        activeLanguagesProvider().invalidate();
        translationCache().loadAll(db);
        authStateProvider().get()->login(generatedAdminEmail, businessPassword);
        ASSERT_TRUE(processEventsUntil(
            [] {
                return authStateProvider().get()->state().isSignedIn()
                    && currentPermissions().phase() == PermissionState::Phase::ready;
            },
            30000))
            << "the generated administrator signs in";
        collectTypedWords(db);

        localePod().set(QString::fromLatin1(GetParam()));
        // As the program dresses its window: the theme's palette and sheet, and the whole
        // application in the language's direction (a widget's own direction is not enough for
        // how Qt aligns text beside an icon).
        applyTheme(*qApp, themeModePod().get());
        m_window = std::make_unique<MainWindow>();
        QObject::connect(&themeModePod(), &StateNode::changed, m_window.get(), [] { applyTheme(*qApp, themeModePod().get()); });
        followInterfaceLanguageDirection(m_window.get());
        WorkspaceApp::Hooks hooks;
        hooks.confirmExit = [](QWidget*) { return false; };
        hooks.closeApplication = [] {};
        m_workspace = new WorkspaceApp(hooks);
        m_window->setPage(m_workspace);
        m_window->resize(1366, 768);
        m_window->show();
        settle(400);
    }

    void TearDown() override
    {
        m_window.reset();
        authStateProvider().get()->logout();
        ActiveAccount::clear();
        dbProvider().invalidate();
        authStateProvider().invalidate();
        localePod().set(QStringLiteral("en"));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        qApp->setStyleSheet(QString());
        qApp->setPalette(QApplication::style()->standardPalette());
        QApplication::processEvents();
        // The database goes before the connection it runs on.
        m_opened.db.reset();
        m_opened.connection.reset();
    }

    static void settle(int ms) { processEventsFor(ms); }

    // The words the business's users typed: names of what they made.
    void collectTypedWords(AppDatabase& db)
    {
        static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
        const QStringList queries = {
            // The system's own accounts (the default cash account) are named by the system, not typed.
            QStringLiteral("SELECT name_en FROM products"),    QStringLiteral("SELECT name FROM accounts WHERE is_system = 0"),
            QStringLiteral("SELECT name_en FROM warehouses"),  QStringLiteral("SELECT name_en FROM units"),
            QStringLiteral("SELECT name FROM users"),          QStringLiteral("SELECT name_en FROM expense_types"),
            QStringLiteral("SELECT name FROM services"),
            // The depot's items and the units typed for them.
            QStringLiteral("SELECT name || ' ' || unit FROM depot_items"),
            QStringLiteral("SELECT setting_value FROM pos_settings WHERE setting_key IN ('business_name', 'address')"),
            // The reasons and notes typed on stock adjustments.
            QStringLiteral("SELECT coalesce(reason, '') || ' ' || coalesce(notes, '') FROM stock_adjustments"),
            // The documents filed, their categories and the names of their and the accounts' files.
            QStringLiteral("SELECT name || ' ' || coalesce(details, '') FROM documents"),
            QStringLiteral("SELECT name FROM document_categories"),
            QStringLiteral("SELECT file_name FROM document_files UNION SELECT file_name FROM account_attachments"),
            // The staff and the names of their departments, designations and shifts.
            QStringLiteral("SELECT name FROM employees UNION SELECT name FROM departments UNION SELECT name FROM designations "
                           "UNION SELECT name FROM shifts"),
            // The leave types typed with their descriptions, and the notes of leave and overtime.
            QStringLiteral("SELECT name || ' ' || coalesce(description, '') FROM leave_types UNION SELECT coalesce(note, '') "
                           "FROM leave_requests UNION SELECT coalesce(description, '') FROM overtime_entries"),
            // The documents' numbers: their prefixes are the business's own settings.
            QStringLiteral("SELECT invoice_number FROM sales_invoices UNION SELECT invoice_number FROM purchase_invoices"),
            // An adjustment's number ends the description of its journal entry, cut short in a narrow column.
            QStringLiteral("SELECT adjustment_no FROM stock_adjustments"),
            // The fixed assets' names and their categories' codes and names.
            QStringLiteral("SELECT name FROM fixed_assets UNION SELECT code || ' ' || name_en FROM fixed_asset_categories"),
            // The operating system a device reported when it signed in.
            QStringLiteral("SELECT coalesce(os, '') FROM login_activities"),
        };
        for (const QString& sql : queries) {
            for (const auto& row : db.customSelect(sql).rows) {
                const QString text = row.empty() ? QString() : row.front().toText();
                for (auto it = word.globalMatch(text); it.hasNext();)
                    m_typedWords.insert(it.next().captured());
            }
        }
        // The generator's readable record ids ("cust-00001"): the accounts list shows an id's
        // first letters as the account's short number.
        for (const auto& row : db.customSelect(QStringLiteral("SELECT id FROM accounts")).rows)
            m_typedWords.insert(row.front().toText().left(4).toUpper());
        // A journal number or reference code is the last eight hex digits of an id: now and then
        // they are all letters (ECEAFEDF), a code all the same.
        for (const auto& row : db.customSelect(QStringLiteral("SELECT upper(substr(replace(id, '-', ''), -8)) FROM journal_entries "
                                                              "UNION SELECT upper(substr(replace(reference_id, '-', ''), -8)) "
                                                              "FROM journal_entries WHERE reference_id IS NOT NULL"))
                                   .rows)
            m_typedWords.insert(row.front().toText());
    }

    // The id of a record a ":id" route shows, by the route's first segment.
    QString recordFor(const QString& path)
    {
        const QString first = path.section(u'/', 1, 1);
        QString sql;
        if (first == u"sales")
            sql = QStringLiteral("SELECT id FROM sales_invoices ORDER BY invoice_number LIMIT 1");
        else if (first == u"purchases")
            sql = QStringLiteral("SELECT id FROM purchase_invoices LIMIT 1");
        else if (first == u"customers")
            sql = QStringLiteral("SELECT id FROM accounts WHERE type = 'customer' LIMIT 1");
        else if (first == u"vendors")
            sql = QStringLiteral("SELECT id FROM accounts WHERE type IN ('vendor', 'supplier') LIMIT 1");
        else if (first == u"products")
            sql = QStringLiteral("SELECT id FROM products LIMIT 1");
        else if (first == u"settings")
            sql = QStringLiteral("SELECT code FROM languages WHERE code = 'fa'");
        if (!sql.isEmpty()) {
            const auto rows = m_opened.db->customSelect(sql).rows;
            if (!rows.empty() && !rows.front().empty())
                return rows.front().front().toText();
        }
        // A route nobody told this test about shows a record that does not exist: it must
        // still fit and speak the language.
        return QStringLiteral("no-such-record");
    }

    // Every location the route table leads to, with path parameters filled.
    QStringList locations()
    {
        QStringList out;
        const std::function<void(const QList<Route>&, const QString&)> walk = [&](const QList<Route>& routes,
                                                                                 const QString& prefix) {
            for (const Route& route : routes) {
                QString path = route.path.startsWith(u'/') ? route.path : prefix + u'/' + route.path;
                QStringList segments = path.split(u'/');
                for (QString& segment : segments)
                    if (segment.startsWith(u':'))
                        segment = recordFor(path);
                out << segments.join(u'/');
                walk(route.children, path);
            }
        };
        walk(workspaceRoutes(), QString());
        return out;
    }

    void audit(const QString& screen)
    {
        QStringList found = auditWindow(m_window.get(), QString::fromLatin1(GetParam()) != u"en", m_typedWords);
        if (AppShell* shell = m_workspace->shell()) {
            if (!shell->sidebar() || !shell->sidebar()->isVisible())
                found << QStringLiteral("the sidebar is not open");
            // The shell lets a page scroll rather than widen the window: the page must still fit.
            const QScrollArea* area = shell->pageArea();
            const int needs = area->widget()->minimumSizeHint().width();
            if (needs > area->viewport()->width())
                found << QStringLiteral("the page needs %1 px where the shell gives %2").arg(needs).arg(area->viewport()->width());
        }
        for (const QString& what : found)
            m_problems.append({screen, what});
        // For review by eye: KESTROVAN_AUDIT_SHOTS names a folder for a picture of each screen.
        const QString shots = qEnvironmentVariable("KESTROVAN_AUDIT_SHOTS");
        if (!shots.isEmpty()) {
            QString name = screen;
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
            QDir().mkpath(shots);
            m_window->grab().save(QDir(shots).filePath(QString::fromLatin1(GetParam()) + u'-' + name.left(80) + QStringLiteral(".png")));
        }
    }

    // The accounts list opens an account in its own place, with no route of its own: one account
    // of each type is opened from the list shown and looked at.
    void auditAccountPages(const QString& name)
    {
        AccountsLedgerScreen* list = nullptr;
        for (AccountsLedgerScreen* shown : m_window->findChildren<AccountsLedgerScreen*>())
            if (shown->isVisible())
                list = shown;
        if (!list || m_accountPagesSeen.contains(name))
            return;
        m_accountPagesSeen.insert(name);
        QSet<QString> types;
        for (const Account& account : m_opened.db->accounts().select(
                 Query{.where = QStringLiteral("\"is_deleted\" = 0 AND \"is_locked\" = 0"), .orderBy = QStringLiteral("\"id\"")})) {
            if (types.contains(account.type))
                continue;
            types.insert(account.type);
            const QPointer<AccountsLedgerScreen> alive(list);
            list->openAccount(account);
            settle(250);
            if (!alive || !list->accountPageShown()) {
                m_problems.append({name, QStringLiteral("the %1 account %2 did not open").arg(account.type, account.id)});
                return;
            }
            audit(name + QStringLiteral(" › account page (") + account.type + u')');
            QPushButton* back = list->accountPageShown()->findChild<QPushButton*>(QStringLiteral("backButton"));
            if (back)
                back->click();
            settle(150);
            if (!alive)
                return;
        }
    }

    // The manual production register opens its entry form in its own place: it is opened once
    // from the register shown and looked at.
    void auditProductionForm(const QString& name)
    {
        for (ManualProductionScreen* screen : m_window->findChildren<ManualProductionScreen*>()) {
            if (!screen->isVisible() || m_productionFormSeen)
                continue;
            m_productionFormSeen = true;
            const QPointer<ManualProductionScreen> alive(screen);
            screen->openNew();
            settle(250);
            if (!alive || !screen->form()) {
                m_problems.append({name, QStringLiteral("the manual production form did not open")});
                return;
            }
            audit(name + QStringLiteral(" › new production form"));
            screen->leaveForm();
            settle(150);
            return;
        }
    }

    // The payroll tab opens a payslip in its own place, with no route of its own: the first
    // row's page is opened from the tab shown and looked at.
    void auditPayslipPage(const QString& name)
    {
        for (PayrollTab* tab : m_window->findChildren<PayrollTab*>()) {
            if (!tab->isVisible() || m_payslipPageSeen)
                continue;
            if (tab->state().result().slice.rows.isEmpty())
                continue;
            m_payslipPageSeen = true;
            const QPointer<PayrollTab> alive(tab);
            tab->openPayslip(tab->state().result().slice.rows.front().payslip.id);
            settle(400);
            if (!alive || !tab->detailPage() || !tab->detailPage()->bodyShown()) {
                m_problems.append({name, QStringLiteral("the payslip page did not open")});
                return;
            }
            audit(name + QStringLiteral(" › payslip page"));
            tab->closePayslip();
            settle(150);
            return;
        }
    }

    // The automatic register's form, opened once with the first formula chosen and looked at.
    void auditAutoProductionForm(const QString& name)
    {
        for (AutomaticProductionScreen* screen : m_window->findChildren<AutomaticProductionScreen*>()) {
            if (!screen->isVisible() || m_autoFormSeen)
                continue;
            m_autoFormSeen = true;
            const QPointer<AutomaticProductionScreen> alive(screen);
            screen->openNew();
            settle(250);
            if (!alive || !screen->form()) {
                m_problems.append({name, QStringLiteral("the automatic production form did not open")});
                return;
            }
            if (screen->form()->formulaBox()->count() > 0)
                screen->form()->chooseFormula(screen->form()->formulaBox()->itemData(0).toString());
            settle(400);
            if (!alive)
                return;
            audit(name + QStringLiteral(" › new automatic production form"));
            screen->leaveForm();
            settle(150);
            return;
        }
    }

    void auditLocation(const QString& location)
    {
        m_workspace->router().go(location);
        settle(250);
        const QString shownAt = m_workspace->router().location();
        const QString name = shownAt == location ? location : location + QStringLiteral(" (shown as ") + shownAt + u')';
        audit(name);
        QWidget* page = m_workspace->currentPage();
        auditAccountPages(name);
        auditProductionForm(name);
        auditAutoProductionForm(name);
        if (page)
            auditTabsWithin(page, name, 0);
    }

    // The outermost visible widgets of a kind below root: none of them inside another hub below root.
    template <typename Kind>
    static QList<QPointer<Kind>> outermostShown(QWidget* root)
    {
        QList<QPointer<Kind>> found;
        QList<Kind*> candidates = root->findChildren<Kind*>();
        if (auto* self = qobject_cast<Kind*>(root))
            candidates.prepend(self);
        for (Kind* candidate : candidates) {
            if (!candidate->isVisible())
                continue;
            bool nested = false;
            for (QWidget* up = candidate->parentWidget(); up && up != root && !nested; up = up->parentWidget())
                nested = qobject_cast<TabHubShell*>(up) != nullptr;
            if (!nested)
                found.append(candidate);
        }
        return found;
    }

    // Every tab of every hub and report screen shown under root, and the hubs and report
    // screens within each hub tab in turn.
    void auditTabsWithin(QWidget* root, const QString& name, int depth)
    {
        // A hub page's report screens are walked with its tabs below; the first tab of a report
        // screen is what was audited already.
        const bool hubPage = depth == 0 && qobject_cast<TabHubShell*>(root);
        for (const QPointer<ReportScreenShell>& shell : hubPage ? QList<QPointer<ReportScreenShell>>() : outermostShown<ReportScreenShell>(root)) {
            for (int i = 1; shell && i < shell->tabCount(); ++i) {
                const QString label = shell->tabPill(i)->text();
                shell->setCurrentTab(i);
                settle(250);
                if (!shell)
                    break;
                audit(name + QStringLiteral(" › report tab ") + QString::number(i + 1) + QStringLiteral(" \"") + label + u'"');
            }
        }
        if (depth > 2)
            return;
        for (const QPointer<TabHubShell>& hub : outermostShown<TabHubShell>(root)) {
            if (depth > 0 && hub == root)
                continue;
            // Choosing a tab draws the strip anew: its buttons are read again each time.
            const int tabs = hub ? int(hub->tabButtons().size()) : 0;
            for (int i = 0; i < tabs; ++i) {
                if (!hub)
                    break;
                const QList<QToolButton*> buttons = hub->tabButtons();
                if (i >= buttons.size())
                    break;
                const QString label = buttons[i]->text();
                hub->select(i);
                settle(250);
                if (!hub)
                    break;
                const QString tabName = name + QStringLiteral(" › tab ") + QString::number(i + 1) + QStringLiteral(" \"") + label + u'"';
                audit(tabName);
                auditPayslipPage(tabName);
                auditTabsWithin(hub, tabName, depth + 1);
            }
        }
    }

    // A report screen reached by its route, each of its tabs picked in turn and looked at once
    // its table is shown.
    template <typename Screen>
    void auditReportTabs(const QString& route, int tabs)
    {
        m_workspace->router().go(route);
        settle(250);
        Screen* screen = nullptr;
        for (Screen* shown : m_window->findChildren<Screen*>())
            if (shown->isVisible())
                screen = shown;
        ASSERT_NE(screen, nullptr) << route.toStdString();
        ASSERT_EQ(screen->tabCount(), tabs);
        const QPointer<Screen> alive(screen);
        for (int tab = 0; tab < tabs && alive; ++tab) {
            const QString id = screen->state().tab(tab).id;
            screen->selectTab(id);
            processEventsUntil([&] { return !alive || alive->shownBody(tab) != QStringLiteral("progress"); }, 5000);
            ASSERT_TRUE(alive);
            EXPECT_EQ(screen->shownBody(tab), QStringLiteral("table")) << id.toStdString();
            audit(route + QStringLiteral(" › ") + id);
        }
    }

    void expectNoProblems() const
    {
        QStringList lines;
        for (const ScreenProblem& problem : m_problems)
            lines << problem.screen + QStringLiteral(": ") + problem.what;
        EXPECT_TRUE(m_problems.isEmpty()) << lines.join(u'\n').toStdString();
    }

    QTemporaryDir m_caseDir;
    QString m_path;
    OpenedBusiness m_opened;
    std::unique_ptr<MainWindow> m_window;
    WorkspaceApp* m_workspace = nullptr;
    QSet<QString> m_typedWords;
    QSet<QString> m_accountPagesSeen;
    bool m_productionFormSeen = false;
    bool m_payslipPageSeen = false;
    bool m_autoFormSeen = false;
    QList<ScreenProblem> m_problems;
};

TEST_P(ScreenAuditTest, EveryRegisteredScreenFitsTheLaptopAndSpeaksTheLanguage)
{
    const QStringList all = locations();
    ASSERT_GT(all.size(), 40) << "the route table is read whole";
    for (const QString& location : all)
        auditLocation(location);
    QStringList lines;
    for (const ScreenProblem& problem : m_problems)
        lines << problem.screen + QStringLiteral(": ") + problem.what;
    EXPECT_TRUE(m_problems.isEmpty()) << lines.size() << " problems in " << GetParam() << ":\n"
                                      << lines.join(u'\n').toStdString();
}

// The production reports, each of their four tabs picked in turn on the generated business,
// with the same checks as every screen.
// As a user goes: the sidebar's HR entry, the payroll tab, a payslip's row opened, its earnings
// and narration corrected and saved, then the payslip and the employee's ledger printed.
TEST_P(ScreenAuditTest, APayslipIsCorrectedAndPrintedFromTheSidebar)
{
    QAbstractButton* hr = nullptr;
    for (QAbstractButton* entry : m_window->findChildren<QAbstractButton*>(QStringLiteral("nav:/hr")))
        if (entry->isVisible())
            hr = entry;
    ASSERT_NE(hr, nullptr) << "the sidebar's HR entry";
    hr->click();
    settle(400);
    TabHubShell* hub = nullptr;
    for (TabHubShell* shown : m_window->findChildren<TabHubShell*>())
        if (shown->isVisible())
            hub = shown;
    ASSERT_NE(hub, nullptr);
    // Choosing a tab draws the strip anew: the index is found first.
    const QList<QToolButton*> tabs = hub->tabButtons();
    int payrollTab = -1;
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs[i]->text() == kv::t(QStringLiteral("hrPayroll")))
            payrollTab = i;
    ASSERT_GE(payrollTab, 0);
    hub->select(payrollTab);
    PayrollTab* tab = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        for (PayrollTab* shown : m_window->findChildren<PayrollTab*>())
            if (shown->isVisible() && shown->state().delivered() && !shown->state().result().slice.rows.isEmpty())
                tab = shown;
        return tab != nullptr;
    }));
    settle(200);
    QPushButton* open = nullptr;
    for (QPushButton* button : tab->findChildren<QPushButton*>(QStringLiteral("payrollOpen")))
        if (button->isVisible() && !open)
            open = button;
    ASSERT_NE(open, nullptr) << "the row's open action";
    open->click();
    ASSERT_TRUE(processEventsUntil([&] { return tab->detailPage() && tab->detailPage()->bodyShown(); }));
    PayrollDetailPage* page = tab->detailPage();
    const QString id = page->payslipId();

    page->earningsField()->setFocus();
    page->earningsField()->selectAll();
    QTest::keyClicks(page->earningsField(), QStringLiteral("30,000.50"));
    page->narrationField()->setFocus();
    QTest::keyClicks(page->narrationField(), QStringLiteral("Eid bonus"));
    EXPECT_TRUE(page->holdsUnsavedInput());
    EXPECT_TRUE(anyUnsavedInput()) << "closing the window would ask first";
    page->findChild<QPushButton*>(QStringLiteral("payrollDetailSave"))->click();
    ASSERT_TRUE(processEventsUntil([&] {
        const auto row = m_opened.db->payrollRecords().findByKey(id);
        return row && std::abs(row->earnings - 30000.5) < 0.001 && row->note == QStringLiteral("Eid bonus");
    }));
    ASSERT_TRUE(processEventsUntil([&] { return !page->holdsUnsavedInput(); }));

    // Each preview runs its own loop: its document is read and the preview closed from inside it.
    for (const char* button : {"payrollDetailPrintPayslip", "payrollDetailPrintLedger"}) {
        SCOPED_TRACE(button);
        QByteArray made;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* preview = qobject_cast<PrintPreviewDialog*>(top);
                    preview && preview->isVisible() && !preview->isLoading() && !preview->pdfBytes().isEmpty()) {
                    made = preview->pdfBytes();
                    preview->close();
                }
        });
        poll.start(50);
        page->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        ASSERT_TRUE(processEventsUntil([&] { return !made.isEmpty(); }, 30000));
        poll.stop();
        EXPECT_TRUE(made.startsWith("%PDF"));
        settle(200);
    }
}

TEST_P(ScreenAuditTest, EachProductionReportTabFitsTheLaptopAndSpeaksTheLanguage)
{
    ASSERT_NO_FATAL_FAILURE(auditReportTabs<ProductionReportsScreen>(QStringLiteral("/reports/production"), 4));
    expectNoProblems();
}

// The attendance reports, each of their five tabs picked in turn on the generated business.
TEST_P(ScreenAuditTest, EachAttendanceReportTabFitsTheLaptopAndSpeaksTheLanguage)
{
    ASSERT_NO_FATAL_FAILURE(auditReportTabs<HrAttendanceReportsScreen>(QStringLiteral("/reports/hr/attendance"), 5));
    expectNoProblems();
}

// The leave and the benefit reports, each of their tabs picked in turn on the generated business.
TEST_P(ScreenAuditTest, EachLeaveAndBenefitReportTabFitsTheLaptopAndSpeaksTheLanguage)
{
    ASSERT_NO_FATAL_FAILURE(auditReportTabs<HrLeaveReportsScreen>(QStringLiteral("/reports/hr/leave"), 3));
    ASSERT_NO_FATAL_FAILURE(auditReportTabs<HrBenefitReportsScreen>(QStringLiteral("/reports/hr/benefits"), 3));
    expectNoProblems();
}

// As a user goes: the sidebar's report centre, its asset valuation entry, which opens the asset
// reports on their first tab; then each of the six tabs on the business's assets and vouchers.
TEST_P(ScreenAuditTest, EachFixedAssetReportTabOpensFromTheReportCentreFitsAndSpeaksTheLanguage)
{
    QAbstractButton* reports = nullptr;
    for (QAbstractButton* entry : m_window->findChildren<QAbstractButton*>(QStringLiteral("nav:/reports")))
        if (entry->isVisible())
            reports = entry;
    ASSERT_NE(reports, nullptr) << "the sidebar's reports entry";
    reports->click();
    settle(400);
    QWidget* valuation = nullptr;
    processEventsUntil([&] {
        for (QWidget* row : m_window->findChildren<QWidget*>(QStringLiteral("reportsHubRow")))
            if (row->isVisible() && row->accessibleName() == kv::t(QStringLiteral("assetValuationReport")))
                valuation = row;
        return valuation != nullptr;
    });
    ASSERT_NE(valuation, nullptr) << "the report centre's asset valuation";
    QTest::mouseClick(valuation, Qt::LeftButton);
    FixedAssetReportsScreen* screen = nullptr;
    processEventsUntil([&] {
        for (FixedAssetReportsScreen* shown : m_window->findChildren<FixedAssetReportsScreen*>())
            if (shown->isVisible())
                screen = shown;
        return screen != nullptr;
    });
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->currentTab(), 0) << "every entry opens the first tab";
    ASSERT_NO_FATAL_FAILURE(auditReportTabs<FixedAssetReportsScreen>(QStringLiteral("/reports/fixed-assets"), 6));
    expectNoProblems();
}

// The employee and payroll reports, each tab picked in turn on the generated business.
TEST_P(ScreenAuditTest, EachEmployeeAndPayrollReportTabFitsTheLaptopAndSpeaksTheLanguage)
{
    ASSERT_NO_FATAL_FAILURE(auditReportTabs<HrEmployeeReportsScreen>(QStringLiteral("/reports/hr/employees"), 4));
    ASSERT_NO_FATAL_FAILURE(auditReportTabs<HrPayrollReportsScreen>(QStringLiteral("/reports/hr/payroll"), 3));
    expectNoProblems();
}

// The checks themselves find each kind of fault in a small window made to hold them.
TEST(ScreenAuditChecks, FindATooWideWindowAnUnlabeledButtonAMissingGlyphAndAnEnglishWord)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* wide = new QLabel(QStringLiteral("پیسې"), &window);
    wide->setMinimumWidth(1500);
    row->addWidget(wide);
    row->addWidget(new QPushButton(&window));
    // A private-use character of the last plane: no installed font draws it.
    const char32_t noGlyph = 0x10FFFD;
    row->addWidget(new QLabel(QString::fromUcs4(&noGlyph, 1), &window));
    row->addWidget(new QLabel(QStringLiteral("فاکتور Invoice INV-00012 owner@shop.af Kestrovan"), &window));
    // A toggle of a pair that its row squeezes below its label.
    auto* toggle = new QPushButton(QStringLiteral("خرید از فروشنده"), &window);
    toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    toggle->setMaximumWidth(30);
    row->addWidget(toggle);
    window.resize(1366, 768);
    window.show();
    QApplication::processEvents();

    const QStringList found = auditWindow(&window, true, {});
    const auto has = [&](const QString& part) {
        return std::any_of(found.begin(), found.end(), [&](const QString& line) { return line.contains(part); });
    };
    EXPECT_TRUE(has(QStringLiteral("px wide"))) << found.join(u'\n').toStdString();
    EXPECT_TRUE(has(QStringLiteral("QPushButton has no text")));
    EXPECT_TRUE(has(QStringLiteral("U+10FFFD")));
    EXPECT_TRUE(has(QStringLiteral("\"Invoice\"")));
    EXPECT_FALSE(has(QStringLiteral("\"INV\""))) << "a document number is data";
    EXPECT_FALSE(has(QStringLiteral("\"shop\""))) << "an address is data";
    EXPECT_FALSE(has(QStringLiteral("\"Kestrovan\"")));
    EXPECT_TRUE(has(QStringLiteral("cuts its label")));
    EXPECT_EQ(found.size(), 5) << found.join(u'\n').toStdString();
    EXPECT_EQ(auditWindow(&window, false, {}).size(), 4) << "English screens are not read for English words";
}

// The digits rule: a Solar Hijri date in Persian digits and every figure in Latin ones.
TEST(ScreenAuditChecks, FindAFigureInPersianDigitsButNotADateOrALatinFigure)
{
    struct Case {
        const char* text;
        bool fault;
    };
    const Case cases[] = {
        {"۱۴۰۲ / ۱۲ / ۱۵", false},  {"🕓 ۱۵ - حوت - ۱۴۰۲", false}, {"1,234.50 ؋ · ۱۴۰۲ / ۱۲ / ۱۵", false},
        {"حوت ۱۴۰۲", false},         {"۱٬۲۳۴٫۵۰ ؋", true},          {"۱۲.۵", true},
        {"INV-۰۰012", true},          {"١٢٣", true},                 {"05/03/2024 | ۱۴۰۲ / ۱۲ / ۱۵", false},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        row->addWidget(new QLabel(QString::fromUtf8(c.text), &window));
        window.resize(600, 200);
        window.show();
        QApplication::processEvents();
        const QStringList found = auditWindow(&window, true, {});
        const bool flagged = std::any_of(found.begin(), found.end(), [](const QString& line) { return line.contains(QStringLiteral("Persian digits")); });
        EXPECT_EQ(flagged, c.fault) << c.text << "\n" << found.join(u'\n').toStdString();
        EXPECT_FALSE(auditWindow(&window, false, {}).join(u' ').contains(QStringLiteral("Persian digits"))) << "English screens hold no Dari figures";
    }
}

// Buttons read from their picture, in a right-to-left application as the program runs in
// Dari: a wide button's icon apart from its label, and a label in its own background's colour.
TEST(ScreenAuditChecks, FindAButtonsIconApartFromItsLabelAndALabelThatCannotBeSeen)
{
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    struct Case {
        const char* name;
        const char* sheet;
        bool withIcon;
        const char* found; // null: nothing to find
    };
    const Case cases[] = {
        {"an icon without text-align", "background: #10B981; color: #0B1120;", true, "px away from its label"},
        {"an icon with its label centred", "background: #10B981; color: #0B1120; text-align: center;", true, nullptr},
        {"a label in the button's colour", "background: #10B981; color: #10B981;", false, "in the colour of its own background"},
        {"a label that stands out", "background: #0B1120; color: #F1F5F9;", false, nullptr},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("ایجاد بل"), &window);
        button->setMinimumHeight(44);
        if (c.withIcon)
            button->setIcon(button->style()->standardIcon(QStyle::SP_DialogSaveButton));
        button->setStyleSheet(QString::fromLatin1(c.sheet));
        column->addWidget(button);
        window.resize(1100, 80);
        window.show();
        QApplication::processEvents();
        const QStringList found = buttonDrawingProblems(button, &window);
        if (c.found) {
            ASSERT_EQ(found.size(), 1) << c.name << ": " << found.join(u'\n').toStdString();
            EXPECT_TRUE(found.front().contains(QString::fromLatin1(c.found))) << c.name << ": " << found.front().toStdString();
        } else {
            EXPECT_TRUE(found.isEmpty()) << c.name << ": " << found.join(u'\n').toStdString();
        }
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// A flat button is a link drawn on what lies behind it: whatever colour a screen gives its text
// (the sign-in card's "Use password instead" takes the accent), the theme's sheet must not fill
// it with a colour of its own, in either brightness.
TEST(ScreenAuditChecks, AFlatLinkNeverDrawsItsLabelOnItsOwnColour)
{
    struct Case {
        const char* name;
        const char* sheet;
    };
    const Case cases[] = {
        {"an accent link", "color: @accent; text-align: right;"},
        {"a bold accent link", "color: @accent; font-weight: bold;"},
        {"a link left to the theme", ""},
    };
    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        applyTheme(*qApp, mode);
        for (const Case& c : cases) {
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            auto* link = new QPushButton(QStringLiteral("Use password instead"), &window);
            link->setFlat(true);
            link->setStyleSheet(themedSheet(QString::fromLatin1(c.sheet)));
            column->addWidget(link);
            window.resize(400, 80);
            window.show();
            QApplication::processEvents();
            const QStringList found = buttonDrawingProblems(link, &window);
            EXPECT_TRUE(found.isEmpty()) << c.name << (mode == ThemeMode::Dark ? " (dark)" : " (light)") << ": "
                                         << found.join(u'\n').toStdString();
        }
    }
    qApp->setStyleSheet(QString());
    qApp->setPalette(QApplication::style()->standardPalette());
}

// The estimate editor as a user opens it from the estimates list, in each type and mode: it fits,
// no label (a toggle's too) is cut, no English word shows, and a purchase names its party a vendor.
TEST_P(ScreenAuditTest, TheEstimateEditorFitsInEachTypeAndMode)
{
    m_workspace->router().go(QStringLiteral("/estimates"));
    settle(300);
    const auto shownButton = [&](const char* name) -> QPushButton* {
        for (QPushButton* button : m_window->findChildren<QPushButton*>(QString::fromLatin1(name)))
            if (button->isVisible())
                return button;
        return nullptr;
    };
    QPushButton* add = shownButton("newEstimate");
    ASSERT_TRUE(add) << "the estimates list offers a new estimate";
    add->click();
    settle(400);
    ASSERT_TRUE(shownButton("saleTypeButton")) << "the editor opened";
    audit(QStringLiteral("new estimate"));
    for (const char* toggle : {"purchaseTypeButton", "partyModeButton", "saleTypeButton", "walkInModeButton"}) {
        QPushButton* button = shownButton(toggle);
        ASSERT_TRUE(button) << toggle;
        button->click();
        settle(250);
        audit(QStringLiteral("new estimate › ") + QString::fromLatin1(toggle));
        if (std::strcmp(toggle, "partyModeButton") == 0) {
            EXPECT_EQ(shownButton("partyModeButton")->text(), kv::t(QStringLiteral("vendor"))) << "a purchase estimate's party";
        }
    }
    QStringList lines;
    for (const ScreenProblem& problem : m_problems)
        lines << problem.screen + QStringLiteral(": ") + problem.what;
    EXPECT_TRUE(m_problems.isEmpty()) << lines.join(u'\n').toStdString();
}

// Qt's own dialogs as the program opens them, over its window: the file dialogs of a picture,
// a saved PDF and a folder, the print dialog and a question. Each fits the screen, shows each
// button's label whole and, outside English, no English word: Qt's words come from the
// catalogue and the file list writes sizes and dates in the reader's words and calendar.
TEST_P(ScreenAuditTest, QtsOwnDialogsFitAndSpeakTheLanguage)
{
    const QString language = QString::fromLatin1(GetParam());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder the user keeps pictures in, with a picture and a sub-folder of Dari names.
    const QString pictures = QDir(folder.path()).filePath(QStringLiteral("عکس‌ها"));
    ASSERT_TRUE(QDir().mkpath(QDir(pictures).filePath(QStringLiteral("دکان"))));
    {
        QFile picture(QDir(pictures).filePath(QStringLiteral("لوگو.png")));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(QByteArray(3000, 'x'));
    }
    InterfaceLanguageKeeper keeper(QDir(folder.path()).filePath(QStringLiteral("preferences.ini")));
    keeper.restore();
    ASSERT_EQ(keeper.speaksForQtDialogs(), language != u"en");
    // The dialogs' last folders live in this process's own settings: the other languages' runs,
    // at the same time, keep theirs, so no dialog opens in another run's folder.
    const QString sharedSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    const auto restoreSettings = qScopeGuard([&] { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sharedSettings); });
    QSettings settings;
    const QVariant keptImages = settings.value(QStringLiteral("file_dialogs/last_image_folder"));
    const QVariant keptDocuments = settings.value(QStringLiteral("file_dialogs/last_document_folder"));
    rememberPickedFolder(PickedKind::image, QDir(pictures).filePath(QStringLiteral("لوگو.png")), settings);
    rememberPickedFolder(PickedKind::document, QDir(pictures).filePath(QStringLiteral("لوگو.png")), settings);

    // The path the dialog names is the computer's own; a file's type is a code, as its name ends.
    QSet<QString> shownOwnWords = m_typedWords;
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]+"));
    for (const QString& path : {folder.path(), QDir::homePath(), QDir::rootPath()})
        for (auto it = latin.globalMatch(path); it.hasNext();)
            shownOwnWords.insert(it.next().captured());
    for (const char* code : {"PDF", "pdf", "jpg", "jpeg", "png", "webp"})
        shownOwnWords.insert(QString::fromLatin1(code));

    struct Case {
        const char* name;
        std::function<void()> open;
    };
    QWidget* over = m_window.get();
    const Case cases[] = {
        {"a picture to open", [&] { pickFileToOpen(over, kv::t(QStringLiteral("images")), imageFileFilter({QStringLiteral("jpg"), QStringLiteral("png")}), PickedKind::image); }},
        {"a PDF to save", [&] { pickFileToSave(over, kv::t(QStringLiteral("saveAsPdf")), QStringLiteral("INV-00001.pdf"), QStringLiteral("PDF (*.pdf)"), PickedKind::document); }},
        {"a folder", [&] { pickFolder(over, kv::t(QStringLiteral("storageLocation")), PickedKind::document); }},
        {"the print dialog", [&] {
             SystemRollPrintDialog dialog(over);
             dialog.print(QStringLiteral("INV-00001"), PageFormat{.width = 595, .height = 842}, false, [](const PageFormat&) -> pdf::Document { throw std::logic_error("the dialog is cancelled, nothing is laid out"); });
         }},
        {"a question", [&] { QMessageBox::question(over, kv::t(QStringLiteral("delete")), kv::t(QStringLiteral("deleteInvoice"))); }},
    };
    QStringList problems;
    const QStringList ownWords = {kv::t(QStringLiteral("cancel")), kv::t(QStringLiteral("yes")), kv::t(QStringLiteral("no")),
                                  kv::t(QStringLiteral("print"))};
    int sameWords = 0;
    for (const Case& c : cases) {
        bool seen = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || seen)
                return;
            seen = true;
            probe.stop();
            QApplication::processEvents();
            QTest::qWait(400); // the file list is read on a thread of Qt's
            for (const QString& found : auditWindow(dialog, language != u"en", shownOwnWords))
                problems << QString::fromLatin1(c.name) + QStringLiteral(": ") + found;
            if (dialog->frameGeometry().width() > 1366 || dialog->frameGeometry().height() > 768)
                problems << QString::fromLatin1(c.name) + QStringLiteral(": the dialog is %1 x %2 px").arg(dialog->width()).arg(dialog->height());
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (!button->isVisible() || button->text().isEmpty())
                    continue;
                // The words of the program's own buttons, not another catalogue's.
                if (language != u"en" && ownWords.contains(button->text().remove(u'&')))
                    ++sameWords;
                const int needs = button->fontMetrics().horizontalAdvance(button->text().remove(u'&'));
                if (needs > button->contentsRect().width() - 4)
                    problems << QString::fromLatin1(c.name) + QStringLiteral(": the label \"%1\" needs %2 px of a %3 px button")
                                                                  .arg(button->text())
                                                                  .arg(needs)
                                                                  .arg(button->contentsRect().width());
            }
            const QString shots = qEnvironmentVariable("KESTROVAN_AUDIT_SHOTS");
            if (!shots.isEmpty()) {
                QDir().mkpath(shots);
                QString name = QString::fromLatin1(c.name);
                dialog->grab().save(QDir(shots).filePath(language + QStringLiteral("-qt-dialog-") + name.replace(u' ', u'_') + QStringLiteral(".png")));
            }
            if (auto* box = qobject_cast<QDialog*>(dialog))
                box->reject();
            else
                dialog->close();
        });
        probe.start(50);
        c.open();
        EXPECT_TRUE(seen) << c.name << " opened no dialog";
        if (language != u"en") {
            EXPECT_GT(sameWords, 0) << c.name << ": no button says the program's own cancel, yes, no or print";
        }
        sameWords = 0;
    }
    settings.setValue(QStringLiteral("file_dialogs/last_image_folder"), keptImages);
    settings.setValue(QStringLiteral("file_dialogs/last_document_folder"), keptDocuments);
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems in " << GetParam() << ":\n" << problems.join(u'\n').toStdString();
}

// Every register's search, typed into one key at a time while the list reads again after each
// key: the box keeps its focus and every key, and the list finds the invoice.
TEST_P(ScreenAuditTest, EveryRegistersSearchKeepsEachKeyOfAnInvoiceNumberAndFindsIt)
{
    QStringList numbers;
    for (const QString& sql : {QStringLiteral("SELECT invoice_number FROM sales_invoices"),
                               QStringLiteral("SELECT invoice_number FROM purchase_invoices")})
        for (const auto& row : m_opened.db->customSelect(sql).rows)
            numbers << printableInvoiceNumber(row.front().toText()); // as the lists show them
    const auto shownNumber = [&](QWidget* screen) -> QString {
        for (QLabel* label : screen->findChildren<QLabel*>()) {
            const auto* elided = qobject_cast<ElidedLabel*>(label);
            const QString text = elided ? elided->fullText() : label->text();
            if (label->isVisible() && numbers.contains(text))
                return text;
        }
        return {};
    };
    QSet<QString> searched;
    for (const QString& location : locations()) {
        m_workspace->router().go(location);
        settle(120);
        for (InvoiceRegisterScreen* screen : m_window->findChildren<InvoiceRegisterScreen*>()) {
            const QString kind = QString::fromLatin1(screen->metaObject()->className());
            if (searched.contains(kind) || !screen->isVisible())
                continue;
            // The list reads its first page off the interface thread: its rows come a little later.
            const QPointer<InvoiceRegisterScreen> alive(screen);
            processEventsUntil([&] { return !alive || (alive->registerSearch()->isVisible() && !shownNumber(alive).isEmpty()); },
                               5000);
            if (!alive)
                continue;
            QLineEdit* search = screen->registerSearch();
            if (!search || !search->isVisible())
                continue;
            // An invoice the list shows now; typed whole, the list must show it still.
            const QString number = shownNumber(screen);
            ASSERT_FALSE(number.isEmpty()) << kind.toStdString() << " shows an invoice of the business";
            searched.insert(kind);
            // Activation arrives as an event: a toast shown on the way here may have taken it.
            m_window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 2000));
            search->setFocus();
            for (const QChar key : number) {
                QWidget* target = QApplication::focusWidget();
                ASSERT_TRUE(target) << "nothing holds the focus on " << kind.toStdString() << "; the active window is "
                                    << (QApplication::activeWindow()
                                            ? QApplication::activeWindow()->metaObject()->className()
                                            : "none");
                QTest::keyClicks(target, QString(key));
                settle(40);
            }
            // The filtered page is read off the interface thread too.
            processEventsUntil([&] { return !alive || shownNumber(alive) == number; }, 5000);
            ASSERT_TRUE(alive);
            EXPECT_EQ(search->text().toStdString(), number.toStdString()) << kind.toStdString();
            EXPECT_TRUE(search->hasFocus()) << kind.toStdString();
            EXPECT_EQ(search->cursorPosition(), number.size()) << kind.toStdString();
            EXPECT_EQ(shownNumber(screen), number) << kind.toStdString() << " lists the invoice typed";
        }
    }
    EXPECT_TRUE(searched.contains(QStringLiteral("SalesScreen"))) << "the sales register was searched";
    EXPECT_TRUE(searched.contains(QStringLiteral("PurchasesScreen"))) << "the purchases register was searched";
}

// A new theme draws the shown page anew; a page that holds typed input keeps it (and is drawn
// anew when next shown), and so does a page the user went to after the change, which already
// has its colours; the window's close then asks about the input.
TEST_P(ScreenAuditTest, ANewThemeRedrawsThePageButKeepsWhatWasTyped)
{
    struct Case {
        const char* name;
        bool typedBefore; // into the page shown at the change, before it
        bool goesOn;      // to the sale editor after the change, before the redraw comes
        bool redrawn;
    };
    const Case cases[] = {
        {"the page shown at the change, nothing typed", false, false, true},
        {"the page shown at the change, with input typed", true, false, false},
        {"a page built after the change", false, true, false},
    };
    const QString note = QStringLiteral("deliver on Friday");
    const auto notesOf = [&](const QPointer<QWidget>& page) -> QLineEdit* {
        for (QLineEdit* edit : m_window->findChildren<QLineEdit*>(QStringLiteral("saleNotes")))
            if (page && page->isAncestorOf(edit))
                return edit;
        return nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_workspace->router().go(QStringLiteral("/dashboard"));
        settle(150);
        if (!c.goesOn) {
            m_workspace->router().go(QStringLiteral("/sales/new"));
            settle(150);
        }
        if (c.typedBefore) {
            QLineEdit* notes = notesOf(m_workspace->currentPage());
            ASSERT_TRUE(notes);
            QTest::keyClicks(notes, note);
        }
        const ThemeMode before = themeModePod().get();
        themeModePod().set(before == ThemeMode::Light ? ThemeMode::Dark : ThemeMode::Light);
        if (c.goesOn)
            m_workspace->router().go(QStringLiteral("/sales/new"));
        const QPointer<QWidget> page = m_workspace->currentPage();
        QLineEdit* notes = notesOf(page);
        ASSERT_TRUE(notes);
        const QPointer<QLineEdit> typed = notes;
        if (c.goesOn)
            QTest::keyClicks(notes, note);
        const bool holdsInput = c.typedBefore || c.goesOn;
        EXPECT_EQ(anyUnsavedInput(), holdsInput) << "the typed note is unsaved input";
        settle(300);
        // A loaded machine can spend the whole wait building the new page, its old one still
        // waiting for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(page.isNull(), c.redrawn);
        if (holdsInput) {
            ASSERT_TRUE(typed);
            EXPECT_EQ(typed->text(), note);
        }
        // Left without saving: the next page is drawn in the theme of the moment.
        if (typed)
            typed->clear();
        themeModePod().set(before);
        settle(300);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenAuditTest, ::testing::Values("en", "ps", "fa"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The walk over every control: each registered screen, pressed control by control the way a
// user would, with every dialog it opens answered. It fails on a window wider than the screen;
// a crash or, in the sanitizer build, a memory fault ends the program and fails it too.

// KESTROVAN_WALK_SEED replays a walk (a failure names its seed); KESTROVAN_WALK_MS gives each
// screen more time, as the sanitizer build does by itself.
quint32 controlWalkSeed()
{
    bool ok = false;
    const uint seed = qEnvironmentVariable("KESTROVAN_WALK_SEED").toUInt(&ok);
    return ok ? seed : 127u;
}

int controlWalkMsPerScreen()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KESTROVAN_WALK_MS", &ok);
#if defined(__SANITIZE_ADDRESS__)
    const int fallback = 8000;
#else
    const int fallback = 1500;
#endif
    return ok && ms > 0 ? ms : fallback;
}

// Waits as the program does, in an event loop that sleeps until something is due: a wait that
// polls would spend the test run's processor time on nothing. Events posted before the wait
// (a redraw asked on a later turn) run in it, as they would in the program.
void controlWalkPause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Controls the walk leaves alone, each for its reason (object names).
const QSet<QString> controlWalkSkipped = {
    QStringLiteral("signOut"),  // ends the session the walk runs in
    QStringLiteral("logOutButton"), // the same, from the settings page's account card
    QStringLiteral("hostSave"), // would serve the business on this machine's network port
};

// Questions never answered "Yes" by the walk: what they start cannot be taken back within it.
const QStringList controlWalkNeverYes = {QStringLiteral("restoreConfirmTitle"), QStringLiteral("flashCloudTitle")};

// Texts typed into line edits, one chosen by the seed for each: digits, Latin and Dari letters,
// a negative fraction, quote and wildcard characters.
const QStringList controlWalkTexts = {QStringLiteral("12"), QStringLiteral("Ab"), QStringLiteral("کابل ۲"),
                                      QStringLiteral("-0.5"), QStringLiteral("%_'")};

// The step the walk was at, for a crash to name: the screen and the control, kept as plain bytes
// a signal handler may write.
char controlWalkStep[512] = "";

void reportControlWalkCrash(int signal)
{
    const char head[] = "\n[walk] crashed at: ";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, head, sizeof(head) - 1);
    written = write(STDERR_FILENO, controlWalkStep, strnlen(controlWalkStep, sizeof(controlWalkStep)));
    written = write(STDERR_FILENO, "\n", 1);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class ControlWalkTest : public ScreenAuditTest {
protected:
    enum class Act { click, tab, type, tap };
    struct Control {
        QPointer<QWidget> widget;
        QString key;
        Act act = Act::click;
        int tab = -1;
    };

    static QString controlKey(QWidget* widget, QWidget* root)
    {
        QStringList chain;
        for (QWidget* at = widget; at && at != root; at = at->parentWidget())
            chain.prepend(describe(at));
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text().isEmpty() ? button->toolTip() : button->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            text = edit->placeholderText();
        return chain.join(u'/') + u'|' + text;
    }

    static bool answersADialog(QWidget* widget)
    {
        if (!qobject_cast<QDialog*>(widget->window()))
            return false;
        if (auto* box = qobject_cast<QMessageBox*>(widget->window()))
            return box->buttons().contains(qobject_cast<QAbstractButton*>(widget));
        if (qobject_cast<QDialogButtonBox*>(widget->parentWidget()))
            return true;
        auto* button = qobject_cast<QAbstractButton*>(widget);
        return button && (safeChoice(button->text()) || yesChoice(button));
    }

    // The button that says yes to a question of the program's own (delete, confirm).
    static bool yesChoice(const QAbstractButton* button)
    {
        const QString shown = button->text().trimmed().remove(u'&');
        if (button->objectName() == u"confirm")
            return true;
        for (const char* key : {"yes", "delete", "ok"})
            if (shown.compare(kv::t(QString::fromLatin1(key)), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    static bool safeChoice(const QString& text)
    {
        const QString shown = text.trimmed().remove(u'&');
        for (const char* key : {"cancel", "no", "close"})
            if (shown.compare(kv::t(QString::fromLatin1(key)), Qt::CaseInsensitive) == 0
                || shown.compare(QString::fromLatin1(key), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    // What may be pressed inside root now. Identical controls of repeated rows are pressed for
    // the first two rows only.
    QList<Control> controlsIn(QWidget* root, bool inDialog)
    {
        QList<Control> out;
        QHash<QString, int> seen;
        const auto add = [&](QWidget* widget, Act act, int tab = -1) {
            QString key = controlKey(widget, root);
            if (tab >= 0)
                key += u'#' + QString::number(tab);
            const int nth = seen[key]++;
            if (nth >= 2)
                return;
            out.append({widget, key + u'@' + QString::number(nth), act, tab});
        };
        for (QWidget* widget : root->findChildren<QWidget*>()) {
            if (!widget->isVisible() || !widget->isEnabled() || widget->window() != root->window())
                continue;
            if (controlWalkSkipped.contains(widget->objectName()))
                continue;
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                if (partOfQtControl(button) && !qobject_cast<QTabBar*>(button->parentWidget()))
                    continue;
                if (qobject_cast<QTabBar*>(button->parentWidget()))
                    continue; // a tab's close button: the tabs are pressed through their bar
                if (inDialog && answersADialog(button))
                    continue; // the answer comes last
                add(button, Act::click);
            } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
                for (int i = 0; i < bar->count(); ++i)
                    if (bar->isTabEnabled(i) && bar->isTabVisible(i))
                        add(bar, Act::tab, i);
            } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                if (!edit->isReadOnly() && !qobject_cast<QComboBox*>(edit->parentWidget()) && !partOfQtControl(edit))
                    add(edit, Act::type);
            } else if (widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor
                       && !qobject_cast<QAbstractButton*>(widget->parentWidget())) {
                add(widget, Act::tap); // tiles, rows and chips drawn as frames
            }
        }
        // One order for a seed, whatever order the widgets were made in.
        const quint32 seed = controlWalkSeed();
        std::stable_sort(out.begin(), out.end(),
                         [seed](const Control& a, const Control& b) { return qHash(a.key, seed) < qHash(b.key, seed); });
        return out;
    }

    void act(const Control& control)
    {
        QWidget* widget = control.widget;
        if (!widget)
            return;
        const QByteArray step = (m_location + QStringLiteral(" › ") + control.key).toUtf8();
        qstrncpy(controlWalkStep, step.constData(), sizeof(controlWalkStep));
        switch (control.act) {
        case Act::click:
        case Act::tap: {
            // Press and release apart: a press may open a menu whose loop runs a render that
            // deletes the button before the release would reach it.
            const QPointer<QWidget> alive(widget);
            const QPoint centre = widget->rect().center();
            QTest::mousePress(widget, Qt::LeftButton, {}, centre);
            if (alive)
                QTest::mouseRelease(alive, Qt::LeftButton, {}, centre);
            break;
        }
        case Act::tab: {
            auto* bar = static_cast<QTabBar*>(widget);
            if (control.tab < bar->count())
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(control.tab).center());
            break;
        }
        case Act::type: {
            auto* edit = static_cast<QLineEdit*>(widget);
            edit->setFocus();
            const QString text = controlWalkTexts.at(qsizetype(qHash(control.key, controlWalkSeed()) % size_t(controlWalkTexts.size())));
            const QPointer<QLineEdit> alive(edit);
            // One key press a character, carrying its text, as a keyboard of any script sends it.
            for (const QChar key : text) {
                if (!alive)
                    break;
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
                QApplication::sendEvent(alive, &press);
                if (!alive)
                    break;
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(key));
                QApplication::sendEvent(alive, &release);
            }
            break;
        }
        }
        ++m_presses;
    }

    // Presses the first control of root, in the seed's order, not pressed yet; gives its key, or
    // nothing when every one was.
    std::optional<QString> pressNext(QWidget* root, bool inDialog, QSet<QString>& pressed)
    {
        const QList<Control> controls = controlsIn(root, inDialog);
        const auto next = std::find_if(controls.begin(), controls.end(), [&](const Control& c) { return !pressed.contains(c.key); });
        if (next == controls.end())
            return std::nullopt;
        const Control chosen = *next;
        pressed.insert(chosen.key);
        act(chosen);
        controlWalkPause(inDialog ? 20 : 30);
        return chosen.key;
    }

    void checkWidths(const QString& after)
    {
        if (m_window->width() > 1366 || m_window->minimumSizeHint().width() > 1366 || m_window->minimumWidth() > 1366)
            m_problems.append({m_location, QStringLiteral("after %1 the window is held %2 px wide").arg(after).arg(m_window->width())});
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != m_window.get() && top->isVisible() && top->width() > 1366)
                m_problems.append({m_location, QStringLiteral("after %1 %2 is %3 px wide").arg(after, describe(top)).arg(top->width())});
    }

    // The window the walk should answer next: a modal one first, else any other shown window
    // of the program that is not being answered already.
    QWidget* nextWindow() const
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !m_answering.contains(modal))
            return modal;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == m_window.get() || !top->isVisible() || m_answering.contains(top))
                continue;
            const Qt::WindowType type = top->windowType();
            if (qobject_cast<QDialog*>(top) || type == Qt::Window)
                return top;
        }
        return nullptr;
    }

    // Runs from a timer, also inside the loops of dialogs that wait for an answer: menus are
    // closed, a dialog's own controls are pressed (those of a dialog opened from a dialog are
    // not), and it is answered with its safe choice, or once a screen with "Yes".
    void answerWindows()
    {
        // The next look is asked for first: a timer does not fire again while its own handler runs,
        // and this one may wait inside a dialog's loop for a dialog it opened.
        if (m_walking)
            QTimer::singleShot(25, qApp, [this] { answerWindows(); });
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget* window = nextWindow();
        if (!window)
            return;
        const QPointer<QWidget> alive(window);
        m_answering.insert(window);
        ++m_dialogs;
        checkWidths(QStringLiteral("opening ") + describe(window));
        // Qt's own dialogs (files, printing) are only answered: their buttons reach the disk.
        const bool qtDialog = window->inherits("QFileDialog") || window->inherits("QPrintDialog")
            || window->inherits("QPageSetupDialog") || window->inherits("QPrintPreviewDialog") || window->inherits("QColorDialog")
            || window->inherits("QFontDialog");
        if (m_answering.size() == 1 && !qtDialog) {
            QSet<QString> pressed;
            QDeadlineTimer deadline(std::max(400, controlWalkMsPerScreen() / 3));
            while (alive && alive->isVisible() && !deadline.hasExpired())
                if (!pressNext(alive, true, pressed))
                    break;
        }
        if (alive && alive->isVisible())
            answer(alive);
        controlWalkPause(20);
        if (alive && alive->isVisible()) {
            // A window that does not take its answer is put away, so the walk goes on.
            alive->hide();
        }
        m_answering.remove(window);
    }

    void answer(QWidget* window)
    {
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            const bool neverYes = std::any_of(controlWalkNeverYes.begin(), controlWalkNeverYes.end(), [&](const QString& key) {
                return box->text().contains(kv::t(key)) || box->windowTitle().contains(kv::t(key));
            });
            QAbstractButton* yes = nullptr;
            QAbstractButton* safe = box->escapeButton();
            for (QAbstractButton* button : box->buttons()) {
                const QMessageBox::ButtonRole role = box->buttonRole(button);
                if (role == QMessageBox::YesRole || role == QMessageBox::AcceptRole || role == QMessageBox::DestructiveRole)
                    yes = yes ? yes : button;
                else if (!safe && (role == QMessageBox::RejectRole || role == QMessageBox::NoRole))
                    safe = button;
            }
            if (yes && !neverYes && !m_saidYes) {
                m_saidYes = true;
                ++m_yeses;
                yes->click();
                return;
            }
            if (safe) {
                safe->click();
                return;
            }
        }
        const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
        const auto shown = [](QAbstractButton* button) { return button->isVisible() && button->isEnabled(); };
        if (!m_saidYes) {
            const auto yes = std::find_if(buttons.begin(), buttons.end(), [&](QAbstractButton* b) { return shown(b) && yesChoice(b); });
            if (yes != buttons.end()) {
                m_saidYes = true;
                ++m_yeses;
                (*yes)->click();
                return;
            }
        }
        for (QAbstractButton* button : buttons)
            if (shown(button) && safeChoice(button->text())) {
                button->click();
                return;
            }
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }

    void walkLocation(const QString& location, const QVariant& extra = {})
    {
        m_location = location + (extra.isValid() ? QStringLiteral(" (") + extra.toString() + u')' : QString());
        m_saidYes = false;
        m_workspace->router().go(location, extra);
        controlWalkPause(150);
        QSet<QString> pressed;
        QDeadlineTimer deadline(controlWalkMsPerScreen());
        while (!deadline.hasExpired()) {
            const QPointer<QWidget> page = m_workspace->currentPage();
            if (!page)
                break;
            const std::optional<QString> key = pressNext(page, false, pressed);
            if (!key)
                break;
            checkWidths(key->section(u'|', 1));
            if (!authStateProvider().get()->state().isSignedIn()) {
                m_problems.append({location, QStringLiteral("%1 signed the user out").arg(*key)});
                return;
            }
            // A control that led elsewhere: back to the screen, where the walk goes on.
            if (!page || m_workspace->currentPage() != page || m_workspace->router().location() != location) {
                m_workspace->router().go(location, extra);
                controlWalkPause(100);
            }
        }
        if (deadline.hasExpired())
            ++m_screensCut;
        std::cout << "[walk] " << m_location.toStdString() << ": " << pressed.size() << " controls" << std::endl;
    }

    // The payslip page has no route: it is opened from the payroll tab's first row and its
    // controls pressed for a screen's time, as a located screen's are.
    void walkPayslipPage()
    {
        m_location = QStringLiteral("/hr › payslip page");
        m_saidYes = false;
        m_workspace->router().go(QStringLiteral("/hr"));
        controlWalkPause(150);
        TabHubShell* hub = nullptr;
        for (TabHubShell* shown : m_window->findChildren<TabHubShell*>())
            if (shown->isVisible())
                hub = shown;
        if (!hub) {
            std::cout << "[walk] " << m_location.toStdString() << ": the HR hub is not on view" << std::endl;
            return;
        }
        const QList<QToolButton*> tabs = hub->tabButtons();
        int payroll = -1;
        for (int i = 0; i < tabs.size(); ++i)
            if (tabs[i]->text() == kv::t(QStringLiteral("hrPayroll")))
                payroll = i;
        if (payroll < 0) {
            std::cout << "[walk] " << m_location.toStdString() << ": no payroll tab" << std::endl;
            return;
        }
        hub->select(payroll);
        QPointer<PayrollTab> tab;
        processEventsUntil([&] {
            for (PayrollTab* shown : m_window->findChildren<PayrollTab*>())
                if (shown->isVisible() && shown->state().delivered() && !shown->state().result().slice.rows.isEmpty())
                    tab = shown;
            return !tab.isNull();
        });
        // The walk's own presses on /hr (a filter, a delete) may have emptied the list; the screen
        // audit opens a payslip page on a list it has not touched.
        if (!tab) {
            std::cout << "[walk] " << m_location.toStdString() << ": the payroll tab listed no payslip" << std::endl;
            return;
        }
        tab->openPayslip(tab->state().result().slice.rows.front().payslip.id);
        processEventsUntil([&] { return tab && tab->detailPage() && tab->detailPage()->bodyShown(); });
        QSet<QString> pressed;
        QDeadlineTimer deadline(controlWalkMsPerScreen());
        while (!deadline.hasExpired() && tab && tab->detailPage()) {
            const QPointer<QWidget> page = tab->detailPage();
            const std::optional<QString> key = pressNext(page, false, pressed);
            if (!key)
                break;
            checkWidths(key->section(u'|', 1));
        }
        if (deadline.hasExpired())
            ++m_screensCut;
        std::cout << "[walk] " << m_location.toStdString() << ": " << pressed.size() << " controls" << std::endl;
    }

    QString m_location;
    bool m_walking = false;
    QSet<QWidget*> m_answering;
    bool m_saidYes = false;
    int m_presses = 0;
    int m_dialogs = 0;
    int m_yeses = 0;
    int m_screensCut = 0;
};

TEST_P(ControlWalkTest, EveryControlOfEveryScreenAndDialogIsPressedWithoutACrashOrATooWideWindow)
{
    const QStringList all = locations();
    ASSERT_GT(all.size(), 40) << "the route table is read whole";
#if defined(__GLIBC__)
    // Freed memory is filled, so a control used after its redraw deleted it fails at once in the
    // normal build too, not only under the sanitizer.
    mallopt(M_PERTURB, 0xA5);
#endif
    std::signal(SIGSEGV, reportControlWalkCrash);
    std::signal(SIGABRT, reportControlWalkCrash);
    // KESTROVAN_WALK_ONLY replays the walk of the screens whose location holds the text.
    const QString only = qEnvironmentVariable("KESTROVAN_WALK_ONLY");
    m_walking = true;
    answerWindows();
    for (const QString& location : all) {
        if (!only.isEmpty() && !location.contains(only))
            continue;
        walkLocation(location);
        if (location == u"/hr")
            walkPayslipPage();
        // The settings page opens on each of its top tabs too, each with a walk's time of its own.
        if (location == u"/settings")
            for (const SettingsPlace& tab : settingsTopTabs())
                walkLocation(location, tab.id);
    }
    m_walking = false;
    controlWalkPause(100);
    std::cout << "[walk] seed " << controlWalkSeed() << ", " << all.size() << " screens, " << m_presses << " presses, "
              << m_dialogs << " windows answered (" << m_yeses << " with yes), " << m_screensCut
              << " screens cut at " << controlWalkMsPerScreen() << " ms" << std::endl;
    // A walk that reached nothing would pass for the wrong reason.
    if (only.isEmpty()) {
        EXPECT_GT(m_presses, 5 * all.size());
        EXPECT_GT(m_dialogs, 20);
        EXPECT_GT(m_yeses, 0);
    }
    QStringList lines;
    for (const ScreenProblem& problem : m_problems)
        lines << problem.screen + QStringLiteral(": ") + problem.what;
    EXPECT_TRUE(m_problems.isEmpty()) << "seed " << controlWalkSeed() << ", " << lines.size() << " problems in " << GetParam()
                                      << ":\n"
                                      << lines.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ControlWalkTest, ::testing::Values("en", "fa"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace

// The preview of a stored file is checked like a screen: over each kind of file, on the laptop's
// window, in the three languages.
TEST(DocumentPreviewAudit, ThePreviewOfEachKindFitsTheLaptopAndSpeaksTheLanguage)
{
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    picture.save(&pngBuffer, "PNG");
    QByteArray pdf;
    {
        QBuffer pdfBuffer(&pdf);
        pdfBuffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdfBuffer);
        QPainter painter(&writer);
        painter.drawText(400, 400, QStringLiteral("۱۲۳"));
    }
    const QList<std::pair<QString, QByteArray>> files{
        {QStringLiteral("photo.png"), png},
        {QStringLiteral("scan.pdf"), pdf},
        {QStringLiteral("prices.csv"), QStringLiteral("جنس,تعداد\nبوره,12\n").toUtf8()},
        {QStringLiteral("book.xlsx"), QByteArrayLiteral("PK\x03\x04 damaged")},
        {QStringLiteral("letter.docx"), QByteArrayLiteral("not an archive")},
        {QStringLiteral("notes.txt"), QStringLiteral("یادداشت ۱").toUtf8()},
        {QStringLiteral("archive.zip"), QByteArrayLiteral("PK")},
        {QStringLiteral("blank.txt"), QByteArrayLiteral("   ")},
    };
    for (const char* language : {"en", "ps", "fa"}) {
        const QString code = QString::fromLatin1(language);
        if (code == u"en") {
            kv::setTranslateHook({});
            QApplication::setLayoutDirection(Qt::LeftToRight);
        } else {
            kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
            QApplication::setLayoutDirection(Qt::RightToLeft);
        }
        QWidget window;
        window.resize(1366, 768);
        window.show();
        for (const auto& [name, bytes] : files) {
            SCOPED_TRACE((code + u' ' + name).toStdString());
            DocumentPreviewDialog dialog(name, QString::fromLatin1(bytes.toBase64()), &window);
            dialog.show();
            ASSERT_TRUE(processEventsUntil([&] { return dialog.body()->shown() != DocumentPreviewBody::Shown::loading; }));
            QApplication::processEvents();
            EXPECT_LE(dialog.width(), 1366 - 48);
            // The file's own name, and the extensions the hint names, are no words to translate.
            const QSet<QString> typed{name.section(u'.', 0, 0), name.section(u'.', 1), QStringLiteral("doc"), QStringLiteral("xls")};
            const QStringList found = auditWindow(&dialog, code != u"en", typed);
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        }
    }
    kv::setTranslateHook({});
    QApplication::setLayoutDirection(Qt::LeftToRight);
}
