/*
 * Counts rows by whole division: widths 0 and 900 in an area of 396 take 1 + 3 = 4 rows.
 */
#include "Host/Dialogs/FitText.h"

#include <algorithm>

namespace HostDialogs {

Fit Dialog_FitText(const std::vector<int>& lineWidths, int areaWidth, int rowHeight, int areaHeight) {
    int rows = 0;
    for (int width : lineWidths) rows += (areaWidth > 0 ? std::max(width, 0) / areaWidth : 0) + 1;
    return {rows, std::max(rows * rowHeight - areaHeight, 0)};
}

}  // namespace HostDialogs
