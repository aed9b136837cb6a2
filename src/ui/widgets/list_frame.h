#pragma once

#include "base/page_slice.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ListPager;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class ResponsiveHeaderBar;

// The heading of a list on the frame: the title with its count, then, wrapping after it on a
// narrow window, the search, the chips, the screen's filters and its actions.
struct ListFrameHeader {
    QString name;       // the bar's object name
    QString title;
    QString titleName;  // the title label's object name
    std::optional<int> count;
    QString countName;  // the count chip's object name
    QColor countColour; // the count chip's colour; invalid: the register's green
    bool countMuted = false; // "(12)" in the muted colour instead of a chip
    QList<QWidget*> chips;
    QList<QWidget*> filters;
    QList<QWidget*> actions;
    bool search = true;
};

// The list frame's view, the shared part of every list screen: a stack of the list page and
// the form page. The list page's content is built afresh on every redraw with the search field
// carried over (its text, focus and cursor kept while the list reloads under the typing); it
// holds the header (title and count, search, chips and actions that wrap), the 15-row page
// with its ListPager, and an optional detail pane beside the rows on a wide window or in their
// place on a narrow one. The form page holds an editor under a bar with a back button and a
// title. The state is a ListFrameState and the pages come from a ListFrameReader.
class ListFrame {
public:
    // The narrowest and widest the search grows to; it takes the room its line leaves.
    static constexpr int kSearchMinWidth = 160;
    static constexpr int kSearchMaxWidth = 320;

    // Lays the stack into screen and makes the search field (with its clear button) on the list page.
    ListFrame(QWidget* screen, const QString& searchName, const QString& searchPlaceholder);

    QLineEdit* search() const { return m_search; }
    QWidget* listPage() const { return m_listPage; }
    QVBoxLayout* listLayout() const { return m_listLayout; }
    bool hasFormPage() const { return m_formPage != nullptr; }

    // Takes the last content out of the tree at once (a control of it may be running its
    // handler; it goes later) and answers the new content's layout (spacing 10, no margins).
    // The search field waits hidden on the list page until the content is placed.
    QVBoxLayout* beginContent(const QString& name);
    // For a screen that draws only on a later turn of the loop, never inside a handler of its
    // content: the last content is deleted at once instead, since taking a drawn page out of the
    // tree polishes each of its widgets again (about a fifth of a page's redraw). Inside a
    // dialog's own loop it still goes later.
    void setDeletesContentAtOnce(bool atOnce) { m_deleteAtOnce = atOnce; }
    // Places the content begun last; the search field shows again with its text, and with its
    // focus and cursor when it had them, so a list that reloads while the user types keeps
    // every key. A content that did not place the search leaves it hidden.
    void endContent();

    // The header over the list: the search goes in it (when the parts ask for it) and grows
    // over the room its line leaves instead of standing at a fixed width.
    ResponsiveHeaderBar* header(const ListFrameHeader& parts, QWidget* parent);
    // A new header in place of old in the placed content, the rest of the content kept (a list
    // whose rows are filled in place): the search moves over with its text, focus and cursor.
    ResponsiveHeaderBar* replaceHeader(QWidget* old, const ListFrameHeader& parts);
    // The rows and, when there is one, the detail pane: beside the rows detailWidth wide on a
    // wide window, in their place otherwise (then rows may be none). Added to layout with the stretch.
    static void placeBody(QVBoxLayout* layout, QWidget* rows, QWidget* detail, bool wide, int detailWidth, int spacing = 12);
    // The pager under a page of rows, none when the list fits on one page.
    template <typename T>
    static ListPager* pager(const PageSlice<T>& slice, std::function<void(int)> onPage, QWidget* parent)
    {
        return slice.needsPager() ? newPager(slice.page, slice.pageCount, slice.total, std::move(onPage), parent) : nullptr;
    }

    // Shows the list page and lets the form page go.
    void showList();
    // A new form page in place of the last one: the back bar with its title; answers the page's
    // layout for the editor. showFormPage puts it on view.
    QVBoxLayout* newFormPage(const QString& name, const QString& title, std::function<void()> back);
    QWidget* formPage() const { return m_formPage; }
    void showFormPage();

private:
    static ListPager* newPager(int page, int pageCount, int total, std::function<void(int)> onPage, QWidget* parent);

    QWidget* m_screen;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QPointer<QWidget> m_content;
    QWidget* m_pending = nullptr;
    QLineEdit* m_search = nullptr;
    bool m_deleteAtOnce = false;
    bool m_searching = false;
    int m_cursor = 0;
    QWidget* m_formPage = nullptr;
};
