// The actions for sounds, rooms, the game, dialogs, resources, the if-actions, score, lives and
// health, CD audio, the cursor, web pages and the full-screen switch.
#include <cmath>
#include <cstdio>
#include <string>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Base/Common.h"
#include "Files/Base/Random.h"
#include "Files/Base/Timing.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/IO/IO_Input.h"
#include "Files/IO/LoadSave.h"
#include "Files/Option/Option.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_SaveGame.h"
#include "Files/Run/Run_Score.h"
#include "Files/Script/Script_Main.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/CD_Audio.h"
#include "Files/Sound/Sound_Class.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Sound/Sound_Slots.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Support/Win32/Support_ShellM.h"

namespace {

using Args = ScriptValue*;

// The audio engine's voices of the sound actions all have this priority.
constexpr double kSoundPriority = 0;
// Scaling by 1000 lets a die have a fractional number of sides: 2.5 sides become a range of 2500.
// The limit of 1001 lets the draws 0 to 1000 pass.
constexpr int32_t kDiceScale = 1000, kDiceBelow = 1001;
constexpr int32_t kCursorDefault = 0, kCursorNone = -1;

// Scripts get their truth values as the reals 1 and 0.
void SetFlag(ScriptValue& result, bool value) { ScriptValue_SetReal(result, value ? 1 : 0); }

// The legacy engine's sound for an action; null, reported with the message, when there is none.
CSound* LegacySound(const ScriptValue& index, const char* missing) {
    // The caller supplies the message, so playing and stopping share this lookup. F_ActionIfSound
    // does not use it, because asking about a missing sound is no error there.
    CSound* sound = Sound_Get(Value_Rounded(index));
    if (!sound) Code_ReportError(missing, false);
    return sound;
}

// The text of a message or question: a copy of a string with '#' turned into line breaks, or a
// real in the "%e" format; false for a string without text.
bool DialogText(const ScriptValue& value, std::string* text) {
    if (value.Kind() == VALUE_STRING) {
        // Leaves the output untouched, so the caller keeps the text it started with.
        if (!value.str) return false;
        *text = value.str;
        // Edits the copy in place, so the script's own string keeps its '#'. The assignment after
        // it measures the text again up to its terminator, in case the edit changed its length.
        Text_HashToNewline(text->data());
        *text = text->c_str();
        return true;
    }
    // A value of 12.5 reads "1.250000e+01". Even the longest double in this format takes far fewer
    // than 64 characters.
    char number[64];
    std::snprintf(number, sizeof number, "%e", Value_Number(value));
    *text = number;
    return true;
}

// The replace actions' checks: the resource, then the file. False after reporting either.
bool Replaceable(bool exists, const ScriptValue& file) {
    // The resource is tested first, so when both are missing only this message appears.
    if (!exists) {
        Code_ReportError("Trying to replace non-existing resource.", false);
        return false;
    }
    const char* path = Value_Text(file);
    // A null path counts as a missing file. A true result therefore promises a resource that
    // exists and a path that is not null, and the replace actions rely on both without testing
    // again.
    if (!path || !LoadSave_FileExists(path)) {
        Code_ReportError("File does not exist.", false);
        return false;
    }
    return true;
}

}  // namespace

// ---- Sounds ----

void F_ActionSound(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const bool loop = Value_Number(a[1]) >= 0.5;
    // With the audio engine on, the index goes straight to it and no missing sound is reported
    // here. The lookup and its message belong to the legacy path, which plays by file name and
    // handle.
    if (AudioEngineOn) {
        Audio_PlaySimpleSound(Value_Rounded(a[0]), kSoundPriority, loop ? 1 : 0);
        return;
    }
    if (CSound* sound = LegacySound(a[0], "Trying to play non-existing sound."))
        Sound_Play(sound->fileName, sound->GetHandle(), loop);
}

void F_ActionEndSound(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    if (AudioEngineOn) {
        Audio_StopSound(Value_Rounded(a[0]));
        return;
    }
    if (CSound* sound = LegacySound(a[0], "Trying to stop non-existing sound."))
        Sound_Stop(sound->fileName, sound->GetHandle());
}

void F_ActionIfSound(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    if (AudioEngineOn) return SetFlag(r, Audio_IsPlaying(Value_Rounded(a[0])));
    // A missing sound simply counts as not playing.
    CSound* sound = Sound_Get(Value_Rounded(a[0]));
    SetFlag(r, sound && Sound_IsPlaying(sound->fileName, sound->GetHandle()));
}

// ---- Rooms and the game ----

