// The asynchronous pass of the step.
#include <cstdint>
#include <iterator>

#include "Files/Function/Function_Push.h"
#include "Files/Function/Vornak_ScriptCallQueue.h"
#include "Files/IAP/IAP_Store.h"
#include "Files/IO/Http_Client.h"
#include "Files/IO/Http_Request.h"
#include "Files/Run/Run_Events.h"
#include "Files/Run/Run_Global.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Map.h"

namespace {

constexpr int32_t kFirstAsyncEvent = 60;
constexpr int32_t kHttpEvent = 62;

// Number of the current pass, stamped on each record as it is handled.
uint64_t g_pass = 0;

// Runs the event with the map as async_load, then destroys the map with what it owns.
void Dispatch(int32_t map, int32_t event) {
    Async_Load = map;
    // An event below 60, such as the 0 of a request without a completion, performs nothing, but
    // the map is still taken out and deleted.
    if (event >= kFirstAsyncEvent) PerformAsyncEvent(event);
    delete DsMaps.Take(map);
    Async_Load = -1;
}

// Hands a finished record to its completion and deletes it.
void Complete(HTTP_REQ_CONTEXT* request) {
    // Off the list first, so that a walk of the pending list during the event does not meet a
    // finished record. The finaliser still gets the whole record, so the delete comes last.
    Http_Unlink(request);
    Async_Load = -1;
    int32_t map = -1;
    int32_t event = request->completion ? request->completion(request, request->argument, &map) : 0;
    Dispatch(map, event);
    if (request->finaliser) request->finaliser(request);
    delete request;
}

}  // namespace

// Takes the same arguments as a completion and also returns the event to perform.
int32_t Async_BuildProgressMap(HTTP_REQ_CONTEXT* request, void*, int32_t* map) {
    const DsMapArg pairs[] = {
        {"id", double(request->id), nullptr},
        {"status", 1.0, nullptr},
        {"url", 0.0, request->url},
        {"contentLength", double(request->contentLength.load()), nullptr},
        {"sizeDownloaded", double(request->received.load()), nullptr},
    };
    *map = DsMap_BuildFromArgs(int32_t(std::size(pairs)), pairs);
    return kHttpEvent;
}

void HandleAsync() {
    IAP_ProcessEvents();
    Push_ProcessEvents();
    ScriptCallQueue_Process();
    Http_ReapThreads();
    uint64_t pass = ++g_pass;
    HTTP_REQ_CONTEXT* request = Http_PendingHead;
    while (request) {
        // The stamp lets the walk restart safely: with A, B and C pending and B finishing, the
        // walk goes back to the head, skips A as done in this pass and goes on to C.
        if (!request->active || request->lastPass == pass) {
            request = request->next;
            continue;
        }
        request->lastPass = pass;
        if (request->process) request->process(request);
        // Read after process has run, so a state set there is acted on in this same pass.
        uint32_t state = request->state.load();
        if (state == HTTP_STATE_FINISHED) {
            Complete(request);
            // The completed record is deleted and its event may have changed the list, so no saved
            // next pointer is used.
            request = Http_PendingHead;
            continue;
        }
        if (state == HTTP_STATE_RECEIVING && request->completion) {
            Async_Load = -1;
            int32_t map = -1;
            int32_t event = Async_BuildProgressMap(request, request->argument, &map);
            Dispatch(map, event);
        }
        request = request->next;
    }
}
