// Music files through media-control command strings: one alias per opened file, numbered from
// 1, its volume faded frame by frame like a sample's.
#include <AL/al.h>

#include <cstdio>
#include <cstring>

#include "Files/Base/VCL.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/SoundHardware_Music.h"
#include "Host/Media/MediaControl.h"
#include "Win32/SaveFolders.h"
#include "Zorvex.h"

namespace {

constexpr size_t kMusicPathSize = 256;
constexpr size_t kCommandSize = 1024;

char g_musicPath[kMusicPathSize];
// The number in the current alias, 0 for none. A stop sets it back to 0, so the next file is
// MediaFile1 again.
int32_t g_alias;
float g_musicVolume = 1.0f;
// Added to g_musicVolume once per Tick while g_musicFadeFrames lasts.
float g_musicFadeStep;
int32_t g_musicFadeFrames;
char g_errorText[1024];

// Sends one command; a failure prints the message with the error text in place of the last %s.
bool Send(const char* command, char* reply, uint32_t capacity) {
    uint32_t error = Media_SendString(command, reply, capacity);
    if (error == MEDIA_OK) return true;
    Media_ErrorText(error, g_errorText, sizeof g_errorText);
    return false;
}

// For commands whose answer does not matter; the small reply is thrown away.
bool Send(const char* command) {
    char reply[4];
    return Send(command, reply, sizeof reply);
}

bool Mode(char* reply, uint32_t capacity) {
    char command[64];
    std::snprintf(command, sizeof command, "status MediaFile%d mode", g_alias);
    if (Send(command, reply, capacity)) return true;
    DebugConsole->Output("error getting mp3 status - %s\n", g_errorText);
    return false;
}

// A music name refused before it reaches a command: it would add words to the command or does
// not fit the music path or the command text.
bool Acceptable(const char* path) {
    // A quote would end the quoted path early. The 64 leaves room for the words around the path in
    // the open command, the alias number and the terminator, so a path may have at most 959
    // characters.
    return !std::strchr(path, '"') && std::strlen(path) + 64 < kCommandSize;
}

}  // namespace

// Opens the file, sets its time format and exact seeking, then plays it, each by a command on the
// new alias. A failed step is printed and the following ones are still sent.
void MCI_PlayFile(const char* name, bool loop) {
    char path[kCommandSize];
    if (name[0] == '\\' || name[0] == '/') std::snprintf(path, sizeof path, "%s", name);
    else std::snprintf(path, sizeof path, "%s%s", GetGameDirectory(), name);
    ++g_alias;
    char command[kCommandSize];
    if (!Acceptable(path) || std::strlen(name) >= kMusicPathSize) {
        Media_ErrorText(MEDIA_ERROR_BAD_ARGUMENT, g_errorText, sizeof g_errorText);
        DebugConsole->Output("error opening mp3 file %s - %s\n", path, g_errorText);
        return;
    }
    std::snprintf(command, sizeof command, "open \"%s\" type mpegvideo alias MediaFile%d", path, g_alias);
    if (!Send(command)) DebugConsole->Output("error opening mp3 file %s - %s\n", path, g_errorText);
    std::snprintf(command, sizeof command, "set MediaFile%d time format milliseconds", g_alias);
    if (!Send(command)) DebugConsole->Output("error opening set file time format for %s - %s\n", path, g_errorText);
    std::snprintf(command, sizeof command, "set MediaFile%d seek exactly on", g_alias);
    if (!Send(command)) DebugConsole->Output("error opening set file seek exactly for %s - %s\n", path, g_errorText);
    std::snprintf(command, sizeof command, loop ? "play MediaFile%d repeat" : "play MediaFile%d", g_alias);
    if (!Send(command)) DebugConsole->Output("error playing file for %s - %s\n", path, g_errorText);
    // The volume belongs to the alias, so a newly opened file needs the current level sent again.
    MCI_SetVolume(g_musicVolume);
}

bool MCI_IsActive() {
    char reply[1024];
    if (!Mode(reply, sizeof reply)) return false;
    return std::strcmp(reply, "playing") == 0 || std::strcmp(reply, "paused") == 0;
}

bool MCI_IsPlaying() {
    char reply[1024];
    return Mode(reply, sizeof reply) && std::strcmp(reply, "playing") == 0;
}

