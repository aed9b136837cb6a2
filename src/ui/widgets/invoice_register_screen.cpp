#include "ui/widgets/invoice_register_screen.h"

#include "ui/state/register_list_state.h"

InvoiceRegisterScreen::InvoiceRegisterScreen(ChooseRange chooseRange, QWidget* parent)
    : QWidget(parent)
    , m_chooseRange(std::move(chooseRange))
{
}

void InvoiceRegisterScreen::chooseDateRange()
{
    if (!m_chooseRange)
        return;
    const std::optional<DateRangeResult> picked = m_chooseRange(this, listState().rangeFrom(), listState().rangeTo());
    if (!picked)
        return;
    setRange(picked->from, picked->to);
}

void InvoiceRegisterScreen::setRange(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    listState().setRange(from, to);
    readAgain();
}

void InvoiceRegisterScreen::toggleSort()
{
    listState().toggleSort();
    readAgain();
}

void InvoiceRegisterScreen::toggleColumn(const QString& column)
{
    listState().toggleColumn(column);
    render();
}

void InvoiceRegisterScreen::goToPage(int page)
{
    listState().setPage(page);
    readAgain();
}

void InvoiceRegisterScreen::openNew()
{
    listState().openNew();
    showForm();
}

void InvoiceRegisterScreen::closeForm()
{
    listState().closeForm();
    showForm();
}

void InvoiceRegisterScreen::chooseFiscalYear(const std::optional<FiscalYear>& year)
{
    listState().chooseFiscalYear(year);
    refresh();
}
