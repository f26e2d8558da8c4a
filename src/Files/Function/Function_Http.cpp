// The HTTP built-ins. Each starts one request and returns its id (the request counter's value
// the new record takes), or -1 when nothing is started; the result arrives as event 62 with a
// map of the request's id, URL, result, HTTP status, response headers and status.
#include <cstring>
#include <iterator>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Function/Function_File.h"
#include "Files/IO/File_Write.h"
#include "Files/IO/Http_Client.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/DS_Map.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kHttpEvent = 62;

// A failed transfer that brought nothing is the one result reported with status -1.
bool Failed(const HTTP_REQ_CONTEXT_FULL* request) { return !request->errorText.empty() && request->received == 0; }

int32_t BuildMap(HTTP_REQ_CONTEXT* request, const DsMapArg& result, double status, int32_t* map,
                 bool withSizes = false) {
    double received = request->received.load();
    const DsMapArg pairs[] = {
        {"id", double(request->id), nullptr},
        {"url", 0, request->url ? request->url : ""},
        result,
        {"http_status", double(request->httpStatus), nullptr},
        {"response_headers", double(request->responseHeaders), nullptr},
        {"status", status, nullptr},
        {"contentLength", received, nullptr},
        {"sizeDownloaded", received, nullptr},
    };
    *map = DsMap_BuildFromArgs(withSizes ? int32_t(std::size(pairs)) : int32_t(std::size(pairs)) - 2, pairs);
    return kHttpEvent;
}

// The received bytes as text (up to the first zero byte).
int32_t TextResult(HTTP_REQ_CONTEXT* record, void*, int32_t* map) {
    auto* request = static_cast<HTTP_REQ_CONTEXT_FULL*>(record);
    const char* text = request->Data() ? reinterpret_cast<const char*>(request->Data()) : "";
    return BuildMap(request, {"result", 0, text}, Failed(request) ? -1 : 0, map);
}

// The received bytes written to the save-area file the argument names.
int32_t FileResult(HTTP_REQ_CONTEXT* record, void* argument, int32_t* map) {
    auto* request = static_cast<HTTP_REQ_CONTEXT_FULL*>(record);
    const char* path = static_cast<const char*>(argument);
    bool written = !Failed(request) && *path && File_WriteWhole(path, request->Data(), size_t(request->received.load()));
    return BuildMap(request, {"result", 0, path}, written ? 0 : -1, map);
}

void FreePath(HTTP_REQ_CONTEXT* request) { MemoryManager::Free(request->argument); }

// The received bytes copied into the buffer (its handle is the argument) at its position.
int32_t BufferResult(HTTP_REQ_CONTEXT* record, void* argument, int32_t* map) {
    auto* request = static_cast<HTTP_REQ_CONTEXT_FULL*>(record);
    IBuffer* buffer = Buffer_Get(int32_t(reinterpret_cast<intptr_t>(argument)));
    int32_t received = request->received.load();
    bool ok = buffer && !Failed(request);
    double position = 0;
    if (buffer) {
        if (received > 0 &&
            buffer->CopyFromMemory(request->Data(), received, 0, received, buffer->Position(), true, false, false) >= 0)
            buffer->Seek(0, buffer->Position() + received);
        else if (received > 0)
            ok = false;
        position = buffer->Position();
    }
    return BuildMap(request, {"result", position, nullptr}, ok ? 0 : -1, map, true);
}

// The header lines of a ds_map: "key: value" with CR LF for each entry whose key and value are
// texts; an invalid handle gives none.
std::string HeaderText(int32_t handle) {
    std::string text;
    const CDS_Map* map = DsMaps.Get(handle);
    if (!map) return text;
    for (auto it = map->Begin(); !it.AtEnd(); it.Next()) {
        const MapEntry* entry = it.Value();
        if (entry->key.Kind() != VALUE_STRING || entry->value.Kind() != VALUE_STRING) continue;
        if (!entry->key.str || !entry->value.str) continue;
        text += entry->key.str;
        text += ": ";
        text += entry->value.str;
        text += "\r\n";
    }
    return text;
}

void F_HttpPostString(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, -1);
    const char* url = FileArg_Text(args[0]);
    const char* body = FileArg_Text(args[1]);
    if (!Http_IsWebAddress(url) || !body) return;
    FileResult_Real(result, Http_Post(url, body, TextResult, nullptr, nullptr)->id);
}

void F_HttpGet(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, -1);
    const char* url = FileArg_Text(args[0]);
    if (!Http_IsWebAddress(url)) return;
    FileResult_Real(result, Http_Get(url, TextResult, nullptr, nullptr)->id);
}

void F_HttpGetFile(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, -1);
    const char* url = FileArg_Text(args[0]);
    const char* file = FileArg_Text(args[1]);
    if (!Http_IsWebAddress(url) || !file) return;
    char* path = String_Duplicate(LoadSave_ResolveWritable(file, false).c_str());
    FileResult_Real(result, Http_Get(url, FileResult, FreePath, path)->id);
}

void F_HttpRequest(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, -1);
    const char* url = FileArg_Text(args[0]);
    const char* method = FileArg_Text(args[1]);
    if (!Http_IsWebAddress(url) || !method || args[2].Kind() == VALUE_STRING) return;
    std::string headers = HeaderText(DsArg_Round(args[2]));
    const ScriptValue& body = args[3];
    if (body.Kind() == VALUE_STRING) {
        const char* text = body.str ? body.str : "";
        HTTP_REQ_CONTEXT_FULL* request =
            Http_Request(url, method, headers.c_str(), text, std::strlen(text), TextResult, nullptr, nullptr);
        return FileResult_Real(result, request->id);
    }
    if (body.Kind() != VALUE_REAL && body.Kind() != VALUE_INT32 && body.Kind() != VALUE_INT64) return;
    int32_t handle = DsArg_Truncate(body);
    IBuffer* buffer = Buffer_Get(handle);
    if (!buffer) return;
    HTTP_REQ_CONTEXT_FULL* request;
    if (buffer->Position() > 0) {
        // The buffer's bytes are sent as text: up to its first zero byte.
        const uint8_t* data = buffer->Data();
        size_t length = data ? strnlen(reinterpret_cast<const char*>(data), size_t(buffer->Size())) : 0;
        request = Http_Request(url, method, headers.c_str(), data ? data : reinterpret_cast<const uint8_t*>(""),
                               length, TextResult, nullptr, nullptr);
    } else {
        request = Http_Request(url, method, headers.c_str(), nullptr, 0, BufferResult, nullptr,
                               reinterpret_cast<void*>(intptr_t(handle)));
    }
    FileResult_Real(result, request->id);
}

}  // namespace

void RegisterHttpFunctions() {
    Function_Register("http_post_string", F_HttpPostString, 2);
    Function_Register("http_get", F_HttpGet, 1);
    Function_Register("http_get_file", F_HttpGetFile, 2);
    Function_Register("http_request", F_HttpRequest, 4);
}
