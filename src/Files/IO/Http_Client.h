#pragma once
// HTTP requests on worker threads: one thread per running request, at most 8 at a time; further
// requests wait on the pending list and start, oldest first, as running ones are reaped. A
// worker writes only its own record; the main thread reaps it once its thread has ended, builds
// the response-header map and hands the record to the asynchronous pass.
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Files/IO/Http_Request.h"

class CThread;

enum HttpKind : uint8_t {
    HTTP_KIND_GET,
    HTTP_KIND_POST,
    HTTP_KIND_GENERAL,  // the caller's method, header lines and body
};

class HTTP_REQ_CONTEXT_FULL : public HTTP_REQ_CONTEXT {
public:
    HTTP_REQ_CONTEXT_FULL(const char* url, HttpKind kind, HttpCompletion completion, HttpRoutine finaliser,
                          void* argument);
    // The worker must have been joined.
    ~HTTP_REQ_CONTEXT_FULL() override;

    // The received bytes (received of them) followed by one zero byte; null before any arrived.
    const uint8_t* Data() const { return m_data; }

    HttpKind kind;
    std::string method;
    std::string headerText;  // lines each ended by CR LF
    std::string body;
    bool sendBody = false;

    // Written by the worker only, read by the main thread after the worker has ended.
    std::vector<std::pair<std::string, std::string>> headerLines;
    std::string errorText;
    CThread* thread = nullptr;
    std::atomic<bool> abort{false};

    // Appends bytes to the response, keeping a zero byte after them (null bytes: only makes room
    // for count more); false when the response would pass the largest size a record counts or
    // memory runs out.
    bool Append(const uint8_t* bytes, size_t count);

private:
    uint8_t* m_data = nullptr;
    size_t m_capacity = 0;
};

// Whether a name is a web address: it starts with "http://" or "https://" (letter case counts).
bool Http_IsWebAddress(const char* name);

// Start a request as a record with the next request id; the record is on the pending list
// whether it runs at once or waits.
HTTP_REQ_CONTEXT_FULL* Http_Get(const char* url, HttpCompletion completion, HttpRoutine finaliser, void* argument);
HTTP_REQ_CONTEXT_FULL* Http_Post(const char* url, const char* body, HttpCompletion completion, HttpRoutine finaliser,
                                 void* argument);
// body may hold any bytes (bodySize of them).
HTTP_REQ_CONTEXT_FULL* Http_Request(const char* url, const char* method, const char* headerText, const void* body,
                                    size_t bodySize, HttpCompletion completion, HttpRoutine finaliser, void* argument);

// At the start of every asynchronous pass: finished workers are joined, their errors printed,
// their header maps built and their records marked finished; waiting records then start.
void Http_ReapThreads();
// At the end of a game: running transfers are told to stop and joined; every HTTP record still
// pending is dropped without an event.
void Http_AbortAll();
// The number of workers running now.
int32_t Http_RunningCount();

// One response header line received by a worker: kept for the header map when it holds ": ";
// a Content-Length makes room for the announced body.
void Http_ReceiveHeaderLine(HTTP_REQ_CONTEXT_FULL* record, const char* line, size_t length);
// On the main thread: the kept header lines become the record's header map (none without lines).
void Http_BuildHeaderMap(HTTP_REQ_CONTEXT_FULL* record);
// The map of the image-loaded event for an image fetched from the web: "filename" (the URL), "id"
// (the resource's index), "http_status", and "status" (0 when data arrived, else -1).
int32_t Http_BuildImageLoadedMap(HTTP_REQ_CONTEXT_FULL* request, int32_t index);
// Splits the raw header lines into the pairs of the header map: a line with ": " gives the text
// before it and the text after it; other lines are skipped.
bool Http_SplitHeaderLine(const char* line, size_t length, std::string* key, std::string* value);
