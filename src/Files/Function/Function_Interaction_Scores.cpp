// The high-score table's built-ins.
#include "Files/Base/Common.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Value.h"
#include "Files/IO/IO_Input.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Score.h"

namespace {

using Args = ScriptValue*;

void F_HighscoreClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { HighScore_Clear(); }

void F_HighscoreAdd(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    HighScore_Add(Value_Text(args[0]), Value_Rounded(args[1]));
}

void F_HighscoreAddCurrent(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    HighScore_Add("DEFAULT", Score);
    IO_Clear();
}

void F_HighscoreValue(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetReal(result, HighScore_GetValue(Value_Rounded(args[0])));
}

// A place without a name gives a string without text.
void F_HighscoreName(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    ScriptValue_SetString(result, String_Duplicate(HighScore_GetName(Value_Rounded(args[0]))));
}

}  // namespace

void Interaction_RegisterHighScores() {
    Function_Register("highscore_clear", F_HighscoreClear, 0);
    Function_Register("highscore_add", F_HighscoreAdd, 2);
    Function_Register("highscore_add_current", F_HighscoreAddCurrent, 0);
    Function_Register("highscore_value", F_HighscoreValue, 1);
    Function_Register("highscore_name", F_HighscoreName, 1);
}
