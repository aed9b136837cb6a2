/*
 * Splits the offered width between fixed columns and product: with 600 fixed and 200 least, 900
 * leaves the product 300, while 700 scrolls at 800.
 */
#include "ui/state/entry_grid_layout.h"

EntryTableLayout entryTableLayout(int offeredWidth, int fixedWidth, int leastProductWidth)
{
    if (offeredWidth >= fixedWidth + leastProductWidth)
        return {offeredWidth, offeredWidth - fixedWidth, false};
    return {fixedWidth + leastProductWidth, leastProductWidth, true};
}
