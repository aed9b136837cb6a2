#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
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

// A small rounded label in its colour on a 12 % tint of it.
QLabel* documentsBadge(const QString& text, const QColor& colour, QWidget* parent);
// A field's label, " *" in the danger colour when required.
QLabel* documentsFieldLabel(const QString& text, bool required, QWidget* parent);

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

// One cell slot of a documents table: exactly width wide, or a share of the rest by its weight;
// its content padded by 12 at the sides.
struct DocumentsCellSlot {
    int weight = 1;
    std::optional<int> width;
    QWidget* content = nullptr;
};
namespace DocumentsCell {
DocumentsCellSlot header(const QString& label, QWidget* parent, std::optional<int> width = {}, int weight = 1);
DocumentsCellSlot text(const QString& text, QWidget* parent, bool emphasis = false, std::optional<int> width = {}, int weight = 1,
                       int maxLines = 2);
DocumentsCellSlot index(int number, QWidget* parent);
DocumentsCellSlot action(DocumentsIconAction* action);
DocumentsCellSlot custom(QWidget* content, int weight);
} // namespace DocumentsCell

// The table of a documents tab: the empty state, or the header on the alternate surface over
// the page's rows, and the pager under them past 15 rows; kept at its minimum width and scrolled
// sideways when narrower.
struct DocumentsTableSpec {
    bool empty = false;
    QString emptySymbol;
    QString emptyText;
    std::function<QList<DocumentsCellSlot>(QWidget* row)> header;
    int rowCount = 0;     // on this page
    int firstRow = 0;     // the page's first row over the whole list
    int totalRows = 0;    // over all pages
    int page = 0;
    int pageCount = 1;
    std::function<QList<DocumentsCellSlot>(int index, QWidget* row)> row; // index over the whole list
    std::function<void(int index)> tapRow;                               // none: rows do not react
    std::function<bool(int index)> tinted;
    std::function<void(int page)> choosePage;
    int minWidth = 0;
};
QWidget* documentsTableFrame(const DocumentsTableSpec& spec, QWidget* parent);
