#pragma once

// How wide an entry grid's table is drawn: the offered width when the product column still gets
// its least width (200 pixels unless the grid says otherwise) beside the fixed columns, else the
// fixed columns and that least width for the product, with a horizontal scroll.
struct EntryTableLayout {
    int width = 0;
    int productWidth = 0;
    bool scrolls = false;
};

inline constexpr int kEntryLeastProductWidth = 200;

EntryTableLayout entryTableLayout(int offeredWidth, int fixedWidth, int leastProductWidth = kEntryLeastProductWidth);
