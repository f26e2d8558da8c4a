/*
 * Runs HTTP transfers on up to eight worker threads and feeds each response into its own record.
 * Http_Get, Http_Post and Http_Request fill a record and pass it to Start, which launches a worker
 * or marks the record as waiting. On the worker, RunTransfer lets RecordSink store status, headers
 * and body in the record. Http_ReapThreads later joins ended workers, completes their records and
 * gives the free slots to waiting ones, while Http_AbortAll stops and drops everything HTTP. The
 * worker table has no lock, so these calls belong on one thread.
 */
#include "Files/IO/Http_Client.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Files/Base/Thread.h"
#include "Files/Base/VCL.h"
#include "Files/Support/DS_Map.h"
#include "Host/Http/HostHttp.h"

namespace {

constexpr int32_t kMaxWorkers = 8;
constexpr size_t kInitialBuffer = 131072;
// An announced length reserves at most this much before the bytes arrive.
constexpr size_t kMaxReserve = size_t(64) << 20;
// received is a 32-bit count, and one zero byte follows the bytes.
constexpr size_t kMaxResponse = size_t(INT32_MAX) - 1;

// A busy slot. The thread object is deleted by whoever joins it; the record stays on the pending
// list and is not owned by the slot.
struct Worker {
    CThread* thread;
    HTTP_REQ_CONTEXT_FULL* record;
};
Worker g_workers[kMaxWorkers];
// Slots 0 to g_workerCount - 1 are in use; entries beyond that are stale and must not be read.
int32_t g_workerCount = 0;

// Setting bit 0x20 on both sides folds ASCII letter case, for example 'C' (0x43) to 'c' (0x63).
bool StartsWithNoCase(const char* text, size_t length, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (length < n) return false;
    for (size_t i = 0; i < n; ++i)
        if ((text[i] | 0x20) != (prefix[i] | 0x20)) return false;
    return true;
}

// What the transfer hands the worker's record.
class RecordSink : public HostHttp::Sink {
public:
    explicit RecordSink(HTTP_REQ_CONTEXT_FULL* record) : m_record(record) {}

    bool Status(int code) override {
        m_record->httpStatus = code;
        // Each status line starts the header data afresh, so if a transfer reports several
        // responses, the map is built from the headers of the last one.
        m_record->headerLines.clear();
        m_record->contentLength = -1;
        m_record->state = HTTP_STATE_RECEIVING;
        return true;
    }
    bool Header(const char* line, size_t length) override {
        Http_ReceiveHeaderLine(m_record, line, length);
        return true;
    }
    bool Body(const uint8_t* bytes, size_t count) override { return m_record->Append(bytes, count); }
    // Http_AbortAll sets this flag from another thread, which is why it is atomic.
    bool Aborted() override { return m_record->abort.load(); }

private:
    HTTP_REQ_CONTEXT_FULL* m_record;
};

// Runs on the worker thread. The request points straight into the record's body instead of copying
// it, so the record must stay alive and its body unchanged until the thread is joined.
void RunTransfer(CThread* thread) {
    auto* record = static_cast<HTTP_REQ_CONTEXT_FULL*>(thread->Argument());
    HostHttp::Request request;
    request.url = record->url ? record->url : "";
    request.method = record->method;
    request.headerText = record->headerText;
    request.body = reinterpret_cast<const uint8_t*>(record->body.data());
    request.bodySize = record->body.size();
    request.sendBody = record->sendBody;
    RecordSink sink(record);
    std::string error;
    if (!HostHttp::Perform(request, sink, &error)) record->errorText = error;
}

// Starts the record's worker; false when 8 already run (the record then waits).
bool StartWorker(HTTP_REQ_CONTEXT_FULL* record) {
    if (g_workerCount >= kMaxWorkers) return false;
    record->state = HTTP_STATE_STARTED;
    auto* thread = new CThread();
    if (!thread->Start(RunTransfer, record)) {
        DebugConsole->Output("Create Http Thread: error %d\n", thread->LastError());
        delete thread;
        Http_Unlink(record);
        delete record;
        return true;
    }
    record->thread = thread;
    g_workers[g_workerCount++] = {thread, record};
    return true;
}

// When the worker slots are full, the state alone marks the record as waiting, as it is already on
// the pending list. A general request shares the GET waiting state, and OldestWaiting accepts both
// states.
HTTP_REQ_CONTEXT_FULL* Start(HTTP_REQ_CONTEXT_FULL* record) {
    HostHttp::Init();
    if (!StartWorker(record))
        record->state = record->kind == HTTP_KIND_POST ? HTTP_STATE_WAITING_POST : HTTP_STATE_WAITING_GET;
    return record;
}

// The pending list also holds records of other asynchronous work, so the type has to be checked at
// run time before a cast to the HTTP record.
bool IsHttpRecord(HTTP_REQ_CONTEXT* request) { return dynamic_cast<HTTP_REQ_CONTEXT_FULL*>(request) != nullptr; }

// The oldest waiting HTTP record (the last one in the newest-first list).
HTTP_REQ_CONTEXT_FULL* OldestWaiting() {
    HTTP_REQ_CONTEXT_FULL* oldest = nullptr;
    // The walk runs to the end and lets later matches overwrite earlier ones. With ids 7, 6, 5 in
    // the list and 6 and 5 waiting, it returns 5.
    for (HTTP_REQ_CONTEXT* request = Http_PendingHead; request; request = request->next) {
        uint32_t state = request->state.load();
        if ((state == HTTP_STATE_WAITING_POST || state == HTTP_STATE_WAITING_GET) && IsHttpRecord(request))
            oldest = static_cast<HTTP_REQ_CONTEXT_FULL*>(request);
    }
    return oldest;
}

void Finish(Worker& worker) {
    // Joining comes first because errorText and headerLines are plain fields written by the
    // worker; they may be read only once it has ended.
    worker.thread->Join();
    delete worker.thread;
    HTTP_REQ_CONTEXT_FULL* record = worker.record;
    record->thread = nullptr;
    if (!record->errorText.empty()) DebugConsole->Output("HttpError:%s\n", record->errorText.c_str());
    Http_BuildHeaderMap(record);
    // Set last, so that a record marked finished already has its header map.
    record->state = HTTP_STATE_FINISHED;
}

}  // namespace

