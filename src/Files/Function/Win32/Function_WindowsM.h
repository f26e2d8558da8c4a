#pragma once
// The built-ins that exist for the platform: priority, window caption, clipboard and the raw
// window and device handles (registered by the misc group).
#include <cstdint>

#include "Files/Variable/ScriptValue.h"

class CInstance;

void F_WindowHandle(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_WindowDevice(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_SetProgramPriority(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_SetApplicationTitle(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_ClipboardHasText(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_ClipboardSetText(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);
void F_ClipboardGetText(ScriptValue& result, CInstance* self, CInstance* other, int32_t argc, ScriptValue* args);

// The niceness set_program_priority gives for a rounded argument (-3 lowest to 3 highest;
// other values are normal).
int ProgramPriority_Nice(int priority);
