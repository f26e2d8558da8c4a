#pragma once
// The interaction built-ins, by area; InitInteractionFunctions registers them in one order.
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CInstance;

#define ZX_BUILTIN(name) void name(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args)

// Mouse buttons of a device: -1 any of 1 to 3, 0 none of them, 1 to 3 that button's flag.
bool Input_MouseCheck(int button, int device);
bool Input_MouseCheckPressed(int button, int device);
bool Input_MouseCheckReleased(int button, int device);

// Joysticks.
ZX_BUILTIN(F_JoystickExists);
ZX_BUILTIN(F_JoystickName);
ZX_BUILTIN(F_JoystickAxes);
ZX_BUILTIN(F_JoystickButtons);
ZX_BUILTIN(F_JoystickHasPov);
ZX_BUILTIN(F_JoystickDirection);
ZX_BUILTIN(F_JoystickCheckButton);
ZX_BUILTIN(F_JoystickXpos);
ZX_BUILTIN(F_JoystickYpos);
ZX_BUILTIN(F_JoystickZpos);
ZX_BUILTIN(F_JoystickRpos);
ZX_BUILTIN(F_JoystickUpos);
ZX_BUILTIN(F_JoystickVpos);
ZX_BUILTIN(F_JoystickPov);

// The modal message box and yes/no question (1 yes, 0 no) over a text whose '#' are already line
// breaks; an attached debugger's link is kept alive while they wait, and the input state is
// cleared afterwards.
void Interaction_ShowMessage(const char* text);
int Interaction_AskQuestion(const char* caption, const char* text);

// Messages, prompts and file-name dialogs.
ZX_BUILTIN(F_ShowMessage);
ZX_BUILTIN(F_ShowMessageAsync);
ZX_BUILTIN(F_ShowQuestion);
ZX_BUILTIN(F_ShowQuestionAsync);
ZX_BUILTIN(F_GetString);
ZX_BUILTIN(F_GetInteger);
ZX_BUILTIN(F_GetStringAsync);
ZX_BUILTIN(F_GetIntegerAsync);
ZX_BUILTIN(F_GetLoginAsync);
ZX_BUILTIN(F_ShowError);
ZX_BUILTIN(F_GetOpenFilename);
ZX_BUILTIN(F_GetOpenFilenameExt);
ZX_BUILTIN(F_GetSaveFilename);
ZX_BUILTIN(F_GetSaveFilenameExt);

// The built-ins that only say on the debug console that they do nothing here, and the splash
// settings.
void Interaction_RegisterUnsupported();
void Interaction_RegisterMessageStyling();
void Interaction_RegisterSplash();
// The high-score table: clear, add, add the current score, a place's value and name, drawing.
void Interaction_RegisterHighScores();
// The ten places in rows between the corners (rounded), each name at the left edge and its
// value ending at the right edge, in the draw font and colour.
void Interaction_DrawHighScores(double x1, double y1, double x2, double y2);

// Registers the interaction group, in its fixed order.
void InitInteractionFunctions();
