// The high-score table's built-ins.
#include <cstdio>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/IO/IO_Input.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Score.h"

namespace {

using Args = ScriptValue*;

// Lets scripts clear, extend, read and draw the high-score table. The handlers convert script
// arguments and pass them to the HighScore_ functions, which hold the entries, so no table state
// lives here. Interaction_RegisterHighScores ties each script name to a handler and an argument
// count. Drawing walks the places from 1 upward and reads a name and a value for each.
void F_HighscoreClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { HighScore_Clear(); }

void F_HighscoreAdd(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    HighScore_Add(Value_Text(args[0]), Value_Rounded(args[1]));
}

// Stores the global Score under a fixed name, then calls IO_Clear, a side effect that
// highscore_add does not have.
void F_HighscoreAddCurrent(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    HighScore_Add("DEFAULT", Score);
    IO_Clear();
}

void F_HighscoreValue(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, HighScore_GetValue(Value_Rounded(args[0])));
}

// A place without a name gives a string without text.
void F_HighscoreName(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The result receives a duplicate, so the script value does not share the table's own text.
    ScriptValue_SetString(result, String_Duplicate(HighScore_GetName(Value_Rounded(args[0]))));
}

void F_DrawHighscore(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    Interaction_DrawHighScores(Value_Number(args[0]), Value_Number(args[1]), Value_Number(args[2]),
                               Value_Number(args[3]));
}

}  // namespace

void Interaction_DrawHighScores(double x1, double y1, double x2, double y2) {
    const int32_t left = Real_RoundToInt32(x1), top = Real_RoundToInt32(y1);
    const int32_t right = Real_RoundToInt32(x2), bottom = Real_RoundToInt32(y2);
    // The subtraction is done in double so that extreme corners cannot overflow an int32_t. The
    // height is rounded once and the rounding adds up: if there were ten places, a height of 104
    // would give rows of 10, with the last starting 90 below the top.
    const int32_t rowHeight = Real_RoundToInt32((double(bottom) - double(top)) / kHighScorePlaces);
    int32_t y = top;
    for (int32_t place = 1; place <= kHighScorePlaces; ++place, y += rowHeight) {
        const char* name = HighScore_GetName(place);
        // Sixteen bytes hold the longest 32-bit value, 11 characters with its sign, plus the
        // terminator.
        char value[16];
        std::snprintf(value, sizeof value, "%d", HighScore_GetValue(place));
        // A place without a name still draws its value.
        GR_Text_Draw(float(left), float(y), name ? name : "", -1, -1);
        // Subtracting the text width makes the values end at the right edge.
        GR_Text_Draw(float(right - GR_Text_Width(value, -1, -1)), float(y), value, -1, -1);
    }
}

void Interaction_RegisterHighScores() {
    Function_Register("highscore_clear", F_HighscoreClear, 0);
    Function_Register("highscore_add", F_HighscoreAdd, 2);
    Function_Register("highscore_add_current", F_HighscoreAddCurrent, 0);
    Function_Register("highscore_value", F_HighscoreValue, 1);
    Function_Register("highscore_name", F_HighscoreName, 1);
    Function_Register("draw_highscore", F_DrawHighscore, 4);
}
