/*
 * Keeps a list of push events that can be added to and copied out under a mutex, and registers
 * push built-ins that do no notification work. Queueing and reading both go through List(), which
 * holds the one shared instance. Reading copies the events and does not remove them, so they
 * remain for the next reader.
 */
#include "Files/Function/Function_Push.h"

#include <forward_list>

#include "Files/Base/Thread.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Function.h"
#include "Files/Variable/ScriptValue.h"

namespace {

using Args = ScriptValue*;

// Built at first use, so that a producer queueing before anything else finds it ready.
struct PushList {
    CMutex lock{"PushQMutex"};
    std::forward_list<PushEvent> events;
};
PushList& List() {
    static PushList list;
    return list;
}

void F_PushLocalNotification(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    DebugConsole->Output("Push notification functionality not supported on this platform\n");
}
void F_MinusOne(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { ScriptValue_SetReal(result, -1); }

}  // namespace

void InitPushFunctions() {
    DebugConsole->Output("InitPushFunctions...");
    // Builds the list now, unless an earlier event already did.
    List();
    Function_Register("push_local_notification", F_PushLocalNotification, 4);
    Function_Register("push_get_first_local_notification", F_MinusOne, 1);
    Function_Register("push_get_next_local_notification", F_MinusOne, 1);
    Function_Register("push_cancel_local_notification", F_MinusOne, 1);
}

void Push_QueueEvent(int32_t flag, int32_t type, const char* text) {
    DebugConsole->Output("Queue PushEvent: type=%d\n", type);
    PushList& list = List();
    list.lock.Lock();
    // A null text is stored as an empty string with hasText false, which keeps it distinct from a
    // real empty text.
    list.events.push_front({flag != 0, type, text ? text : "", text != nullptr});
    list.lock.Unlock();
}

std::vector<PushEvent> Push_Events() {
    PushList& list = List();
    list.lock.Lock();
    std::vector<PushEvent> events(list.events.begin(), list.events.end());
    list.lock.Unlock();
    return events;
}

void Push_ProcessEvents() {}
