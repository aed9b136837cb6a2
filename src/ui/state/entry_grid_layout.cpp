#include "ui/state/entry_grid_layout.h"

namespace {

constexpr int kLeastProductWidth = 200;

} // namespace

EntryTableLayout entryTableLayout(int offeredWidth, int fixedWidth)
{
    if (offeredWidth >= fixedWidth + kLeastProductWidth)
        return {offeredWidth, offeredWidth - fixedWidth, false};
    return {fixedWidth + kLeastProductWidth, kLeastProductWidth, true};
}
