// A response as a worker receives it: header lines up to the first empty line (each kept for
// the header map, a Content-Length making room for the body), then the body; the header map
// is built as the main thread builds it, and the record deleted with it.
#include <cstdint>
#include <cstring>

#include "FuzzRunner.h"
#include "Files/IO/Http_Client.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* record = new HTTP_REQ_CONTEXT_FULL("http://127.0.0.1/", HTTP_KIND_GET, nullptr, nullptr, nullptr);
    const char* text = reinterpret_cast<const char*>(data);
    size_t at = 0;
    while (at < size) {
        const char* start = text + at;
        const void* newline = std::memchr(start, '\n', size - at);
        size_t lineEnd = newline ? size_t(static_cast<const char*>(newline) - text) : size;
        size_t length = lineEnd - at;
        if (length > 0 && start[length - 1] == '\r') --length;
        at = lineEnd + 1;
        if (length == 0) break;
        Http_ReceiveHeaderLine(record, start, length);
    }
    if (at < size) record->Append(data + at, size - at);
    Http_BuildHeaderMap(record);
    Http_Unlink(record);
    delete record;
    return 0;
}
