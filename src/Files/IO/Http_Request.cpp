/*
 * Keeps the singly linked list of pending requests: the constructor numbers a record and pushes it
 * at the head, and Http_Unlink must take it off before it is deleted, since the destructor leaves
 * the list alone.
 */
#include "Files/IO/Http_Request.h"

#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Map.h"
#include "Platform/MemoryManager.h"

HTTP_REQ_CONTEXT* Http_PendingHead = nullptr;
int32_t Http_RequestCounter = 0;

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url, int32_t bufferSize, HttpCompletion completion,
                                   HttpRoutine finaliser, void* argument)
    : completion(completion), finaliser(finaliser), argument(argument), url(String_Duplicate(url)),
      id(Http_RequestCounter++) {
    if (bufferSize > 0) {
        buffer = static_cast<uint8_t*>(MEM_ALLOC(size_t(bufferSize), false));
        std::memset(buffer, 0xFF, size_t(bufferSize));
        this->bufferSize = bufferSize;
    }
    next = Http_PendingHead;
    Http_PendingHead = this;
}

HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT() {
    MemoryManager::Free(buffer);
    MemoryManager::Free(url);
    if (responseHeaders != -1) delete DsMaps.Take(responseHeaders);
}

bool Http_Unlink(HTTP_REQ_CONTEXT* request) {
    // Walking the links instead of the records lets one assignment remove the head and a middle
    // record alike.
    for (HTTP_REQ_CONTEXT** link = &Http_PendingHead; *link; link = &(*link)->next) {
        if (*link != request) continue;
        *link = request->next;
        request->next = nullptr;
        return true;
    }
    return false;
}