// The base class gets buffer size 0 because the response goes into the growing block that Append
// manages. The status starts at 0 instead of the base's 200, so a request that got no answer does
// not look successful.
HTTP_REQ_CONTEXT_FULL::HTTP_REQ_CONTEXT_FULL(const char* url, HttpKind kind, HttpCompletion completion,
                                             HttpRoutine finaliser, void* argument)
    : HTTP_REQ_CONTEXT(url, 0, completion, finaliser, argument), kind(kind) {
    httpStatus = 0;
}

// The block came from realloc and so goes back through free; the base destructor then releases the
// URL and the header map.
HTTP_REQ_CONTEXT_FULL::~HTTP_REQ_CONTEXT_FULL() { std::free(m_data); }

bool HTTP_REQ_CONTEXT_FULL::Append(const uint8_t* bytes, size_t count) {
    size_t have = size_t(received.load());
    // Written as a subtraction so that a huge count cannot wrap around; have never exceeds
    // kMaxResponse, so the right side cannot go below zero.
    if (count > kMaxResponse - have) {
        errorText = "the response is larger than 2 GiB";
        return false;
    }
    size_t need = have + count + 1;
    if (need > m_capacity) {
        // Growing by half keeps the number of copies low: 131072, then 196608, then 294912. A
        // single larger need wins, so 200000 bytes into an empty record allocate 200001.
        size_t grown = m_capacity ? m_capacity + m_capacity / 2 : kInitialBuffer;
        if (grown < need) grown = need;
        // The result goes to a local first: when realloc fails, the old block is still valid and
        // m_data must keep pointing to it.
        auto* data = static_cast<uint8_t*>(std::realloc(m_data, grown));
        if (!data) {
            errorText = "out of memory for the response";
            return false;
        }
        m_data = data;
        m_capacity = grown;
    }
    if (bytes) {
        std::memcpy(m_data + have, bytes, count);
        // With null bytes this is skipped, so making room never changes the received count.
        received = int32_t(have + count);
    }
    m_data[bytes ? have + count : have] = 0;
    return true;
}

bool Http_SplitHeaderLine(const char* line, size_t length, std::string* key, std::string* value) {
    // Comparing i + 1 with length keeps an empty line from wrapping below zero. The first ": "
    // splits, so "Note: a: b" gives "Note" and "a: b", while "Note:a" has no separator and is
    // refused.
    for (size_t i = 0; i + 1 < length; ++i) {
        if (line[i] != ':' || line[i + 1] != ' ') continue;
        key->assign(line, i);
        value->assign(line + i + 2, length - i - 2);
        return true;
    }
    return false;
}

void Http_ReceiveHeaderLine(HTTP_REQ_CONTEXT_FULL* record, const char* line, size_t length) {
    std::string key, value;
    if (!Http_SplitHeaderLine(line, length, &key, &value)) return;
    // The length check turns the prefix test into a comparison of the whole name.
    if (key.size() == 14 && StartsWithNoCase(key.c_str(), key.size(), "content-length")) {
        char* end = nullptr;
        long long announced = std::strtoll(value.c_str(), &end, 10);
        // Text without a leading number leaves end at the start and is ignored, as are negative
        // lengths and those above INT32_MAX; contentLength then stays as it was.
        if (end != value.c_str() && announced >= 0 && announced <= INT32_MAX) {
            record->contentLength = int32_t(announced);
            // Reserving up front avoids repeated growth. An announcement above 64 MiB reserves
            // nothing, and the block then grows as bytes really arrive.
            if (size_t(announced) <= kMaxReserve) record->Append(nullptr, size_t(announced));
        }
    }
    record->headerLines.emplace_back(std::move(key), std::move(value));
}

