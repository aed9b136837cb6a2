#pragma once

// How wide an entry grid's table is drawn: the offered width when the product column still gets
// its 200 pixels beside the fixed columns, else the fixed columns and 200 for the product, with a
// horizontal scroll.
struct EntryTableLayout {
    int width = 0;
    int productWidth = 0;
    bool scrolls = false;
};

EntryTableLayout entryTableLayout(int offeredWidth, int fixedWidth);
