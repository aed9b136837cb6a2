/*
 * Builds the application's dark and light looks and installs one of them. Each look starts as one
 * set of colour strings, from which build makes both the widget palette and the style sheet, so
 * the two agree on every shared colour. The sheet is a template whose @names are replaced by those
 * colours. applyTheme picks the look for a mode and sets both halves on the application.
 */
#include "ui/theme/app_theme.h"

#include <QApplication>

namespace {

// The colours of one look, as "#RRGGBB" strings. dark() and light() fill them by position, and
// since all are QString a swapped pair still compiles; a new field needs a value at the same place
// in both.
struct Values {
    QString page, surface, headerRow, hoverRow, text, muted, hint, border, primary, onPrimary, danger, checkOutline;
};

QPalette makePalette(const Values& v)
{
    // setColor without a group sets the role for the active, inactive and disabled groups at once.
    QPalette palette;
    const auto set = [&](QPalette::ColorRole role, const QString& colour) { palette.setColor(role, QColor(colour)); };
    set(QPalette::Window, v.page);
    set(QPalette::WindowText, v.text);
    set(QPalette::Base, v.surface);
    set(QPalette::AlternateBase, v.headerRow);
    set(QPalette::Text, v.text);
    set(QPalette::PlaceholderText, v.hint);
    set(QPalette::Button, v.surface);
    set(QPalette::ButtonText, v.text);
    set(QPalette::ToolTipBase, v.surface);
    set(QPalette::ToolTipText, v.text);
    set(QPalette::Highlight, v.primary);
    set(QPalette::HighlightedText, v.onPrimary);
    set(QPalette::Link, v.primary);
    // Screens write muted text as palette(mid) and thin borders as palette(dark).
    set(QPalette::Mid, v.muted);
    set(QPalette::Midlight, v.hoverRow);
    set(QPalette::Dark, v.border);
    set(QPalette::BrightText, v.danger);
    // These must follow the general calls above, which would otherwise overwrite the disabled
    // group with the normal text colour.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(v.muted));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(v.muted));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(v.muted));
    return palette;
}

// Square corners, thin borders and no shadows everywhere; the accent (or black in the light
// theme) marks filled buttons, focus and checked boxes. A flat button is a link: it keeps the
// page behind it, so a screen that colours its text never draws it on its own colour.
QString makeStyleSheet(const Values& v)
{
    // Attribute selectors such as card="true", role="title" and variant="outlined" match dynamic
    // properties that a screen sets on its widgets. The @names are not Qt syntax and must all be
    // gone before the sheet is used.
    QString sheet = QStringLiteral(R"(
QWidget { font-family: "Inter", "Segoe UI", "Noto Sans"; }
QMainWindow, QDialog { background: @page; color: @text; }
QFrame[card="true"] { background: @surface; border: 1px solid @border; border-radius: 0; }
QMenuBar, QToolBar { background: @surface; color: @text; border: none; }
QToolBar QLabel[role="title"] { font-size: 16px; font-weight: 600; color: @text; }
QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit, QComboBox {
  background: transparent; color: @text; border: none; border-bottom: 1px solid @border;
  border-radius: 0; padding: 0 0 8px 0; font-size: 13px; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus, QDateEdit:focus, QComboBox:focus {
  border-bottom: 1.5px solid @primary; }
QLineEdit[error="true"] { border-bottom: 1px solid @danger; }
QLabel[role="fieldLabel"] { color: @muted; font-size: 13px; }
QPushButton { background: @primary; color: @onPrimary; border: none; border-radius: 0;
  padding: 12px 20px; font-size: 13px; font-weight: 600; text-align: center; }
QPushButton:disabled { background: @border; color: @muted; }
QPushButton[variant="outlined"] { background: transparent; color: @primary; border: 1px solid @primary; }
QPushButton[variant="text"] { background: transparent; color: @primary; border: none; padding: 6px 8px; }
QPushButton:flat { background: transparent; color: @primary; }
QPushButton:flat:disabled { background: transparent; color: @muted; }
QCheckBox::indicator { width: 16px; height: 16px; border: 1.5px solid @checkOutline; border-radius: 0; background: transparent; }
QCheckBox::indicator:checked { background: @primary; border-color: @primary; }
QTableView, QTreeView, QListView { background: @surface; color: @text; border: 1px solid @border;
  gridline-color: @border; border-radius: 0; }
QTableView::item:hover, QTreeView::item:hover, QListView::item:hover { background: @hoverRow; }
QHeaderView::section { background: @headerRow; color: @muted; font-size: 11px; font-weight: 700;
  padding: 6px 8px; border: none; border-bottom: 1px solid @border; }
QComboBox QAbstractItemView, QMenu { background: @surface; color: @text; border: 1px solid @border; border-radius: 0; }
QMenu::item:selected { background: @hoverRow; }
QFrame[frameShape="4"], QFrame[frameShape="5"] { color: @border; max-height: 1px; }
QToolTip { background: @surface; color: @text; border: 1px solid @border; }
)");
    // Each @name in the template needs a pair here, or it stays in the sheet as it is. hint has
    // none because only the palette uses it. The pointers refer to v, which outlives the loop.
    const std::pair<const char*, const QString*> names[] = {
        {"@page", &v.page},
        {"@surface", &v.surface},
        {"@headerRow", &v.headerRow},
        {"@hoverRow", &v.hoverRow},
        {"@text", &v.text},
        {"@muted", &v.muted},
        {"@border", &v.border},
        {"@primary", &v.primary},
        {"@onPrimary", &v.onPrimary},
        {"@danger", &v.danger},
        {"@checkOutline", &v.checkOutline},
    };
    // This is plain text replacement, one name after another, so no name may be the beginning of a
    // later one: an "@borderStrong" placed after "@border" would be cut to a colour followed by
    // "Strong". The leading @ keeps "@primary" from matching inside "@onPrimary" and leaves the
    // property name "border" alone.
    for (const auto& [name, value] : names)
        sheet.replace(QLatin1String(name), *value);
    return sheet;
}

// The single way to make an AppTheme here, so palette and sheet come from the same values.
AppTheme build(const Values& values)
{
    return {makePalette(values), makeStyleSheet(values)};
}

} // namespace

AppTheme AppTheme::dark()
{
    // Dark text on the accent: white on this green does not reach 4.5:1.
    return build({"#0B1120", "#111827", "#161E2E", "#1F2A3C", "#F1F5F9", "#94A3B8", "#64748B", "#1F2A3C", "#10B981", "#0B1120",
                  "#FB7185", "#1F2A3C"});
}

AppTheme AppTheme::light()
{
    // The accent of this look is its text colour, #1A1A1A, with white on it; filled buttons, focus
    // lines and checked boxes therefore come out near black.
    return build({"#F5F5F5", "#FFFFFF", "#F0F0F0", "#F0F0F0", "#1A1A1A", "#666666", "#888888", "#DDDDDD", "#1A1A1A", "#FFFFFF",
                  "#CC0000", "#DDDDDD"});
}

AppTheme AppTheme::forMode(ThemeMode mode)
{
    // Any mode other than Light ends up dark, including one added to the enum later.
    return mode == ThemeMode::Light ? light() : dark();
}

void applyTheme(QApplication& application, ThemeMode mode)
{
    // Calling this again switches the look, since both halves are replaced. Both are needed: the
    // sheet styles the widgets, while code such as ThemeColors::of reads the palette.
    const AppTheme theme = AppTheme::forMode(mode);
    application.setPalette(theme.palette);
    application.setStyleSheet(theme.styleSheet);
}
