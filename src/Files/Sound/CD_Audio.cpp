/*
 * Controls a CD drive by sending text commands to the media-control layer and reading its text
 * answers. Send puts each answer into the one shared buffer g_reply, where ReplyIs and NumberAt
 * read it, so an answer must be used before the next command goes out. CD_Present sends commands
 * too and therefore comes before the actual question. The time format is state of the device that
 * the calls share: those that switch to milliseconds switch back to track, minute, second and
 * frame before they return.
 */
#include "Files/Sound/CD_Audio.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Host/Media/MediaControl.h"

namespace {

constexpr uint32_t kReplySize = 20;

CDCommandSender g_sender = Media_SendString;
char g_reply[kReplySize];

// Sends one command; the reply is cleared first, so a failed command leaves no stale answer.
const char* Send(const char* command) {
    std::memset(g_reply, 0, sizeof g_reply);
    g_sender(command, g_reply, kReplySize);
    // A sender that fills all 20 bytes would leave no terminator, which strcmp and strlen need.
    g_reply[kReplySize - 1] = '\0';
    return g_reply;
}

bool ReplyIs(const char* text) { return std::strcmp(g_reply, text) == 0; }

// The value of the leading decimal digits of at most length characters from start (0 for none).
int32_t NumberAt(size_t start, size_t length = kReplySize) {
    // With 64 bits, one more digit on a value up to INT32_MAX cannot overflow before the check
    // below caps it. From "03:01:20:40", start 3 and length 2 give 1.
    int64_t value = 0;
    size_t size = std::strlen(g_reply);
    for (size_t i = start; i < size && i < start + length; ++i) {
        if (g_reply[i] < '0' || g_reply[i] > '9') break;
        value = value * 10 + (g_reply[i] - '0');
        if (value > INT32_MAX) return INT32_MAX;
    }
    return int32_t(value);
}

int32_t StatusNumber(const char* command) {
    Send(command);
    return NumberAt(0);
}

// The mode is asked last because CD_Present overwrites the reply. Without a disc the result is
// false whatever the drive's mode.
bool ModeIs(const char* first, const char* second = nullptr) {
    Send("open cdaudio");
    if (!CD_Present()) return false;
    Send("status cdaudio mode");
    return ReplyIs(first) || (second && ReplyIs(second));
}

}  // namespace

// Null brings back the media-control layer, so g_sender can be called without a test.
void CD_SetSender(CDCommandSender sender) { g_sender = sender ? sender : Media_SendString; }

void CD_Init() {
    Send("close cdaudio");
    Send("open cdaudio");
}

bool CD_Present() {
    Send("open cdaudio");
    Send("status cdaudio media present");
    return ReplyIs("true");
}

int32_t CD_Number() {
    Send("open cdaudio");
    if (!CD_Present()) return 0;
    return StatusNumber("status cdaudio number of tracks");
}

bool CD_Playing() { return ModeIs("playing"); }
// A stopped disc counts as paused as well.
bool CD_Paused() { return ModeIs("paused", "stopped"); }

// The track is the first two digits of a position such as "03:01:20:40", which gives 3. That holds
// only in the tmsf format, so the format is set first.
int32_t CD_Track() {
    Send("open cdaudio");
    Send("set cdaudio time format tmsf wait");
    if (!CD_Present()) return 0;
    Send("status cdaudio position");
    return NumberAt(0, 2);
}

int32_t CD_Length() {
    Send("open cdaudio");
    Send("set cdaudio time format ms wait");
    int32_t length = CD_Present() ? StatusNumber("status cdaudio length wait") : 0;
    // The length is already a number by now, so this command may overwrite the reply. It runs
    // without a disc too, as the format was changed in either case.
    Send("set cdaudio time format tmsf wait");
    return length;
}

int32_t CD_TrackLength(int32_t track) {
    Send("open cdaudio");
    // Refused before the time format changes, so this return has nothing to restore. Without a
    // disc CD_Number is 0 and no track passes.
    if (track < 1 || track > CD_Number()) return 0;
    Send("set cdaudio time format milliseconds wait");
    int32_t length = 0;
    if (CD_Present()) {
        char command[256];
        std::snprintf(command, sizeof command, "status cdaudio length track %d", track);
        Send(command);
        length = NumberAt(0);
    }
    Send("set cdaudio time format tmsf wait");
    return length;
}

int32_t CD_Position() {
    Send("open cdaudio");
    Send("set cdaudio time format milliseconds wait");
    int32_t position = CD_Present() ? StatusNumber("status cdaudio position") : 0;
    Send("set cdaudio time format tmsf wait");
    return position;
}

int32_t CD_TrackPosition() {
    Send("open cdaudio");
    Send("set cdaudio time format tmsf wait");
    if (!CD_Present()) return 0;
    Send("status cdaudio position");
    // tt:mm:ss:ff
    int32_t minutes = NumberAt(3, 2);
    int32_t seconds = NumberAt(6, 2);
    // Frames are dropped, so the result is in whole seconds: "03:01:20:40" gives (1 * 60 + 20) *
    // 1000 = 80000.
    return (minutes * 60 + seconds) * 1000;
}

void CD_Play(int32_t first, int32_t last) {
    if (!CD_Present()) return;
    Send("set cdaudio time format tmsf wait");
    if (last < first) return;
    if (first < 1) first = 1;
    char command[256];
    // The end of a play command is where a track begins, so playing 2 to 4 of 10 sends "from 2 to
    // 5". After the last track there is no next one to name, so the end is left out.
    if (last >= CD_Number()) std::snprintf(command, sizeof command, "play cdaudio from %d", first);
    else std::snprintf(command, sizeof command, "play cdaudio from %d to %d", first, last + 1);
    Send(command);
}

void CD_Stop() {
    if (CD_Present()) Send("stop cdaudio");
}

void CD_Pause() {
    if (CD_Present()) Send("pause cdaudio");
}

void CD_Resume() {
    if (CD_Present()) Send("play cdaudio");
}

void CD_SetPosition(int32_t ms) {
    if (!CD_Present()) return;
    Send("set cdaudio time format milliseconds wait");
    char command[256];
    // Playing goes on from the new place, while a disc that is not playing is only moved there.
    if (CD_Playing()) std::snprintf(command, sizeof command, "play cdaudio from %d", ms);
    else std::snprintf(command, sizeof command, "seek cdaudio to %d", ms);
    Send(command);
    Send("set cdaudio time format tmsf");
}

void CD_SetTrackPosition(int32_t ms) {
    if (!CD_Present()) return;
    int32_t track = CD_Track();
    if (track <= 0) return;
    // On track 3, 125500 ms becomes 2 minutes and 5 seconds, sent as "3:2:5"; the remaining 500 ms
    // are dropped.
    int32_t minutes = ms / 60000;
    int32_t seconds = (ms - minutes * 60000) / 1000;
    char position[64];
    std::snprintf(position, sizeof position, "%d:%d:%d", track, minutes, seconds);
    Send("set cdaudio time format tmsf wait");
    char command[256];
    std::snprintf(command, sizeof command, "%s%s", CD_Playing() ? "play cdaudio from " : "seek cdaudio to ", position);
    Send(command);
    Send("set cdaudio time format tmsf");
}

void CD_OpenDoor() {
    Send("open cdaudio");
    Send("set cdaudio door open");
}

void CD_CloseDoor() {
    Send("open cdaudio");
    Send("set cdaudio door closed");
}
