#pragma once

#include "ui/state/depot_form_state.h"
#include "ui/state/jalali_picker_state.h"
#include "ui/state/tab_hub_state.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// A caption line above a control; a required one carries a red " *".
class DepotLabeled : public QWidget {
    Q_OBJECT
public:
    DepotLabeled(const QString& label, bool required, QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
};

class HijriDateLine;
class QIcon;
class QLabel;
class QPushButton;

// The underline of the depot's text fields, for other screens' own fields too (a search passes
// its icon): the hint, a 1 px line in the border colour, dimmed when disabled, 2 px accent
// while focused.
void depotUnderlineDecoration(QLineEdit* field, const QString& hint, const QIcon* prefixIcon = nullptr);
// A tappable box's style sheet with only its bottom line: 2 px accent when focused, else 1 px
// in the border colour of the widget's theme. selector names the box ("QToolButton#x").
QString depotUnderlineBox(const QWidget* widget, bool focused, const QString& selector);
// Scrolls the nearest scroll area around control (and the ones around that) so that a control
// not wholly in view stands at 0.3 of the view's height; one in view stays where it is.
void depotEnsureVisible(QWidget* control);
// Moves the focus to the control after from in the focus order, as Tab would, past those inside
// within.
void depotFocusNext(QWidget* from, const QWidget* within);

// The depot forms' underlined entry. A numeric one is set in the monospaced face and selects
// all of its text when it takes the focus. Enter runs onSubmitted after the field gives up the
// focus, or without one moves to the next control of the form.
class DepotTextField : public QLineEdit {
    Q_OBJECT
public:
    struct Options {
        QString hint;
        bool numeric = false;
        bool enabled = true;
        std::function<void(const QString&)> onChanged;
        std::function<void()> onSubmitted;
    };
    explicit DepotTextField(Options options, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Options m_options;
};

// The multi-line form of DepotTextField: Enter breaks the line and never submits.
class DepotTextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    DepotTextArea(DepotTextField::Options options, int lines, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    DepotTextField::Options m_options;
};

// Gives a focusable control inside it the keys of a button: a key-down of Enter, keypad Enter or
// Space (not a repeat) while the control holds the focus runs onActivate once; other keys pass.
// The wrapper itself never takes the focus; the control scrolls into view when it gains it.
class DepotFocusable : public QWidget {
    Q_OBJECT
public:
    DepotFocusable(QWidget* control, std::function<void()> onActivate, QWidget* parent = nullptr);
    QWidget* control() const { return m_control; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_control;
    std::function<void()> m_onActivate;
};

// The tappable box of a date field, 38 px high: the calendar mark and the day's text (made here
// and handed back through text, named textName), the row laid out for the reading direction.
QPushButton* depotDateBox(const QString& objectName, const QString& textName, QLabel*& text);

// A date of a depot form: a box with the calendar mark and the day as "dd/MM/yyyy" that opens a
// Gregorian picker from 1 January 2020 to 1 January 2100, and under it the same day in the
// Solar Hijri calendar, pickable there. A pick is told through onChanged (the time of day kept)
// and moves the focus on; a cancel changes nothing.
class DepotDateField : public QWidget {
    Q_OBJECT
public:
    using Picker
        = std::function<std::optional<QDate>(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last)>;
    using HijriPicker = std::function<std::optional<JalaliDate>(QWidget* parent, JalaliDate initial)>;

    DepotDateField(QDateTime date, std::function<void(const QDateTime&)> onChanged, QWidget* parent = nullptr, Picker picker = {},
                   HijriPicker hijriPicker = {});

    QDateTime date() const { return m_date; }
    void setDate(const QDateTime& date);
    QPushButton* box() const { return m_box; }
    QWidget* hijriLine() const;
    // Opens the Gregorian picker, as a tap, Enter or Space on the box does.
    void open();

private:
    void choose(const QDateTime& date);
    void restyle();

