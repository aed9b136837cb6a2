#pragma once

#include "features/hr/generate_payroll_dialog.h"
#include "features/hr/hr_environment.h"
#include "features/hr/hr_list_tab.h"
#include "features/hr/payroll_detail_page.h"
#include "features/hr/payroll_pay_dialog.h"
#include "features/hr/payroll_tab_state.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/permission_guard.h"

#include <QColor>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class HrAvatar;
class ListPager;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The HR hub's payroll tab: the tenant's payslips, newest month first, filtered by status, month
// and employee name, 15 a page, as a table from breakpoint::toolbar of width and as cards below
// it. Generates a month through the generate dialog on the database worker, pays an unpaid
// payslip through the pay dialog, marks a paid one unpaid and deletes one. Runs in the scope of
// "hr.payroll": its rights decide the actions.
class PayrollTab : public HrListTab {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("hr.payroll");

    explicit PayrollTab(HrEnvironment env, QWidget* parent = nullptr);

    PayrollTabState& state() { return *m_state; }
    bool generating() const { return m_generating; }
    GeneratePayrollDialog* generateDialog() const { return m_dialog.data(); }

    void setSearch(const QString& text);
    void setStatusFilter(const QString& status);
    void setPeriodFilter(const QString& key);
    void setPage(int page);
    // Opens the generate dialog; the chosen month is generated off the interface thread.
    void openGenerate();
    void generate(const PayrollPeriod& period);
    // Opens the pay dialog for an unpaid payslip; its choice is paid on the database worker.
    void openPay(const PayrollListRow& row);
    PayrollPayDialog* payDialog() const { return m_payDialog.data(); }
    void markPaid(const QString& payslipId, const PayrollPayDialogState::Choice& choice);
    void markUnpaid(const PayrollRecord& payslip);
    void deletePayslip(const PayrollRecord& payslip);
    // The payslip's page over the list, with a back bar titled "payslip"; back shows the list.
    void openPayslip(const QString& payslipId);
    void closePayslip();
    PayrollDetailPage* detailPage() const { return m_detail.data(); }
    void reload() override;

protected:
    void render() override;
    // The payslip page's figures and narration typed and not saved.
    bool holdsTypedInput() const override { return m_detail && m_detail->holdsUnsavedInput(); }

private:
    // What a drawn page holds beyond its rows' own figures. While it stays the same, a new page
    // (the pager, a payment, a write elsewhere) fills the drawn rows again instead of building
    // them anew: each new widget is polished against the application's style sheet as it shows.
    // The header's own part of it (filters, count, generate) is drawn anew over rows kept. The
    // generate button's busy state is no part of it: it is set on the button in place when a
    // generation starts and ends, so neither draws the header anew.
    struct HeaderShape {
        bool canAdd = false;
        int count = 0;
        QString status;
        QString period;
        QStringList periods;
        bool operator==(const HeaderShape&) const = default;
    };
    // A page of fewer rows than those drawn (the last page, a narrower search) fills the first of
    // them and hides the others; the pager follows the page by itself.
    struct PageShape {
        bool wide = false;
        bool canEdit = false;
        bool canDelete = false;
        int rows = 0;
        QString language;
        bool rightToLeft = false;
        QRgb border = 0;
        QRgb surface = 0;
        HeaderShape header;
        bool sameRows(const PageShape& other) const
        {
            return wide == other.wide && canEdit == other.canEdit && canDelete == other.canDelete && language == other.language
                && rightToLeft == other.rightToLeft && border == other.border && surface == other.surface;
        }
    };
    // A drawn row's widgets, filled from row; the row's buttons act on the row it shows.
    struct RowSlot {
        // Every widget of the row (in the table) or its card, hidden while no row of the page is in it.
        QList<QWidget*> parts;
        bool shown = true;
        // The employee cell's box: its margins would hold a hidden row's height open.
        QHBoxLayout* cell = nullptr;
        PayrollListRow row;
        HrAvatar* avatar = nullptr;
        QLabel* name = nullptr;
        QLabel* place = nullptr;
        QList<QLabel*> values;
        QLabel* paid = nullptr;
        QLabel* unpaid = nullptr;
        QPushButton* pay = nullptr;
        QPushButton* unpay = nullptr;
    };
    PageShape pageShape() const;
    // The header's parts: title and count, the status and month filters, the generate button.
    ListFrameHeader headerParts(QWidget* page);
    // Fills the drawn rows with the page read last, and replaces the pager when it moved.
    void refillRows();
    // Shows or hides a row's widget; a batch of them hides the drawn rows while it runs.
    using ShowPart = std::function<void(QWidget*, bool)>;
    void fillSlot(RowSlot& slot, const PayrollListRow& row, const ShowPart& show) const;
    void placePager(const PageSlice<PayrollListRow>& slice);
    QWidget* buildTable(const PageSlice<PayrollListRow>& slice, QWidget* parent);
    QWidget* buildCards(const PageSlice<PayrollListRow>& slice, QWidget* parent);
    // A row's parts as layouts of its own widgets, no box of their own: each widget of a page is
    // polished when it shows, and a page holds fifteen rows.
    QHBoxLayout* rowActions(int slot, QWidget* parent);
    QHBoxLayout* statusChips(RowSlot& slot, QWidget* parent);
    QHBoxLayout* employeeCell(RowSlot& slot, QWidget* parent);
    QString periodText(const PayrollRecord& payslip) const;

    std::unique_ptr<PayrollTabState> m_state;
    bool m_generating = false;
    QPointer<QPushButton> m_generateButton;
    QPointer<GeneratePayrollDialog> m_dialog;
    QPointer<PayrollPayDialog> m_payDialog;
    QPointer<PayrollDetailPage> m_detail;
    // The drawn rows: the table or the cards, their slots, the column holding them and the pager.
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_rowsView;
    std::vector<RowSlot> m_slots;
    PageShape m_shape;
    QPointer<QVBoxLayout> m_rowsColumn;
    QPointer<ListPager> m_pager;
    int m_pagerPage = -1;
    int m_pagerPageCount = 0;
    int m_pagerTotal = 0;
};
