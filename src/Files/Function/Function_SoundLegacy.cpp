// The legacy engine's sound_* built-ins, the CD built-ins and MCI_command.
#include <cstdint>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Function/Function_Value.h"
#include "Files/Option/Option.h"
#include "Files/Sound/CD_Audio.h"
#include "Files/Sound/Sound_Class.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Sound/Sound_Slots.h"
#include "Host/Media/MediaControl.h"
#include "Zorvex.h"

namespace {

using Args = ScriptValue*;

void SetReal(ScriptValue& result, double value) { ScriptValue_SetReal(result, value); }
void SetBool(ScriptValue& result, bool value) { ScriptValue_SetReal(result, value ? 1.0 : 0.0); }

// Both conditions are needed: the newer audio engine must be off and audio must not be switched
// off. When this is false the legacy built-ins that test it do nothing and report nothing.
bool LegacyOn() { return !AudioEngineOn && !Switches.noAudio; }

// The named sound with its slot (loaded on first use); null, reported, when there is none.
CSound* SoundWithSlot(const ScriptValue& index, int32_t* slot) {
    // The slot is written only when a sound is found, so a caller must test the returned pointer
    // before using it.
    CSound* sound = Sound_Get(Value_Rounded(index));
    if (!sound) {
        Code_ReportError("Sound does not exist.", false);
        return nullptr;
    }
    *slot = sound->GetHandle();
    return sound;
}

// One body serves sound_play and sound_loop; the flag is handed on to Sound_Play.
template <bool Loop>
void F_SoundPlay(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    int32_t slot;
    // Null means either that the legacy engine is off, which is silent, or that the sound does not
    // exist, which has been reported. In both cases slot has no value and must not be read.
    CSound* sound = LegacyOn() ? SoundWithSlot(a[0], &slot) : nullptr;
    if (!sound) return;
    Sound_Play(sound->fileName, slot, Loop);
    // The sound's stored volume is set again after each start, so a volume given earlier by
    // sound_volume also holds for this playing.
    Sound_SetVolume(slot, float(sound->volume), 1);
}

void F_SoundStop(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    int32_t slot;
    CSound* sound = LegacyOn() ? SoundWithSlot(a[0], &slot) : nullptr;
    // The file name goes along with the slot, as it does when playing and when asking whether the
    // sound plays.
    if (sound) Sound_Stop(sound->fileName, slot);
}

void F_SoundStopAll(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    if (LegacyOn()) Sound_StopAll();
}

// Uses Sound_Get directly, so asking about a sound that does not exist is not reported. The result
// is then left as it was, as it is when the legacy engine is off.
void F_SoundIsPlaying(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    if (!LegacyOn()) return;
    CSound* sound = Sound_Get(Value_Rounded(a[0]));
    if (sound) SetBool(r, Sound_IsPlaying(sound->fileName, sound->GetHandle()));
}

void F_SoundVolume(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    int32_t slot;
    CSound* sound = LegacyOn() ? SoundWithSlot(a[0], &slot) : nullptr;
    if (!sound) return;
    // The volume is kept in the sound as well as sent to the slot, because F_SoundPlay reads it at
    // the next start. Storing it as a double keeps the script's exact number.
    sound->volume = Value_Number(a[1]);
    Sound_SetVolume(slot, float(sound->volume), 1);
}

void F_SoundFade(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    int32_t slot;
    CSound* sound = LegacyOn() ? SoundWithSlot(a[0], &slot) : nullptr;
    // The faded volume is not stored in the sound, so the next sound_play goes back to the last
    // sound_volume. The third argument comes from the script here, where play and volume pass a
    // fixed 1.
    if (sound) Sound_SetVolume(slot, float(Value_Number(a[1])), Value_Rounded(a[2]));
}

void F_SoundGlobalVolume(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    if (LegacyOn()) Sound_SetMasterVolume(float(Value_Number(a[0])));
}

// Keeps two names callable, sound_background_tempo and sound_set_search_directory, so that scripts
// using them still run.
void F_Nothing(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {}

// Built-ins whose effect the device does not have: the look-up (with its report) and the slot.
void F_SoundLookUp(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    int32_t slot;
    // The slot is thrown away, but asking for it still loads the sound on first use. Only a[0] is
    // read, which is why one function can serve rows with quite different argument counts.
    if (LegacyOn()) SoundWithSlot(a[0], &slot);
}

// The same under either engine and under -noaudio.
void F_Sound3DLookUp(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    int32_t slot;
    // There is no LegacyOn test here, so a missing sound is reported even when the legacy family
    // is otherwise silent.
    SoundWithSlot(a[0], &slot);
}

// The CD call is a template argument, so each row of the table gets a plain function of the
// built-in type. Operations that answer nothing leave the result untouched.
template <void (*Operation)()>
void F_CD(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    Operation();
}
template <bool (*Query)()>
void F_CDTest(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) {
    SetBool(r, Query());
}
// For whole-number answers; the yes-or-no queries go through F_CDTest, which turns them into 1 or
// 0.
template <int32_t (*Query)()>
void F_CDNumber(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) {
    SetReal(r, Query());
}
void F_CDTrackLength(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetReal(r, CD_TrackLength(Value_Rounded(a[0])));
}
// Both numbers are rounded, so 1.6 as the first one means 2.
void F_CDPlay(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { CD_Play(Value_Rounded(a[0]), Value_Rounded(a[1])); }
void F_CDSetPosition(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { CD_SetPosition(Value_Rounded(a[0])); }
void F_CDSetTrackPosition(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CD_SetTrackPosition(Value_Rounded(a[0]));
}

// Sends a text command and gives the reply; an argument of another kind sends nothing.
void F_MCICommand(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // Filled with zeros so that the result is an empty string when no command is sent. A reply has
    // room for 255 characters and the closing zero.
    char reply[256] = {};
    if (const char* command = Value_Text(a[0])) Media_SendString(command, reply, sizeof reply);
    // The old value is released before the kind and pointer are overwritten. The reply is
    // duplicated because the buffer ends with this function.
    ScriptValue_Free(r);
    r.kind = VALUE_STRING;
    r.str = String_Duplicate(reply);
}

}  // namespace

void RegisterLegacySoundFunctions() {
    // Rows have the same layout as those of the audio_* table. F_SoundLookUp appears with counts
    // from 2 to 8: the count belongs to the script's call, not to what the function reads.
    static const struct {
        const char* name;
        BuiltinFunction function;
        int32_t argCount;
    } kLegacy[] = {
        {"sound_play", F_SoundPlay<false>, 1},
        {"sound_loop", F_SoundPlay<true>, 1},
        {"sound_stop", F_SoundStop, 1},
        {"sound_stop_all", F_SoundStopAll, 0},
        {"sound_isplaying", F_SoundIsPlaying, 1},
        {"sound_volume", F_SoundVolume, 2},
        {"sound_fade", F_SoundFade, 3},
        {"sound_pan", F_SoundLookUp, 2},
        {"sound_background_tempo", F_Nothing, 1},
        {"sound_global_volume", F_SoundGlobalVolume, 1},
        {"sound_set_search_directory", F_Nothing, 1},
        {"sound_effect_set", F_SoundLookUp, 2},
        {"sound_effect_chorus", F_SoundLookUp, 8},
        {"sound_effect_compressor", F_SoundLookUp, 7},
        {"sound_effect_echo", F_SoundLookUp, 6},
        {"sound_effect_flanger", F_SoundLookUp, 8},
        {"sound_effect_gargle", F_SoundLookUp, 3},
        {"sound_effect_equalizer", F_SoundLookUp, 4},
        {"sound_effect_reverb", F_SoundLookUp, 5},
        {"sound_3d_set_sound_position", F_SoundLookUp, 4},
        {"sound_3d_set_sound_velocity", F_Sound3DLookUp, 4},
        {"sound_3d_set_sound_distance", F_Sound3DLookUp, 3},
        {"sound_3d_set_sound_cone", F_Sound3DLookUp, 7},
        {"cd_init", F_CD<CD_Init>, 0},
        {"cd_present", F_CDTest<CD_Present>, 0},
        {"cd_number", F_CDNumber<CD_Number>, 0},
        {"cd_playing", F_CDTest<CD_Playing>, 0},
        {"cd_paused", F_CDTest<CD_Paused>, 0},
        {"cd_track", F_CDNumber<CD_Track>, 0},
        {"cd_length", F_CDNumber<CD_Length>, 0},
        {"cd_track_length", F_CDTrackLength, 1},
        {"cd_position", F_CDNumber<CD_Position>, 0},
        {"cd_track_position", F_CDNumber<CD_TrackPosition>, 0},
        {"cd_play", F_CDPlay, 2},
        {"cd_stop", F_CD<CD_Stop>, 0},
        {"cd_pause", F_CD<CD_Pause>, 0},
        {"cd_resume", F_CD<CD_Resume>, 0},
        {"cd_set_position", F_CDSetPosition, 1},
        {"cd_set_track_position", F_CDSetTrackPosition, 1},
        {"cd_open_door", F_CD<CD_OpenDoor>, 0},
        {"cd_close_door", F_CD<CD_CloseDoor>, 0},
        {"MCI_command", F_MCICommand, 1},
    };
    // Runs through the rows from top to bottom, so their order in the table is the order of
    // registration.
    for (const auto& entry : kLegacy) Function_Register(entry.name, entry.function, entry.argCount);
}
