#pragma once
// Push notifications: the push_* built-ins (there are no notifications on this platform) and the
// list of push events a platform layer hands the runner, newest first.
#include <cstdint>
#include <string>
#include <vector>

struct PushEvent {
    bool flag;
    int32_t type;
    std::string text;
    bool hasText;
};

void InitPushFunctions();
// Puts an event at the head of the list (under "PushQMutex"); text may be null.
void Push_QueueEvent(int32_t flag, int32_t type, const char* text);
// The queued events, newest first.
std::vector<PushEvent> Push_Events();
// Run by the asynchronous pass; nothing is delivered on this platform.
void Push_ProcessEvents();