    QDateTime m_date;
    std::function<void(const QDateTime&)> m_onChanged;
    Picker m_picker;
    QPushButton* m_box = nullptr;
    QLabel* m_text = nullptr;
    HijriDateLine* m_hijri = nullptr;
};
// The depot forms' underlined drop-down over the owner's items (by position). With no value
// the hint shows as "-- hint --"; a pick tells the owner the item's position.
class DepotDropdown : public QComboBox {
    Q_OBJECT
public:
    DepotDropdown(std::optional<int> value, const QString& hint, const QStringList& items, std::function<void(int)> onChanged,
                  QWidget* parent = nullptr);
};

class QBoxLayout;
class QToolButton;
class QVBoxLayout;

// A bordered form card: the mandatory-fields hint ("fieldsMandatoryHint") on its first line,
// its first "*" in red, then the owner's content in content(). Tab, Shift+Tab and a field's
// Enter move through the card's controls in reading order: rows top to bottom, each row in
// the direction of the text.
class DepotFormCard : public QFrame {
    Q_OBJECT
public:
    explicit DepotFormCard(QWidget* parent = nullptr);
    QVBoxLayout* content() const { return m_content; }
    QLabel* hint() const { return m_hint; }
    // Sets the tab order of the card's controls by where they stand now.
    void orderFocus();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_hint;
    QVBoxLayout* m_content;
};

// A list's card: the title (centred in its room) and the trailing control (an add button) on
// one row from breakpoint::pager of width inside the card, the control under the title below
// it; then the body.
class DepotListCard : public QFrame {
    Q_OBJECT
public:
    DepotListCard(const QString& title, QWidget* trailing, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return m_body; }
    QLabel* title() const { return m_title; }
    bool oneRow() const { return m_oneRow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int innerWidth);

    QLabel* m_title;
    QWidget* m_trailing;
    QBoxLayout* m_header;
    QVBoxLayout* m_body;
    bool m_oneRow = false;
};

// The accent "add" button of a list, shown only when the scope grants the add right (without a
// rights test it shows); hidden it takes no room.
class DepotAddButton : public QPushButton {
    Q_OBJECT
public:
    DepotAddButton(std::function<void()> onPressed, const std::function<bool(PermAction)>& can, QWidget* parent = nullptr);
    bool offered() const { return m_offered; }

private:
    bool m_offered;
};

// A form's header: a back button ("back") running onBack, disabled without one, and the title.
class DepotFormHeader : public QWidget {
    Q_OBJECT
public:
    DepotFormHeader(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);
    QToolButton* backButton() const { return m_back; }

private:
    QToolButton* m_back;
};

// The form's save button (the label, else "save"; a turning ring and no press while saving)
// and, only when there is a cancel action, its red cancel button, which waits while saving.
class DepotSaveCancel : public QWidget {
    Q_OBJECT
public:
    DepotSaveCancel(bool saving, std::function<void()> onSave, std::function<void()> onCancel = {}, const QString& label = {},
                    QWidget* parent = nullptr);
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPushButton* m_save;
    QPushButton* m_cancel = nullptr;
};

// A row's action buttons in the order print, edit, delete, each shown when its action is given
// and, for edit and delete, when the scope grants that right (depotRowActions).
class DepotEditDeleteButtons : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> print;
        std::function<void()> edit;
        std::function<void()> remove;
    };
    DepotEditDeleteButtons(Actions actions, const std::function<bool(PermAction)>& can, QWidget* parent = nullptr);
    QToolButton* printButton() const { return m_print; }
    QToolButton* editButton() const { return m_edit; }
    QToolButton* deleteButton() const { return m_delete; }

private:
    QToolButton* m_print = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_delete = nullptr;
};

// The depot's question before a delete: confirmDeleteAction titled "deleteThisEntry" with
// "cannotBeUndone". Yes only when confirmed; no, without a dialog, when the right is refused.
bool depotConfirmDelete(QWidget* parent, const PermissionTest& guard);
