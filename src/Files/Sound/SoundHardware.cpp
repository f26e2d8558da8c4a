/*
 * Opens and closes the one OpenAL device and context, with freealut on top. A non-null g_context
 * is the sign of readiness: a second Init returns true at once, and a failed one sets device and
 * context back to null so that it can be tried again. Quit takes things down in the reverse order
 * of Init.
 */
#include "Files/Sound/SoundHardware.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include "Files/Base/VCL.h"
#include "Files/Sound/Audio_Main.h"
#include "Zorvex.h"

namespace {

ALCdevice* g_device;
ALCcontext* g_context;
bool g_alut;

}  // namespace

bool SoundHardware::Init(int32_t sources) {
    if (Switches.noAudio || g_context) return g_context != nullptr;
    g_device = alcOpenDevice(nullptr);
    if (!g_device) {
        DebugConsole->Output("Could not open the sound device\n");
        return false;
    }
    // Key and value pairs: the first 0 is the number of stereo sources, the second ends the list.
    const ALCint attributes[] = {ALC_MONO_SOURCES, sources, ALC_STEREO_SOURCES, 0, 0};
    g_context = alcCreateContext(g_device, attributes);
    if (!g_context || !alcMakeContextCurrent(g_context)) {
        DebugConsole->Output("Could not create the sound context\n");
        if (g_context) alcDestroyContext(g_context);
        alcCloseDevice(g_device);
        g_context = nullptr;
        g_device = nullptr;
        return false;
    }
    // The context is already current, so freealut must not make its own. If it fails, Init still
    // succeeds and g_alut keeps later code from calling it.
    g_alut = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;
    CheckErrors();
    return true;
}

void SoundHardware::Quit() {
    if (Switches.noAudio || !g_context) return;
    // Comes first, while the context is still current for OpenAL calls.
    Audio_Shutdown();
    if (g_alut) alutExit();
    g_alut = false;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_context);
    alcCloseDevice(g_device);
    g_context = nullptr;
    g_device = nullptr;
}

bool SoundHardware::Ready() { return g_context != nullptr; }

int32_t SoundHardware::SourceCapacity() {
    if (!g_device) return 0;
    ALCint mono = 0;
    alcGetIntegerv(g_device, ALC_MONO_SOURCES, 1, &mono);
    return mono;
}

void SoundHardware::CheckErrors() {
    if (!g_context) return;
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output("AL Error : %08x(%d)\n", unsigned(error), int(error));
    if (!g_alut) return;
    ALenum alutError = alutGetError();
    if (alutError != ALUT_ERROR_NO_ERROR) DebugConsole->Output("ALUT Error : %s\n", alutGetErrorString(alutError));
}