void Http_BuildHeaderMap(HTTP_REQ_CONTEXT_FULL* record) {
    // A record that already has a map is left alone, so a second call cannot replace the handle
    // that the record's destructor releases.
    if (record->headerLines.empty() || record->responseHeaders != -1) return;
    record->responseHeaders = DsMap_BuildFromArgs(0, nullptr);
    for (const auto& [key, value] : record->headerLines)
        DsMap_AddTextText(record->responseHeaders, key.c_str(), value.c_str());
}

bool Http_IsWebAddress(const char* name) {
    return name && (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0);
}

// "status" depends on received bytes and not on the HTTP code: a 404 answer with a body gives
// status 0 and http_status 404.
int32_t Http_BuildImageLoadedMap(HTTP_REQ_CONTEXT_FULL* request, int32_t index) {
    const DsMapArg pairs[] = {
        {"filename", 0, request->url ? request->url : ""},
        {"id", double(index), nullptr},
        {"http_status", double(request->httpStatus), nullptr},
        {"status", request->received.load() > 0 ? 0.0 : -1.0, nullptr},
    };
    return DsMap_BuildFromArgs(int32_t(std::size(pairs)), pairs);
}

HTTP_REQ_CONTEXT_FULL* Http_Get(const char* url, HttpCompletion completion, HttpRoutine finaliser, void* argument) {
    auto* record = new HTTP_REQ_CONTEXT_FULL(url, HTTP_KIND_GET, completion, finaliser, argument);
    record->method = "GET";
    return Start(record);
}

// The body is sent as given, so the caller must already have form-encoded it. A null body is sent
// as an empty one.
HTTP_REQ_CONTEXT_FULL* Http_Post(const char* url, const char* body, HttpCompletion completion, HttpRoutine finaliser,
                                 void* argument) {
    auto* record = new HTTP_REQ_CONTEXT_FULL(url, HTTP_KIND_POST, completion, finaliser, argument);
    record->method = "POST";
    record->headerText = "Content-Type: application/x-www-form-urlencoded\r\n";
    record->body = body ? body : "";
    record->sendBody = true;
    return Start(record);
}

HTTP_REQ_CONTEXT_FULL* Http_Request(const char* url, const char* method, const char* headerText, const void* body,
                                    size_t bodySize, HttpCompletion completion, HttpRoutine finaliser, void* argument) {
    auto* record = new HTTP_REQ_CONTEXT_FULL(url, HTTP_KIND_GENERAL, completion, finaliser, argument);
    record->method = method && *method ? method : "GET";
    record->headerText = headerText ? headerText : "";
    // A non-null body of size 0 still counts as a body to send, while a null one sends none.
    if (body) {
        record->body.assign(static_cast<const char*>(body), bodySize);
        record->sendBody = true;
    }
    return Start(record);
}

void Http_ReapThreads() {
    for (int32_t i = 0; i < g_workerCount;) {
        if (g_workers[i].thread->IsRunning()) {
            ++i;
            continue;
        }
        Finish(g_workers[i]);
        // The last slot moves into the freed one and i stays put, so the moved worker is looked at
        // next. With three workers and slot 0 ended, slot 2 moves to slot 0 and the count drops to
        // 2.
        g_workers[i] = g_workers[--g_workerCount];
        if (HTTP_REQ_CONTEXT_FULL* waiting = OldestWaiting()) StartWorker(waiting);
    }
}

void Http_AbortAll() {
    // The flags are all set before the first join, so the transfers wind down side by side instead
    // of one after another.
    for (int32_t i = 0; i < g_workerCount; ++i) g_workers[i].record->abort = true;
    for (int32_t i = 0; i < g_workerCount; ++i) {
        g_workers[i].thread->Join();
        delete g_workers[i].thread;
        g_workers[i].record->thread = nullptr;
    }
    g_workerCount = 0;
    for (HTTP_REQ_CONTEXT* request = Http_PendingHead; request;) {
        // Read before the record goes, because Http_Unlink clears next and the delete ends the
        // record's life. Records of other kinds stay on the list.
        HTTP_REQ_CONTEXT* next = request->next;
        if (IsHttpRecord(request)) {
            Http_Unlink(request);
            if (request->finaliser) request->finaliser(request);
            delete request;
        }
        request = next;
    }
}

// A worker whose transfer has ended still counts until Http_ReapThreads joins it.
int32_t Http_RunningCount() { return g_workerCount; }