void F_ActionAnotherRoom(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Command_RoomGoto(Value_Rounded(a[0])); }
void F_ActionCurrentRoom(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_RoomRestart(); }
void F_ActionPreviousRoom(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_RoomGotoPrevious(); }
void F_ActionNextRoom(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_RoomGotoNext(); }
void F_ActionIfPreviousRoom(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) {
    // There is a previous room unless the current one is first in the room order;
    // F_ActionIfNextRoom mirrors this with the last room.
    SetFlag(r, Run_RoomIndex != Room_First());
}
void F_ActionIfNextRoom(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) { SetFlag(r, Run_RoomIndex != Room_Last()); }

void F_ActionSleep(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The pause blocks the game, so the room is drawn and the frame finished first to put the
    // current state on screen. A new frame is then started, because the drawing that follows the
    // pause expects one to be open.
    if (GameArg_Flag(a[1])) {
        DrawRoom();
        GR_D3D_Finish_Frame(true);
        GR_D3D_Start_Frame();
    }
    // The argument is in milliseconds: 250 becomes 250000 microseconds, and 0.0004 rounds to 0 and
    // does not sleep. NaN fails the comparison below. The cap of 9.0e18 stays under the int64_t
    // maximum of about 9.22e18, since converting a larger double would be undefined.
    const double microseconds = std::nearbyint(Value_Number(a[0]) * 1000);
    if (microseconds > 0) Timing_Sleep(int64_t(std::fmin(microseconds, 9.0e18)));
}

void F_ActionMessage(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    std::string text;
    // A string without text shows no message and only clears the input; the result is 1 either
    // way.
    if (DialogText(a[0], &text)) Interaction_ShowMessage(text.c_str());
    else IO_Clear();
    ScriptValue_SetReal(r, 1);
}

