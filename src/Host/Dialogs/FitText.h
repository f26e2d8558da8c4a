#pragma once
// Fitting a prompt into a dialog's text area: the rows the text needs and how much taller the
// dialog must grow for them.
#include <vector>

namespace HostDialogs {

struct Fit {
    int rows;  // the rows the text takes
    int grow;  // what the text area and the dialog grow by; the controls below it move down by it
};

// Each line of the text (split at CR) takes its width / the area's width + 1 rows (whole
// division); the dialog grows when the rows are taller than the area.
Fit Dialog_FitText(const std::vector<int>& lineWidths, int areaWidth, int rowHeight, int areaHeight);

}  // namespace HostDialogs
