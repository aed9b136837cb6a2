#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The small controls the three documents tabs are built from.

// A title over a muted description, with a green add button beside them from breakpoint::medium
// on and under them below it; no button without an action.
class DocumentsHeader : public QWidget {
    Q_OBJECT
public:
    DocumentsHeader(const QString& title, const QString& description, const QString& actionLabel, std::function<void()> action,
                    QWidget* parent = nullptr);
    QPushButton* actionButton() const { return m_action; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* m_action = nullptr;
    QWidget* m_texts = nullptr;
};

// A 34 px square icon button drawn in its colour on a tint of it; without an action it is drawn
// in the border colour and does nothing.
class DocumentsIconAction : public QToolButton {
    Q_OBJECT
public:
    DocumentsIconAction(const QString& symbol, const QColor& colour, const QString& tooltip, std::function<void()> action,
                        QWidget* parent = nullptr);
};

// A small rounded label in its colour on a 12 % tint of it, cut with an ellipsis when narrow.
class DocumentsBadge : public QLabel {
    Q_OBJECT
public:
    DocumentsBadge(const QString& text, const QColor& colour, QWidget* parent);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A field's label, " *" in the danger colour when required.
class DocumentsFieldLabel : public QLabel {
    Q_OBJECT
public:
    DocumentsFieldLabel(const QString& text, bool required, QWidget* parent);
};

// A column header's text: small, semi-bold, muted, one line cut with an ellipsis.
class DocumentsHeaderText : public QLabel {
    Q_OBJECT
public:
    DocumentsHeaderText(const QString& text, QWidget* parent);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A file's glyph beside its name over its size, laid into holder; the returned row takes more.
class QHBoxLayout;
QHBoxLayout* documentsFileTitle(QWidget* holder, const QString& fileName, const QString& sizeText);

// The outlined button that picks a file, with the size limit under it.
void documentsAddPickButton(QVBoxLayout* content, const QString& label, const QString& objectName, std::function<void()> pick);

// A filter box 42 px high: an optional muted icon before a frameless choice of values.
class DocumentsDropdown : public QFrame {
    Q_OBJECT
public:
    struct Item {
        QString value;
        QString label;
    };
    DocumentsDropdown(QList<Item> items, const QString& value, std::function<void(const QString&)> changed, const QString& icon,
                      QWidget* parent = nullptr);
    QComboBox* combo() const { return m_combo; }
    QString value() const;
    // New entries keep the choice when it is still among them, else the first entry shows.
    void setItems(const QList<Item>& items, const QString& value);

private:
    QComboBox* m_combo = nullptr;
};

// The search field and the filters in one wrapping row; below 640 px each stands alone at full
// width. Every edit, the clear button's included, is reported once.
class DocumentsFilterBar : public QWidget {
    Q_OBJECT
public:
    DocumentsFilterBar(const QString& hint, std::function<void(const QString&)> changed, QList<QWidget*> filters,
                       QWidget* parent = nullptr);
    QLineEdit* field() const { return m_field; }
    bool narrow() const { return m_narrow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool narrow);

    QLineEdit* m_field = nullptr;
    QList<QWidget*> m_filters;
    bool m_narrow = false;
};

// A form field: one line, or a box of maxLines lines in which Enter starts a new line. A
// one-line field with a submit action passes the focus on after calling it.
class DocumentsTextField : public QFrame {
    Q_OBJECT
public:
    DocumentsTextField(const QString& text, const QString& hint, int maxLines, std::function<void(const QString&)> edited,
                       std::function<void(const QString&)> submitted = {}, QWidget* parent = nullptr);
    QLineEdit* line() const { return m_line; }
    QPlainTextEdit* box() const { return m_box; }
    QString text() const;
    void takeFocus();

private:
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_box = nullptr;
};

// The side panel: a title with a close button, the content in a scrolling column, and the green
// save button, busy while saving.
class DocumentsPanel : public QFrame {
    Q_OBJECT
public:
    DocumentsPanel(const QString& title, std::function<void()> close, const QString& saveLabel, std::function<void()> save,
                   QWidget* parent = nullptr);
    QVBoxLayout* content() const { return m_content; }
    QPushButton* saveButton() const { return m_save; }
    void setSaving(bool saving);

private:
    QVBoxLayout* m_content = nullptr;
    QPushButton* m_save = nullptr;
    QString m_saveLabel;
};

class QScrollArea;

// One cell slot of a documents table: exactly width wide, or a share of the rest by its weight;
// its content padded by 12 at the sides.
struct DocumentsSized {
    int weight = 1;
    std::optional<int> width;
    QWidget* content = nullptr;
};
namespace DocumentsCell {
DocumentsSized header(const QString& label, QWidget* parent, std::optional<int> width = {}, int weight = 1);
DocumentsSized text(const QString& text, QWidget* parent, bool emphasis = false, std::optional<int> width = {}, int weight = 1,
                    int maxLines = 2);
DocumentsSized index(int number, QWidget* parent);
DocumentsSized action(DocumentsIconAction* action);
DocumentsSized custom(QWidget* content, int weight);
} // namespace DocumentsCell

// The table of a documents tab: the empty state, or the header on the alternate surface over
// the page's rows, and the pager under them past 15 rows; kept at its minimum width and scrolled
// sideways when narrower.
struct DocumentsTableSpec {
    bool empty = false;
    QString emptySymbol;
    QString emptyText;
    std::function<QList<DocumentsSized>(QWidget* row)> header;
    int rowCount = 0;  // on this page
    int firstRow = 0;  // the page's first row over the whole list
    int totalRows = 0; // over all pages
    int page = 0;
    int pageCount = 1;
    std::function<QList<DocumentsSized>(int index, QWidget* row)> row; // index over the whole list
    std::function<void(int index)> tapRow;                             // none: rows do not react
    std::function<bool(int index)> tinted;
    std::function<void(int page)> choosePage;
    int minWidth = 0;
};
class DocumentsTableFrame : public QFrame {
    Q_OBJECT
public:
    DocumentsTableFrame(const DocumentsTableSpec& spec, QWidget* parent);
    // The laid-out table under the header and rows; none when empty.
    QWidget* body() const { return m_body; }
    QScrollArea* scroller() const { return m_scroll; }

private:
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
};