void F_ActionShowInfo(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { IO_Clear(); }

// Videos are not shown here: the hook succeeds without showing anything.
void F_ActionShowVideo(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { IO_Clear(); }

void F_ActionEndGame(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_GameEnd(); }
void F_ActionRestartGame(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Command_GameRestart(); }

void F_ActionSaveGame(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // A name that is not text is ignored without a report, here and in F_ActionLoadGame.
    if (const char* name = Value_Text(a[0])) GameSave_ToFile(name);
}

void F_ActionLoadGame(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    if (const char* name = Value_Text(a[0])) GameLoad_FromFile(name);
}

// ---- Resources ----

void F_ActionReplaceSprite(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t index = Value_Rounded(a[0]);
    const CSprite* sprite = Sprite_Get(index);
    // Past this test the sprite is known to exist, so it can be read without a check of its own.
    // Its present settings and origin are handed back to Sprite_Replace, so that the new image
    // keeps them; just the file and the third argument come from the script.
    if (!Replaceable(sprite != nullptr, a[1])) return;
    Sprite_Replace(index, Value_Text(a[1]), Value_Rounded(a[2]), sprite->precise, sprite->transparent, sprite->smooth,
                   sprite->preload, sprite->originX, sprite->originY);
}

void F_ActionReplaceSound(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t index = Value_Rounded(a[0]);
    const CSound* sound = Sound_Get(index);
    // The kind and preload setting of the old sound carry over to the new one. The test must come
    // first, because it guards the reads through the pointer.
    if (Replaceable(sound != nullptr, a[1])) Sound_Replace(index, Value_Text(a[1]), sound->kind, sound->preload);
}

void F_ActionReplaceBackground(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t index = Value_Rounded(a[0]);
    const CBackground* background = Background_Get(index);
    if (Replaceable(background != nullptr, a[1]))
        Background_Replace(index, Value_Text(a[1]), background->transparent, background->smooth, background->preload);
}

// ---- The if-actions, scripts and inherited events ----

void F_ActionIf(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) { ScriptValue_Copy(r, a[0]); }

void F_ActionIfQuestion(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    std::string text;
    // The result is ignored on purpose of flow: unlike F_ActionMessage, the question is still
    // asked when the string has no text.
    DialogText(a[0], &text);
    // Only the answer 1 counts as yes; every other answer gives 0.
    SetFlag(r, Interaction_AskQuestion("", text.c_str()) == 1);
}

void F_ActionIfDice(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    const double sides = Value_Number(a[0]);
    // One side or fewer always succeeds and draws no random number, so the random sequence does
    // not advance. It also keeps zero and negative ranges away from Random_Int.
    if (sides <= 1) return SetFlag(r, true);
    // Six sides give a range of 6000, of which the draws 0 to 1000 succeed, about one in six.
    SetFlag(r, Random_Int(Real_RoundToInt32(sides * kDiceScale)) < uint32_t(kDiceBelow));
}

void F_ActionIfMouse(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    const int32_t button = Value_Rounded(a[0]);
    // A button released counts as well as one held, so a click that has just ended is still
    // noticed.
    if (button >= 1 && button <= 3) return SetFlag(r, IO_ButtonDown(button, 0) || IO_ButtonReleased(button, 0));
    // Any other number, 0 included, asks the opposite: whether the last mouse button is reported
    // as none.
    SetFlag(r, IO_GetMouseLastButton(0) == 0);
}

void F_ActionExecuteScript(ScriptValue& r, CInstance* self, CInstance* other, int32_t argc, Args a) {
    F_ScriptExecute(r, self, other, argc, a);
}

void F_ActionInherited(ScriptValue&, CInstance* self, CInstance* other, int32_t, Args) {
    Event_PerformInherited(self, other);
}

void F_ActionIfVariable(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The first argument stands on the left of the comparison: 5, 8 and operation 1 ask whether 5
    // is less than 8, which is true.
    SetFlag(r, Action_CompareValues(a[0], a[1], Value_Rounded(a[2])));
}

// ---- Score, lives, health and the caption ----

void F_ActionSetScore(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // Rounding comes after the relative flag is applied, so it acts on the sum: a score of 100 and
    // a value of 50 give 150 when relative and 50 when not. The score is assigned directly, while
    // lives and health go through Run_SetLives and Run_SetHealth.
    Score = Real_RoundToInt32(Action_Value(Score, a[0]));
}

void F_ActionIfScore(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The script's number is not rounded, so a score of 100 is greater than 99.5 and not equal to
    // it.
    SetFlag(r, Action_CompareNumbers(Score, Value_Number(a[0]), Value_Rounded(a[1])));
}

void F_ActionHighscoreClear(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { HighScore_Clear(); }

void F_ActionSetLife(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Run_SetLives(Real_RoundToInt32(Action_Value(Lives, a[0])));
}

void F_ActionIfLife(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetFlag(r, Action_CompareNumbers(Lives, Value_Number(a[0]), Value_Rounded(a[1])));
}

// Health is passed on without rounding, unlike score and lives, so fractions reach Run_SetHealth.
void F_ActionSetHealth(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Run_SetHealth(Action_Value(Health, a[0])); }

void F_ActionIfHealth(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetFlag(r, Action_CompareNumbers(Health, Value_Number(a[0]), Value_Rounded(a[1])));
}

void F_ActionSetCaption(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The three show flags need exactly 1. A value of 2 or 0.7 turns the item off, unlike the
    // flags elsewhere in these actions that are cut at 0.5.
    Show_Score = Value_Number(a[0]) == 1;
    Run_SetCaptionText(&Caption_Score, Value_Text(a[1]));
    Show_Lives = Value_Number(a[2]) == 1;
    Run_SetCaptionText(&Caption_Lives, Value_Text(a[3]));
    Show_Health = Value_Number(a[4]) == 1;
    Run_SetCaptionText(&Caption_Health, Value_Text(a[5]));
    // Raised last, once the three flags and three texts are all in place.
    Caption_Changed = 1;
}

// ---- CD audio, the cursor, web pages, full screen ----

void F_ActionCDPlay(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { CD_Play(Value_Rounded(a[0]), Value_Rounded(a[1])); }
void F_ActionCDStop(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { CD_Stop(); }
void F_ActionCDPause(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { CD_Pause(); }
void F_ActionCDResume(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { CD_Resume(); }
void F_ActionCDPresent(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) { SetFlag(r, CD_Present()); }
void F_ActionCDPlaying(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) { SetFlag(r, CD_Playing()); }

void F_ActionSetCursor(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The sprite number is stored without checking that it exists. The window's own cursor is set
    // separately by the second argument, so both cursors can be on at once, or neither.
    Cursor_Sprite = Value_Rounded(a[0]);
    GR_Window_Set_Cursor(GameArg_Flag(a[1]) ? kCursorDefault : kCursorNone);
}

void F_ActionWebpage(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    const char* address = Value_Text(a[0]);
    // An address that is not text and a failed open give the same message; the test order keeps
    // null away from Shell_Open.
    if (!address || !Shell_Open(address, "", "")) Code_ReportError("Failed to open the webpage.", false);
}

void F_ActionFullscreen(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // 1 selects the window and 2 the full screen, whatever the current state. Any other number, 0
    // included, switches to the opposite state, so running it twice returns to where it began.
    switch (Value_Rounded(a[0])) {
        case 1: return GR_Window_Set_Fullscreen(false);
        case 2: return GR_Window_Set_Fullscreen(true);
        default: return GR_Window_Set_Fullscreen(!GR_Window_Get_Fullscreen());
    }
}
