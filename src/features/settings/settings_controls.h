#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>

class PermissionState;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The kit every section of the settings page is built from. None of these reads or writes a
// setting: each shows what it is given and reports changes through its callback.

// A 1-pixel horizontal rule in a colour.
QWidget* settingsRule(QWidget* parent, const QColor& colour);

// A section's scrolling page inside owner: page is the scrolled widget, column its layout (20
// pixels around, 16 between), outer the owner's own layout under which a footer can follow.
struct SectionPage {
    QWidget* page = nullptr;
    QVBoxLayout* column = nullptr;
    QVBoxLayout* outer = nullptr;
};
SectionPage sectionScrollPage(QWidget* owner);

// A bordered card: the icon in its colour and the title in bold, the child below.
class _SectionCard : public QWidget {
    Q_OBJECT
public:
    _SectionCard(const QString& icon, const QColor& iconColour, const QString& title, QWidget* child,
                 QWidget* parent = nullptr);
};

// One 1-pixel rule with 10 pixels above and below, between the options of a part.
class _OptionDivider : public QWidget {
    Q_OBJECT
public:
    explicit _OptionDivider(QWidget* parent = nullptr);
};

// Two rules 4 pixels apart with 26 pixels above and below, between stacked tabs.
class _PartSeparator : public QWidget {
    Q_OBJECT
public:
    explicit _PartSeparator(QWidget* parent = nullptr);
};

// The same views with an _OptionDivider before every one but the first.
QList<QWidget*> _separated(const QList<QWidget*>& views);

// A titled part of a tab: accent icon and bold title, the muted description, the children
// joined by _separated.
class _SettingsPart : public QWidget {
    Q_OBJECT
public:
    _SettingsPart(const QString& icon, const QString& title, const QString& description, const QList<QWidget*>& children,
                  QWidget* parent = nullptr);
};

// A small semi-bold muted title heading a group of options, with an optional smaller subtitle.
class _GroupLabel : public QWidget {
    Q_OBJECT
public:
    explicit _GroupLabel(const QString& title, const QString& subtitle = QString(), QWidget* parent = nullptr);
};

// A small semi-bold muted label above its input.
class _Field : public QWidget {
    Q_OBJECT
public:
    _Field(const QString& label, QWidget* child, QWidget* parent = nullptr);
};

// One option row: title (and subtitle) on the leading side, a switch on the trailing side;
// without a callback the switch is disabled.
class _Toggle : public QWidget {
    Q_OBJECT
public:
    _Toggle(const QString& title, const QString& subtitle, bool value, std::function<void(bool)> onChanged = {},
            QWidget* parent = nullptr);
    QCheckBox* toggle() const { return m_switch; }

private:
    QCheckBox* m_switch = nullptr;
};

// A labelled drop-down of (value, label) options. A value matching no option shows the first
// one selected without changing what is stored.
class _DropField : public QWidget {
    Q_OBJECT
public:
    using Options = QList<QPair<QString, QString>>;
    _DropField(const QString& label, const QString& value, Options options, std::function<void(const QString&)> onChanged,
               QWidget* parent = nullptr);
    QComboBox* box() const { return m_box; }

private:
    QComboBox* m_box = nullptr;
    Options m_options;
};

// Keyboard kinds of _Inp.
enum class InpKeyboard { text, email, phone, number };

// A one-line input with an underline. setValue follows the parent: a value that differs from
// what the field holds replaces it, the echo of the user's own typing leaves caret and selection.
class _Inp : public QWidget {
    Q_OBJECT
public:
    _Inp(const QString& value, const QString& hint, InpKeyboard keyboard, std::function<void(const QString&)> onChanged,
         bool enabled = true, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit = nullptr;
    QString m_value;
};

// A three-line input that follows its value as _Inp does.
class _TextArea : public QWidget {
    Q_OBJECT
public:
    _TextArea(const QString& value, const QString& hint, std::function<void(const QString&)> onChanged,
              QWidget* parent = nullptr);
    void setValue(const QString& value);
    QPlainTextEdit* edit() const { return m_edit; }

private:
    QPlainTextEdit* m_edit = nullptr;
    QString m_value;
};

// The accent button of a save: a check mark and the label; while busy disabled with a small
// spinner in place of the label.
class _SaveBtn : public QWidget {
    Q_OBJECT
public:
    _SaveBtn(bool busy, std::function<void()> onPressed, const QString& label, QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    QPushButton* button() const { return m_button; }

private:
    QPushButton* m_button = nullptr;
    QWidget* m_spinner = nullptr;
    QString m_label;
    bool m_busy = false;
};

// A bordered strip with a lock and "noPermissionEdit".
class _NoEditBanner : public QWidget {
    Q_OBJECT
public:
    explicit _NoEditBanner(QWidget* parent = nullptr);
};

// Shows the child as it is to a user who may edit settings; to anyone else the banner, a
// 16-pixel gap and the child drawn with its values but deaf to mouse and keyboard.
class _EditLock : public QWidget {
    Q_OBJECT
public:
    _EditLock(bool canEdit, QWidget* child, QWidget* parent = nullptr);
    bool isLocked() const { return m_locked; }
    QWidget* child() const { return m_child; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeInert(QWidget* widget);

    bool m_locked = false;
    QWidget* m_child = nullptr;
};
