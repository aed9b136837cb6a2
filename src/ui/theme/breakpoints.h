#pragma once

// The widths at which a screen changes its layout, in logical pixels, shared by value: a layout
// changes "below" a step when the width is less than it. Five steps name the window classes; the
// others are the widths at which one kind of part rearranges, named for that part, so that two
// screens that switch at the same width name the same step.
namespace breakpoint {
// Window classes.
inline constexpr int phone = 480;    // below: a phone's width (smallest margins, one column)
inline constexpr int tablet = 600;   // below: one column of cards, compact statistics
inline constexpr int medium = 700;   // below: lists as cards instead of tables, narrow margins
inline constexpr int wide = 900;     // from here: three columns, the larger text scale
inline constexpr int desktop = 1024; // from here: the desktop sizing

// Parts.
inline constexpr int pane = 360;       // a pane's two fields side by side
inline constexpr int narrow = 420;     // a notice spans the window; a dialog's header stacks
inline constexpr int paymentRow = 460; // an editor's payment buttons in one row
inline constexpr int rowActions = 500; // a row's actions shrink to icons
inline constexpr int pager = 520;      // ListPager turns compact
inline constexpr int stacked = 560;    // a form's or statement's halves stack
inline constexpr int cardGrid = 620;   // a header in two rows instead of stacked; cards side by side
inline constexpr int oneRow = 640;     // a heading and its filters share one row
inline constexpr int filterRow = 720;  // the trial balance's filters in one row
inline constexpr int editorTop = 760;  // an editor's top section in one row
inline constexpr int sidePanel = 800;  // a detail panel beside the list instead of under it
inline constexpr int toolbar = 1000;   // a toolbar or a header in one row, with full labels
} // namespace breakpoint