void MCI_Stop() {
    // Alias 0 names no file, and asking for its mode would only print an error, so it is tested
    // first.
    if (g_alias == 0 || !MCI_IsActive()) return;
    char command[64];
    char reply[4];
    std::snprintf(command, sizeof command, "seek MediaFile%d to start", g_alias);
    if (!Send(command, reply, sizeof reply)) DebugConsole->Output("error stopping mp3 file seeking - %s\n", g_errorText);
    std::snprintf(command, sizeof command, "stop MediaFile%d", g_alias);
    if (!Send(command, reply, sizeof reply)) DebugConsole->Output("error stopping mp3 - %s\n", g_errorText);
    // Closing gives up the alias, so it has to follow the seek and the stop that still name it.
    std::snprintf(command, sizeof command, "close MediaFile%d", g_alias);
    if (!Send(command, reply, sizeof reply)) DebugConsole->Output("error closing mp3 - %s\n", g_errorText);
    g_alias = 0;
}

void MCI_SetVolume(float volume) {
    if (g_alias == 0) return;
    // The fraction is cut off: 0.5 gives 500 and 0.0019 gives 1.
    int32_t level = int32_t(volume * 1000.0f);
    char command[80];
    char reply[4];
    std::snprintf(command, sizeof command, "setaudio MediaFile%d volume to %d", g_alias, level);
    if (!Send(command, reply, sizeof reply))
        DebugConsole->Output("error setting mp3 volume to %g(%d) - %s\n", double(volume), level, g_errorText);
}

int32_t MCI_AliasNumber() { return g_alias; }

void SoundHardware::PlayMP3(const char* name, bool loop) {
    // A filled path means that music was started. It is stopped first because MCI_PlayFile moves
    // on to the next alias, after which the old file could no longer be addressed.
    if (g_musicPath[0]) StopMusic();
    std::snprintf(g_musicPath, sizeof g_musicPath, "%s", name);
    MCI_PlayFile(name, loop);
}

void SoundHardware::PlayMIDI(const char* name, bool loop) {
    if (g_musicPath[0]) StopMusic();
    std::snprintf(g_musicPath, sizeof g_musicPath, "%s", name);
    // The ".mid" or ".midi" extension becomes ".mp3", when the name fits the path.
    char* dot = std::strrchr(g_musicPath, '.');
    // The 5 is ".mp3" with its terminator, which must end within the path. In "town.midi" the dot
    // is at 4, so bytes 4 to 8 are replaced and the name becomes "town.mp3".
    if (dot && std::strlen(name) < kMusicPathSize && size_t(dot - g_musicPath) + 5 <= kMusicPathSize)
        std::memcpy(dot, ".mp3", 5);
    // A name too long for the path was cut when copied, so the full one is passed on and
    // MCI_PlayFile refuses it by its length.
    MCI_PlayFile(std::strlen(name) < kMusicPathSize ? g_musicPath : name, loop);
}

void SoundHardware::StopMusic() {
    g_musicPath[0] = '\0';
    MCI_Stop();
}

bool SoundHardware::PlayingMP3() { return MCI_IsPlaying(); }

// Only sets up a fade; a null sample means the music. From 1.0 to 0.5 over 10 frames the step is
// -0.05. Tick carries out the music's steps and StepFade a sample's.
void SoundHardware::SetVolume(SSoundBuffer* sample, float volume, int32_t time) {
    int32_t frames = Audio_FadeFrames(time);
    if (!sample) {
        g_musicFadeStep = (volume - g_musicVolume) / float(frames);
        g_musicFadeFrames = frames;
        return;
    }
    sample->fadeStep = (volume - sample->volume) / float(frames);
    sample->fadeFrames = frames;
}

void SoundHardware::Tick() {
    if (Switches.noAudio) return;
    if (Ready()) {
        ALenum error = alGetError();
        if (error != AL_NO_ERROR) DebugConsole->Output("OpenAL error: %d (%s)\n", int(error), "SoundHardware::Tick");
    }
    // Outside the Ready test, because the music goes through media control and fades without an
    // OpenAL context too.
    if (g_musicFadeFrames >= 1) {
        --g_musicFadeFrames;
        g_musicVolume += g_musicFadeStep;
        MCI_SetVolume(g_musicVolume);
    }
}

void SoundHardware::QuitMusic() {
    MCI_Stop();
    // MCI_Stop passes over an alias that is neither playing nor paused, so this follows for files
    // still open.
    Media_CloseAll();
    g_musicPath[0] = '\0';
    g_alias = 0;
    g_musicVolume = 1.0f;
    g_musicFadeFrames = 0;
}
