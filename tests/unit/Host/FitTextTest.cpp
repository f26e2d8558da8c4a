#include <gtest/gtest.h>

#include <vector>

#include "Host/Dialogs/FitText.h"

namespace {

// A text area 100 pixels wide with rows 20 pixels high.
TEST(FitText, EachLineTakesItsWidthOverTheAreaPlusOneRows) {
    struct Row {
        std::vector<int> widths;
        int areaHeight, rows, grow;
    } rows[] = {
        {{}, 20, 0, 0},
        {{99}, 20, 1, 0},
        {{100}, 20, 2, 20},         // a line exactly one row wide still takes a second row
        {{300, 10}, 20, 5, 80},     // three times the width and a short line: 4 + 1 rows
        {{300, 10}, 120, 5, 0},     // the area is already tall enough: it never shrinks
        {{50, 50, 50}, 40, 3, 20},
    };
    for (const Row& row : rows) {
        HostDialogs::Fit fit = HostDialogs::Dialog_FitText(row.widths, 100, 20, row.areaHeight);
        EXPECT_EQ(fit.rows, row.rows) << row.widths.size() << " lines, area " << row.areaHeight;
        EXPECT_EQ(fit.grow, row.grow) << row.widths.size() << " lines, area " << row.areaHeight;
    }
}

}  // namespace
