#pragma once

#include "ui/state/date_range_state.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class RegisterListState;
class TabHubShell;
struct FiscalYear;

// The screen of an invoice register (the sales and the purchases list): the actions behind the
// range, order, column, page, fiscal-year and editor controls, which each list follows by reading again or redrawing.
class InvoiceRegisterScreen : public QWidget {
    Q_OBJECT
public:
    using ChooseRange = std::function<std::optional<DateRangeResult>(QWidget* context, std::optional<QDateTime> from,
                                                                     std::optional<QDateTime> to)>;

    // The range dialog over the screen: a dismissed one changes nothing, its all-times choice
    // clears the range.
    // The search box's text; onlyOnChange lists read again only when the lowered text changed.
    void setSearch(const QString& text);
    // The list page's search box, which outlives every redraw of the list.
    QLineEdit* registerSearch() const { return searchBox(); }
    void setPartyFilter(const std::optional<QString>& id);
    void chooseDateRange();
    void setRange(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);
    void toggleSort();
    void toggleColumn(const QString& column);
    void goToPage(int page);
    void openNew();
    void closeForm();
    void chooseFiscalYear(const std::optional<FiscalYear>& year);
    // Reads what the list shows again, then the list.
    virtual void refresh() = 0;

signals:
    // The editor was closed or saved and the list shows again.
    void formLeft();

protected:
    InvoiceRegisterScreen(ChooseRange chooseRange, bool searchOnlyOnChange, QWidget* parent);

    virtual RegisterListState& listState() = 0;
    virtual QLineEdit* searchBox() const = 0;
    // A filter, the order or the page changed: the list is read again.
    virtual void readAgain() = 0;
    virtual void render() = 0;
    // The editor or the list, as the state's form mode says.
    virtual void showForm() = 0;
    // What the editor calls when it is closed, and after a save: the state takes the save, the
    // editor is let go once its own save has returned, then afterwards runs. Nothing once the
    // screen is gone.
    std::function<void()> editorClosed();
    std::function<void(const QString&)> editorSaved(std::function<void()> afterwards = {});

private:
    ChooseRange m_chooseRange;
    bool m_searchOnlyOnChange;
};

// A hub's new-invoice tab: once its editor is closed or saved, the hub marks and shows the list
// tab, and the new-invoice tab opens a fresh editor when it is chosen again.
void handOverWhenFormLeft(InvoiceRegisterScreen* screen, TabHubShell* hub, int formTab, int listTab);
