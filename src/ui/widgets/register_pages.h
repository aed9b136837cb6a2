#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The two pages of an invoice register's screen: the list page, whose content is built afresh
// on every redraw with the search field carried over, and the editor's form page under a bar
// with a back button and a title.
class RegisterPages {
public:
    // Lays the stack into screen and makes the search field (with its clear button) on the list page.
    RegisterPages(QWidget* screen, const QString& searchName, const QString& searchPlaceholder);

    QLineEdit* search() const { return m_search; }
    QWidget* listPage() const { return m_listPage; }
    QVBoxLayout* listLayout() const { return m_listLayout; }
    bool hasFormPage() const { return m_formPage != nullptr; }

    // Takes the last content out of the tree at once (a control of it may be running its
    // handler; it goes later) and answers the new content's layout (spacing 10, no margins).
    // The search field waits hidden on the list page until the content is placed.
    QVBoxLayout* beginContent(const QString& name);
    // Places the content begun last; the search field shows again with its text, and with its
    // focus and cursor when it had them, so a list that reloads while the user types keeps
    // every key.
    void endContent();

    // Shows the list page and lets the form page go.
    void showList();
    // A new form page in place of the last one: the back bar with its title; answers the page's
    // layout for the editor. showFormPage puts it on view.
    QVBoxLayout* newFormPage(const QString& name, const QString& title, std::function<void()> back);
    QWidget* formPage() const { return m_formPage; }
    void showFormPage();

private:
    QWidget* m_screen;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_listPage = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QPointer<QWidget> m_content;
    QWidget* m_pending = nullptr;
    QLineEdit* m_search = nullptr;
    bool m_searching = false;
    int m_cursor = 0;
    QWidget* m_formPage = nullptr;
};
