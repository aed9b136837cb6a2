#include "ui/widgets/invoice_register_screen.h"

#include "ui/state/register_list_state.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QLineEdit>
#include <QPointer>

InvoiceRegisterScreen::InvoiceRegisterScreen(ChooseRange chooseRange, bool searchOnlyOnChange, QWidget* parent)
    : QWidget(parent)
    , m_chooseRange(std::move(chooseRange))
    , m_searchOnlyOnChange(searchOnlyOnChange)
{
}

void InvoiceRegisterScreen::setSearch(const QString& text)
{
    QLineEdit* box = searchBox();
    if (box->text() != text)
        box->setText(text);
    if (m_searchOnlyOnChange && text.toLower() == listState().search())
        return;
    listState().setSearch(text);
    readAgain();
}

void InvoiceRegisterScreen::setPartyFilter(const std::optional<QString>& id)
{
    listState().setPartyFilter(id);
    readAgain();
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
    emit formLeft();
}

void InvoiceRegisterScreen::chooseFiscalYear(const std::optional<FiscalYear>& year)
{
    listState().chooseFiscalYear(year);
    refresh();
}

std::function<void()> InvoiceRegisterScreen::editorClosed()
{
    QPointer<InvoiceRegisterScreen> alive(this);
    return [this, alive] {
        if (alive)
            closeForm();
    };
}

std::function<void(const QString&)> InvoiceRegisterScreen::editorSaved(std::function<void()> afterwards)
{
    QPointer<InvoiceRegisterScreen> alive(this);
    return [this, alive, afterwards = std::move(afterwards)](const QString&) {
        if (!alive)
            return;
        listState().saved();
        showForm();
        if (afterwards)
            afterwards();
        if (alive)
            emit formLeft();
    };
}

void handOverWhenFormLeft(InvoiceRegisterScreen* screen, TabHubShell* hub, int formTab, int listTab)
{
    if (!screen || !hub)
        return;
    // Queued: the screen goes with the hand-over, after the handler that left the form returns.
    QObject::connect(
        screen, &InvoiceRegisterScreen::formLeft, hub,
        [hub, formTab, listTab] {
            hub->handOver(formTab, listTab);
            // The list reads again: it shows what was just saved.
            QWidget* shown = hub->currentBody();
            auto* list = qobject_cast<InvoiceRegisterScreen*>(shown);
            if (!list && shown)
                list = shown->findChild<InvoiceRegisterScreen*>();
            if (list)
                list->refresh();
        },
        Qt::QueuedConnection);
}
