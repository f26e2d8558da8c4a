#pragma once
// The record of one asynchronous request: HTTP requests, asynchronous dialogs, image loads by
// URL, buffer save and load groups, cloud, store and Steam results. Every record is linked on one
// pending list (newest first) when it is made; the asynchronous pass of each step runs its
// process routine, reports the progress of a transfer, and hands a finished record to its
// completion on the main thread before deleting it.
#include <atomic>
#include <cstdint>

class HTTP_REQ_CONTEXT;

// Builds the result (usually a map, whose handle goes to map) and names the "other" event to run;
// below 60 no event runs.
using HttpCompletion = int32_t (*)(HTTP_REQ_CONTEXT* request, void* argument, int32_t* map);
using HttpRoutine = void (*)(HTTP_REQ_CONTEXT* request);

enum HttpRequestState : uint32_t {
    HTTP_STATE_STARTED = 1,
    HTTP_STATE_RECEIVING = 3,  // a transfer in progress: the pass reports its progress
    HTTP_STATE_FINISHED = 7,   // the next pass hands it to its completion
    HTTP_STATE_WAITING_POST = 8,
    HTTP_STATE_WAITING_GET = 9,
};

class HTTP_REQ_CONTEXT {
public:
    // Links the record at the head of the pending list with the next request id; a buffer of
    // bufferSize bytes (above 0) starts filled with 0xFF. A record without a URL waits until its
    // owner marks it finished.
    HTTP_REQ_CONTEXT(const char* url, int32_t bufferSize, HttpCompletion completion, HttpRoutine finaliser,
                     void* argument);
    // Frees the buffer and the URL and destroys the response-header map. The record must be
    // unlinked first.
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    HTTP_REQ_CONTEXT* next = nullptr;
    uint8_t active = 1;
    // State, received and content length may be written by a worker thread while the main thread
    // reads them.
    std::atomic<uint32_t> state{HTTP_STATE_STARTED};
    HttpCompletion completion;
    HttpRoutine finaliser;
    HttpRoutine process = nullptr;  // run by every asynchronous pass before the state is looked at
    void* argument;
    char* url = nullptr;
    int32_t id;
    int32_t httpStatus = 200;
    int32_t responseHeaders = -1;  // a ds_map handle, or -1
    uint8_t* buffer = nullptr;
    int32_t bufferSize = 0;
    std::atomic<int32_t> received{0};
    std::atomic<int32_t> contentLength{-1};
    // The asynchronous pass that last looked at the record (each pass reports a record once).
    uint64_t lastPass = 0;
};

// The pending list's head and the id the next record will get (starts at 0, never reused).
extern HTTP_REQ_CONTEXT* Http_PendingHead;
extern int32_t Http_RequestCounter;

// Takes the record off the pending list; false when it is not on it.
bool Http_Unlink(HTTP_REQ_CONTEXT* request);
