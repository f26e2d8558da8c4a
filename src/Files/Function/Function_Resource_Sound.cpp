// The sound rows of the resource group: queries of the legacy sound list, and sounds added,
// replaced, released and deleted. Under the audio engine the changing rows do nothing.
#include "Files/Base/Common.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Value.h"
#include "Files/Option/Option.h"
#include "Files/Sound/Audio_Main.h"
#include "Zorvex_Services.h"

namespace {

using Args = ScriptValue*;

// Read from the options on every call, so the functions hold no copy of the choice.
bool AudioEngine() { return (g_GameOptions.flags & kOptionAudioEngine) != 0; }
// Script truth starts at 0.5: 1 is true, while 0.4 and -1 are false.
bool Flag(const ScriptValue& value) { return Value_Number(value) >= 0.5; }

void F_SoundExists(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t index = Value_Rounded(a[0]);
    // The only function here that asks both systems. The same index is looked up in whichever one
    // the options select.
    ScriptValue_SetReal(r, (AudioEngine() ? Audio_Exists(index) : Sound_Exists(index)) ? 1 : 0);
}

void F_SoundGetName(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The old content is released before the result is overwritten, and the name is duplicated so
    // that the result has its own copy.
    ScriptValue_Free(r);
    ScriptValue_SetString(r, String_Duplicate(Sound_GetName(Value_Rounded(a[0]))));
}

void F_SoundGetKind(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t index = Value_Rounded(a[0]);
    // Existence is tested first, so -1 marks a missing sound and the kind is read only for one
    // that exists.
    ScriptValue_SetReal(r, Sound_Exists(index) ? Sound_GetKind(index) : -1);
}

void F_SoundGetPreload(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t index = Value_Rounded(a[0]);
    // Three answers: 1 or 0 for an existing sound, -1 for a missing one.
    ScriptValue_SetReal(r, Sound_Exists(index) ? (Sound_GetPreload(index) ? 1 : 0) : -1);
}

void F_SoundDiscard(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // No existence test is made here; the rounded index goes straight to the sound code.
    if (!AudioEngine()) Sound_Discard(Value_Rounded(a[0]));
}

void F_SoundRestore(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    if (!AudioEngine()) Sound_Restore(Value_Rounded(a[0]));
}

void F_SoundAdd(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // Under the audio engine the function leaves before the result is written.
    if (AudioEngine()) return;
    ScriptValue_SetReal(r, Sound_Add(Value_Text(a[0]), Value_Rounded(a[1]), Flag(a[2])));
}

void F_SoundReplace(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    if (AudioEngine()) return;
    int32_t index = Value_Rounded(a[0]);
    // Reported and stopped here, so the file name and kind are not even read for a missing sound.
    if (!Sound_Exists(index)) {
        Code_ReportError("Trying to replace non-existing sound.", false);
        return;
    }
    ScriptValue_SetReal(r, Sound_Replace(index, Value_Text(a[1]), Value_Rounded(a[2]), Flag(a[3])) ? 1 : 0);
}

void F_SoundDelete(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // This test precedes the lookup, so under the audio engine a bad index brings no message.
    if (AudioEngine()) return;
    int32_t index = Value_Rounded(a[0]);
    if (!Sound_Exists(index)) {
        Code_ReportError("Trying to delete non-existing sound.", false);
        return;
    }
    // 1 or 0 tells whether the deletion worked.
    ScriptValue_SetReal(r, Sound_Delete(index) ? 1 : 0);
}

}  // namespace

void InitSoundResourceFunctions() {
    // The short name and sound_get_name run the same function.
    Function_Register("sound_name", F_SoundGetName, 1);
    Function_Register("sound_exists", F_SoundExists, 1);
    Function_Register("sound_get_name", F_SoundGetName, 1);
    Function_Register("sound_get_kind", F_SoundGetKind, 1);
    Function_Register("sound_get_preload", F_SoundGetPreload, 1);
    Function_Register("sound_discard", F_SoundDiscard, 1);
    Function_Register("sound_restore", F_SoundRestore, 1);
    Function_Register("sound_add", F_SoundAdd, 3);
    Function_Register("sound_replace", F_SoundReplace, 4);
    Function_Register("sound_delete", F_SoundDelete, 1);
}
