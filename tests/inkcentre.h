// Where a drawn text sits: a shrunk result must keep the line a full-sized
// one is centred on, not rise to the top and leave the space below empty.
#pragma once

// The middle row of the ink among `height` rows, where `hasInk(y)` tells
// whether row y holds any; -1 when none does.
template <typename RowHasInk>
double inkCentre(int height, RowHasInk hasInk)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        if (hasInk(y)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    return top < 0 ? -1 : (top + bottom) / 2.0;
}
