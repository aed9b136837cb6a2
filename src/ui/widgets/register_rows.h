#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AppDatabase;
class ElidedLabel;
class QHBoxLayout;
class QToolButton;
struct ThemeColors;

// The parts the invoice registers (the sales and the purchases list) build their grid rows,
// header rows and cards from.

// "rgba(r,g,b,alpha)" for a style sheet.
QString registerRgba(const QColor& colour, int alpha);

// A cell that ends in a right border line of borderColour (a style sheet colour) and fills the
// row's height. Its name is a style sheet selector: "#" is spelled out as "No".
QWidget* registerCell(QString name, QWidget* parent, const QString& borderColour);
// Adds the cell at its share of the row, or at a fixed width when there is one.
void placeRegisterCell(QHBoxLayout* row, QWidget* cell, int flex, int fixedWidth = 0);
// The cell's line: 6 in from both sides, 4 between its parts.
QHBoxLayout* registerCellLine(QWidget* cell);
// One text filling the cell's line, left or centred.
ElidedLabel* registerCellText(QWidget* cell, const QString& text, const QString& style, bool centred = false);
// The flat back arrow of a detail page's bar, pointing to the start edge of the parent's direction.
QToolButton* backArrowButton(QWidget* parent);
// A flat glyph button of a row's actions.
QToolButton* registerIconButton(const QString& name, const QString& glyph, const QString& tip, const QColor& colour,
                                QWidget* parent);
// The invoice number cell: the number (bold when selected), whatever marks follows it, then the
// cloud badge; the free width goes after them.
ElidedLabel* registerNumberCell(QWidget* cell, const QString& number, const QString& style,
                                const std::function<void(QHBoxLayout*)>& marks, const std::shared_ptr<AppDatabase>& db,
                                const QString& recordId);

// A row's background: the success tint when selected, else surface and its alternate by turns.
QColor registerRowBackground(bool selected, int position, const ThemeColors& colors);

struct RegisterHeaderColumn {
    QString id; // the cell's name after "header_"
    QString text;
    int flex = 1;
};

// How a register draws its header row.
struct RegisterHeaderLook {
    int height = 32;
    QString borderColour;
    int actionsWidth = 110;
    bool tickCell = false; // room for the rows' tick boxes
};

// Fills the header: the tick cell when asked, "#", the shown columns in bold, an empty cell over
// the actions.
void fillRegisterHeader(QFrame* header, const QList<RegisterHeaderColumn>& shown, const RegisterHeaderLook& look);

// What a card of the narrow list shows: the number with its marks and the cloud badge, the
// amount at the far end; under them the date, the party (when named), the status chip and its
// marks; the "more" menu beside both lines.
struct RegisterCardContent {
    QString number;
    std::function<void(QHBoxLayout*)> numberMarks;
    std::optional<int> numberLineSpacing; // the layout's own when none
    std::shared_ptr<AppDatabase> db;
    QString recordId;
    QString amount;
    QString date;
    QString party;
    QString partyName; // the party label's object name
    QWidget* statusChip = nullptr;
    std::function<void(QHBoxLayout*)> statusMarks;
    QWidget* leading = nullptr; // before the lines, such as a tick box
    QList<std::pair<int, QString>> menu;
    std::function<void(int)> choose;
};

// The card's background: the success tint when selected, else the surface.
void tintRegisterCard(QFrame* card, bool selected, const ThemeColors& colors);
void fillRegisterCard(QFrame* card, const RegisterCardContent& content, const ThemeColors& colors);

// A row or card that a left click inside it taps.
class RegisterTapFrame : public QFrame {
    Q_OBJECT
protected:
    RegisterTapFrame(std::function<void()> onTap, QWidget* parent);
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
};

// A grid row: its background, shaded while the pointer is over it unless it is the selected one.
class RegisterGridRow : public RegisterTapFrame {
    Q_OBJECT
public:
    bool hovered() const { return m_hovered; }
    QColor shownBackground() const;

protected:
    RegisterGridRow(QColor background, bool selected, std::function<void()> onTap, QWidget* parent);
    void paintBackground();
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor m_background;
    bool m_selected;
    bool m_hovered = false;
};
