#pragma once

#include "ui/state/searchable_picker_state.h"
#include "ui/theme/theme_colors.h"

#include <QColor>
#include <QLineEdit>

#include <functional>
#include <optional>

class FloatingPanel;
class QLabel;
class QListWidget;

// What the owner gives the picker; items are indices into the owner's own list. The defaults
// are the entry forms' picker; the party picker configures the rest.
struct SearchablePickerOptions {
    std::function<QString(int)> labelOf;
    std::function<QString(int)> titleOf;
    std::function<QString(int)> subtitleOf; // optional
    std::function<QString(int)> trailingOf; // optional
    // A small coloured chip after the title; none or an empty text for no chip.
    std::function<std::pair<QString, QColor>(int)> tagOf;
    SearchablePickerState::Matches matches;
    QString hintText;
    // Shown when nothing matches; none opens nothing at all.
    std::optional<QString> emptyText = QStringLiteral("No results"); // "noResults"
    // A first row that removes the choice, with this text; none for no such row.
    std::optional<QString> clearRowLabel;
    QColor accentColor = QColor::fromRgba(::accentColor);
    bool autofocus = false;

    int fieldHeight = 38;
    int panelOffset = 46;
    std::optional<int> panelWidth; // the field's own width when none
    int rowHeight = SearchablePickerState::kRowHeight;
    int maxListHeight = SearchablePickerState::kMaxListHeight;
    double highlightAlpha = 0.14;
    bool boldWhenHighlighted = true; // else demi-bold highlighted and regular otherwise
    bool monospaceTrailing = true;   // else small muted text
    bool keepHighlightInView = true; // the list scrolls to follow the arrows
    bool focusNextOnPick = true;     // else the focus is only taken away
};

// The type-to-search, pick-one field of entry forms. It keeps only what is being typed: the
// owner stores the choice and hands it back with setValue after onSelected.
class SearchablePickerField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchablePickerField(SearchablePickerOptions options, QWidget* parent = nullptr);
    ~SearchablePickerField() override;

    // A new list (the open list follows at once, keeping the query) and the current choice.
    void setItems(int itemCount, std::optional<int> value);
    void setValue(std::optional<int> value);
    std::optional<int> value() const { return m_value; }
    void setOnSelected(std::function<void(int)> onSelected) { m_onSelected = std::move(onSelected); }
    // The clear row was picked.
    void setOnCleared(std::function<void()> onCleared) { m_onCleared = std::move(onCleared); }

    const SearchablePickerState& state() const { return m_state; }
    QList<int> results() const;
    bool isListOpen() const;
    QListWidget* list() const { return m_list; }
    FloatingPanel* panel() const { return m_panel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onTextEdited(const QString& text);
    void refreshList();
    void closeList();
    void moveActive(int step);
    void commitActive();
    void select(int item);
    void clearChoice();
    void pickRow(int row);
    void finishPick(const QString& shown);
    void highlightRow(int row);
    void scrollIntoViewOfArea();
    QString currentLabel() const;

    SearchablePickerOptions m_options;
    SearchablePickerState m_state;
    std::function<void(int)> m_onSelected;
    std::function<void()> m_onCleared;
    int m_itemCount = 0;
    std::optional<int> m_value;
    int m_fieldWidth = 320;
    bool m_autofocusDone = false;
    FloatingPanel* m_panel = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
};
