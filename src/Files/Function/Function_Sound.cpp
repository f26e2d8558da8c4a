// The sound group of built-ins: the legacy and CD families first, then the audio engine's audio_*
// family and the deprecated music built-ins, registered by InitSoundFunctions in their order.
#include <cstdint>

#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Function/Function_Value.h"
#include "Files/Sound/Audio_Main.h"

namespace {

using Args = ScriptValue*;

// Handles and other whole numbers are rounded here, not truncated as in the shader built-ins, so a
// handle that arrives as 2.9 means 3.
int32_t Id(const ScriptValue& value) { return Value_Rounded(value); }
// The vector, gain and pitch calls go through float. Where a double is wanted, as for the second
// argument of F_PlaySound, Value_Number is used directly.
float F32(const ScriptValue& value) { return float(Value_Number(value)); }
void SetReal(ScriptValue& result, double value) { ScriptValue_SetReal(result, value); }
// Truth values go back to the script as the reals 1 and 0.
void SetBool(ScriptValue& result, bool value) { ScriptValue_SetReal(result, value ? 1.0 : 0.0); }

// Frees what the result held before overwriting it, since a string left there would otherwise be
// lost. The result gets its own duplicate of the text, so it does not depend on how long the
// original lives.
void SetText(ScriptValue& result, const char* text) {
    ScriptValue_Free(result);
    result.kind = VALUE_STRING;
    result.str = String_Duplicate(text);
}

// Listener and emitter vectors.
void F_ListenerPosition(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The built-ins without a listener argument address listener 0. F_ListenerSetPosition makes
    // the same call with the listener taken from the script, which moves the other arguments up by
    // one.
    Audio_SetListenerPosition(0, F32(a[0]), F32(a[1]), F32(a[2]));
}
void F_ListenerVelocity(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Audio_SetListenerVelocity(0, F32(a[0]), F32(a[1]), F32(a[2]));
}
void F_ListenerOrientation(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The six numbers are passed in script order and all are needed. The highest index read in
    // such a function must stay below the argCount of its kAudio row: here a[5] with a count of 6.
    Audio_SetListenerOrientation(0, F32(a[0]), F32(a[1]), F32(a[2]), F32(a[3]), F32(a[4]), F32(a[5]));
}
void F_EmitterPosition(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The emitter takes a[0], so the vector begins at a[1], one place later than in the listener
    // built-ins above.
    Audio_SetEmitterPosition(Id(a[0]), F32(a[1]), F32(a[2]), F32(a[3]));
}
void F_EmitterVelocity(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Audio_SetEmitterVelocity(Id(a[0]), F32(a[1]), F32(a[2]), F32(a[3]));
}

// The same flag decides which family works: the legacy sound_* built-ins that play sounds do so
// only while it is off.
void F_System(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) { SetBool(r, AudioEngineOn); }
// The handle goes back as a real, and Id turns it into a whole number again when the script passes
// it to the other emitter built-ins.
void F_EmitterCreate(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) { SetReal(r, Audio_CreateEmitter()); }
void F_EmitterFree(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Audio_FreeEmitter(Id(a[0])); }

void F_PlaySound(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    // Set before the check so that a call with unfit arguments answers -1 and plays nothing.
    SetReal(r, -1);
    // Tests the count and the kinds itself. The other built-ins in this group read their arguments
    // directly and convert them with Id, F32 or Arg_GetInt.
    if (!Function_CheckArgs(argc, a, {VALUE_REAL, VALUE_REAL, VALUE_REAL})) return;
    SetReal(r, Audio_PlaySimpleSound(Id(a[0]), Value_Number(a[1]), Id(a[2])));
}
void F_PlaySoundOn(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The first three arguments are whole numbers and the fourth stays a double. What the engine
    // answers goes back unchanged.
    SetReal(r, Audio_PlaySound(Id(a[0]), Id(a[1]), Id(a[2]), Value_Number(a[3])));
}
void F_PlaySoundAt(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The indexes must keep to the script's order: a[0] is a whole number, a[1] to a[6] are
    // floats, a[7] is whole again and a[8] stays a double.
    SetReal(r, Audio_PlaySoundAt(Id(a[0]), F32(a[1]), F32(a[2]), F32(a[3]), F32(a[4]), F32(a[5]), F32(a[6]), Id(a[7]),
                                 Value_Number(a[8])));
}
void F_FalloffSetModel(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Audio_SetFalloffModel(Id(a[0])); }
// Stop, pause and resume pass one rounded number on and leave the result untouched, as do the
// other built-ins here that only change something.
void F_StopSound(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Audio_StopSound(Id(a[0])); }
void F_PauseSound(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Audio_PauseSound(Id(a[0])); }
void F_ResumeSound(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Audio_ResumeSound(Id(a[0])); }
void F_PauseAll(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Audio_PauseAll(); }
void F_ResumeAll(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Audio_ResumeAll(); }
void F_IsPlaying(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) { SetBool(r, Audio_IsPlaying(Id(a[0]))); }
void F_IsPaused(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) { SetBool(r, Audio_IsPaused(Id(a[0]))); }
void F_Exists(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) { SetBool(r, Audio_Exists(Id(a[0]))); }
// Sets the gain of listener 0 only. F_SetMasterGain is the form in which the script names the
// listener.
void F_MasterGain(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Audio_SetMasterGain(0, F32(a[0])); }
void F_EmitterExists(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetBool(r, Audio_EmitterExists(Id(a[0])));
}
void F_GetType(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) { SetReal(r, Audio_GetType(Id(a[0]))); }
void F_EmitterGain(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Audio_SetEmitterGain(Id(a[0]), F32(a[1])); }
void F_EmitterPitch(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Audio_SetEmitterPitch(Id(a[0]), F32(a[1]));
}
void F_EmitterFalloff(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The emitter is followed by three floats, passed on in the order given; no range or order
    // between them is checked here.
    Audio_SetEmitterFalloff(Id(a[0]), F32(a[1]), F32(a[2]), F32(a[3]));
}
void F_ChannelNum(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Audio_SetChannelCount(Id(a[0])); }

// The music built-ins of an older audio system only say so.
template <const char* Name>
void F_Deprecated(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    // Only writes the line to the debug console. The arguments are not read and the result is not
    // set, so an old script that calls one of these carries on without music.
    DebugConsole->Output("%s :: deprecated function\n", Name);
}
// These names are arrays because a string literal cannot be a template argument. Each array serves
// both as the registered name and as the name in the message, so the two cannot drift apart.
constexpr char kPlayMusic[] = "audio_play_music";
constexpr char kStopMusic[] = "audio_stop_music";
constexpr char kPauseMusic[] = "audio_pause_music";
constexpr char kResumeMusic[] = "audio_resume_music";
constexpr char kMusicIsPlaying[] = "audio_music_is_playing";
constexpr char kMusicGain[] = "audio_music_gain";

void F_SoundGain(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The third argument is rounded to a whole number, while the gain itself keeps its fraction.
    Audio_SetGain(Id(a[0]), F32(a[1]), Id(a[2]));
}
void F_SoundPitch(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { Audio_SetPitch(Id(a[0]), F32(a[1])); }
void F_StopAll(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { Audio_StopAllVoices(false); }
void F_SoundLength(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetReal(r, Audio_GetSoundLength(Id(a[0])));
}
void F_EmitterGetGain(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetReal(r, Audio_GetEmitterGain(Id(a[0])));
}
void F_EmitterGetPitch(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetReal(r, Audio_GetEmitterPitch(Id(a[0])));
}

// One component of an emitter's position (0 to 2) or velocity (3 to 5).
template <int Component>
void F_EmitterComponent(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // Both getters write all three components at once, so the whole vector is fetched even though
    // a single number is returned.
    float v[3];
    // Component is a compile-time constant, so each of the six built-ins always takes the same
    // branch. The velocity numbers begin at 3.
    if (Component < 3) Audio_GetEmitterPosition(Id(a[0]), &v[0], &v[1], &v[2]);
    else Audio_GetEmitterVelocity(Id(a[0]), &v[0], &v[1], &v[2]);
    // The remainder turns the number back into an axis: Component 4 is a velocity, and 4 % 3 = 1
    // picks its second part, registered as audio_emitter_get_vy.
    SetReal(r, v[Component % 3]);
}

void F_ListenerSetPosition(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The listener comes from a[0]; apart from that it is the call that F_ListenerPosition makes
    // for listener 0.
    Audio_SetListenerPosition(Id(a[0]), F32(a[1]), F32(a[2]), F32(a[3]));
}
void F_ListenerSetVelocity(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Audio_SetListenerVelocity(Id(a[0]), F32(a[1]), F32(a[2]), F32(a[3]));
}
void F_ListenerSetOrientation(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // Seven arguments: the listener and then the same six numbers that F_ListenerOrientation
    // takes, each one place later.
    Audio_SetListenerOrientation(Id(a[0]), F32(a[1]), F32(a[2]), F32(a[3]), F32(a[4]), F32(a[5]), F32(a[6]));
}
void F_ListenerGetData(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetReal(r, Audio_GetListenerData(Id(a[0])));
}
void F_SetMasterGain(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The listener comes first and the gain second, so a script moving over from audio_master_gain
    // has to put the listener in front.
    Audio_SetMasterGain(Id(a[0]), F32(a[1]));
}
void F_GetMasterGain(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetReal(r, Audio_GetMasterGain(Id(a[0])));
}
void F_SoundGetGain(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) { SetReal(r, Audio_GetGain(Id(a[0]))); }
void F_SoundGetPitch(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) { SetReal(r, Audio_GetPitch(Id(a[0]))); }
// Goes through SetText, so the script receives a copy of the name and not the engine's own string.
void F_GetName(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) { SetText(r, Audio_GetName(Id(a[0]))); }
void F_SoundSetTrackPosition(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The position is narrowed to float, so a value read back may differ slightly from the one the
    // script gave.
    Audio_SetTrackPos(Id(a[0]), F32(a[1]));
}
void F_SoundGetTrackPosition(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetReal(r, Audio_GetTrackPos(Id(a[0])));
}

// The mask built-ins read whole numbers as every Arg_GetInt reader does and answer unsigned.
void F_SoundGetListenerMask(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // An unsigned mask keeps its top bit as a positive number in the result: with all 32 bits set
    // the script sees 4294967295, not -1.
    SetReal(r, Audio_GetVoiceMask(Arg_GetInt(a, 0)));
}
void F_SoundSetListenerMask(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The cast keeps the bit pattern, so a script may pass -1 to set all 32 bits.
    Audio_SetVoiceMask(Arg_GetInt(a, 0), uint32_t(Arg_GetInt(a, 1)));
}
void F_EmitterGetListenerMask(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    SetReal(r, Audio_GetEmitterMask(Arg_GetInt(a, 0)));
}
// Takes the emitter in a[0] and the mask in a[1], the same order as the voice form above, with the
// same conversion of the mask.
void F_EmitterSetListenerMask(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Audio_SetEmitterMask(Arg_GetInt(a, 0), uint32_t(Arg_GetInt(a, 1)));
}
void F_GetListenerMask(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) { SetReal(r, Audio_GetListenerMask()); }
void F_SetListenerMask(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // There is no handle here, so the mask is a[0]; the voice and emitter forms have it in a[1].
    Audio_SetListenerMask(uint32_t(Arg_GetInt(a, 0)));
}
// Takes no argument from the script and always asks for entry 0, however many listeners
// F_GetListenerCount reports.
void F_GetListenerInfo(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) { SetReal(r, Audio_GetListenerInfo(0)); }
void F_GetListenerCount(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) {
    SetReal(r, Audio_GetListenerCount());
}

}  // namespace

// The legacy call must stay in front of the table to keep the fixed order of registration. Both
// families are registered whichever engine is on; the choice between them is made when a built-in
// runs.
void InitSoundFunctions() {
    RegisterLegacySoundFunctions();
    // One row for each built-in: the script name, the function and its argument count. The
    // functions index their arguments without testing argc, F_PlaySound aside, so a count lower
    // than what a function reads would let it read past the arguments given.
    static const struct {
        const char* name;
        BuiltinFunction function;
        int32_t argCount;
    } kAudio[] = {
        {"audio_listener_position", F_ListenerPosition, 3},
        {"audio_listener_velocity", F_ListenerVelocity, 3},
        {"audio_listener_orientation", F_ListenerOrientation, 6},
        {"audio_emitter_position", F_EmitterPosition, 4},
        {"audio_emitter_velocity", F_EmitterVelocity, 4},
        {"audio_system", F_System, 0},
        {"audio_emitter_create", F_EmitterCreate, 0},
        {"audio_emitter_free", F_EmitterFree, 1},
        {"audio_play_sound", F_PlaySound, 3},
        {"audio_play_sound_on", F_PlaySoundOn, 4},
        {"audio_play_sound_at", F_PlaySoundAt, 9},
        {"audio_falloff_set_model", F_FalloffSetModel, 1},
        {"audio_stop_sound", F_StopSound, 1},
        {"audio_pause_sound", F_PauseSound, 1},
        {"audio_resume_sound", F_ResumeSound, 1},
        {"audio_pause_all", F_PauseAll, 0},
        {"audio_resume_all", F_ResumeAll, 0},
        {"audio_is_playing", F_IsPlaying, 1},
        {"audio_is_paused", F_IsPaused, 1},
        {"audio_exists", F_Exists, 1},
        {"audio_master_gain", F_MasterGain, 1},
        {"audio_emitter_exists", F_EmitterExists, 1},
        {"audio_get_type", F_GetType, 1},
        {"audio_emitter_gain", F_EmitterGain, 2},
        {"audio_emitter_pitch", F_EmitterPitch, 2},
        {"audio_emitter_falloff", F_EmitterFalloff, 4},
        {"audio_channel_num", F_ChannelNum, 1},
        {kPlayMusic, F_Deprecated<kPlayMusic>, 2},
        {kStopMusic, F_Deprecated<kStopMusic>, 0},
        {kPauseMusic, F_Deprecated<kPauseMusic>, 0},
        {kResumeMusic, F_Deprecated<kResumeMusic>, 0},
        {kMusicIsPlaying, F_Deprecated<kMusicIsPlaying>, 0},
        {kMusicGain, F_Deprecated<kMusicGain>, 2},
        {"audio_sound_gain", F_SoundGain, 3},
        {"audio_sound_pitch", F_SoundPitch, 2},
        {"audio_stop_all", F_StopAll, 0},
        {"audio_sound_length", F_SoundLength, 1},
        {"audio_emitter_get_gain", F_EmitterGetGain, 1},
        {"audio_emitter_get_pitch", F_EmitterGetPitch, 1},
        {"audio_emitter_get_x", F_EmitterComponent<0>, 1},
        {"audio_emitter_get_y", F_EmitterComponent<1>, 1},
        {"audio_emitter_get_z", F_EmitterComponent<2>, 1},
        {"audio_emitter_get_vx", F_EmitterComponent<3>, 1},
        {"audio_emitter_get_vy", F_EmitterComponent<4>, 1},
        {"audio_emitter_get_vz", F_EmitterComponent<5>, 1},
        {"audio_listener_set_position", F_ListenerSetPosition, 4},
        {"audio_listener_set_velocity", F_ListenerSetVelocity, 4},
        {"audio_listener_set_orientation", F_ListenerSetOrientation, 7},
        {"audio_listener_get_data", F_ListenerGetData, 1},
        {"audio_set_master_gain", F_SetMasterGain, 2},
        {"audio_get_master_gain", F_GetMasterGain, 1},
        {"audio_sound_get_gain", F_SoundGetGain, 1},
        {"audio_sound_get_pitch", F_SoundGetPitch, 1},
        {"audio_get_name", F_GetName, 1},
        {"audio_sound_set_track_position", F_SoundSetTrackPosition, 2},
        {"audio_sound_get_track_position", F_SoundGetTrackPosition, 1},
        {"audio_sound_get_listener_mask", F_SoundGetListenerMask, 1},
        {"audio_sound_set_listener_mask", F_SoundSetListenerMask, 2},
        {"audio_emitter_get_listener_mask", F_EmitterGetListenerMask, 1},
        {"audio_emitter_set_listener_mask", F_EmitterSetListenerMask, 2},
        {"audio_get_listener_mask", F_GetListenerMask, 0},
        {"audio_set_listener_mask", F_SetListenerMask, 1},
        {"audio_get_listener_info", F_GetListenerInfo, 0},
        {"audio_get_listener_count", F_GetListenerCount, 0},
    };
    // Registers in table order, so moving a row changes the order of registration.
    for (const auto& entry : kAudio) Function_Register(entry.name, entry.function, entry.argCount);
}
