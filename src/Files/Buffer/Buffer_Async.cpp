/*
 * Saves and loads of buffers are collected in one of two pending lists, turned into a single
 * request per group, and carried out when that request's process callback runs. Submit adds to a
 * list; outside a group it starts the request at once, otherwise BufferAsync_GroupEnd does. The
 * lists and the open group's name are shared state, and at most one list holds anything, because a
 * save is refused while loads are pending and a load while saves are.
 */
#include "Files/Buffer/Buffer_Async.h"

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/Code/Code_Error.h"
#include "Files/IO/Http_Request.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/DS_Map.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kSaveLoadEvent = 72;

// One file of a group. A load keeps the buffer's handle and looks it up when it runs.
struct BufferFileRequest {
    int32_t buffer;
    std::string name;
    std::vector<uint8_t> data;  // the bytes to save, copied when the request was made
    int32_t size;
    int32_t offset;
};

class ASYNC_SAVE_LOAD_REQ_CONTEXT : public HTTP_REQ_CONTEXT {
public:
    ASYNC_SAVE_LOAD_REQ_CONTEXT(std::vector<BufferFileRequest> requests, std::string group, bool save);

    std::vector<BufferFileRequest> requests;  // in call order
    std::string group;
    bool save;
    bool allDone = true;  // every file was written or read
};

std::vector<BufferFileRequest> g_pendingSaves;
std::vector<BufferFileRequest> g_pendingLoads;
// An optional rather than a plain string, because a group opened with a null name is stored as ""
// and still counts as open.
std::optional<std::string> g_openGroup;

bool SaveFile(const std::string& path, const BufferFileRequest& request) {
    return LoadSave_WriteSaveFile(path.c_str(), request.data.data(), int(request.data.size()));
}

bool LoadFile(const std::string& path, const BufferFileRequest& request) {
    int length = 0;
    void* bytes = LoadSave_SaveFileExists(path.c_str()) ? LoadSave_ReadSaveFile(path.c_str(), &length)
                                                         : LoadSave_ReadBundleFile(path.c_str(), &length);
    if (!bytes) return false;
    IBuffer* buffer = Buffer_Get(request.buffer);
    // An empty file counts as loaded without a copy, since CopyFromMemory answers -1 for an empty
    // source. The buffer may have gone since the request was made; the file then counts as failed,
    // but its bytes are still freed below.
    bool loaded = buffer && (length == 0 || buffer->CopyFromMemory(bytes, length, 0, request.size, request.offset,
                                                                   true, false, false) >= 0);
    MemoryManager::Free(bytes);
    return loaded;
}

void AsyncSaveLoad_Process(HTTP_REQ_CONTEXT* base) {
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    if (request->state.load() == HTTP_STATE_FINISHED) return;
    for (const BufferFileRequest& file : request->requests) {
        // Group "default" and name "a.sav" give "default/a.sav".
        std::string path = request->group + "/" + file.name;
        bool done = request->save ? SaveFile(path, file) : LoadFile(path, file);
        // The file is handled before the flag is combined, so one failure does not stop the files
        // after it.
        request->allDone = request->allDone && done;
    }
    // Set last, so that allDone is final by the time the state reads as finished.
    request->state = HTTP_STATE_FINISHED;
}

int32_t AsyncSaveLoad_Complete(HTTP_REQ_CONTEXT* base, void*, int32_t* map) {
    auto* request = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    const DsMapArg pairs[] = {
        {"id", double(request->id), nullptr},
        {"status", request->allDone ? 1.0 : 0.0, nullptr},
    };
    *map = DsMap_BuildFromArgs(int32_t(std::size(pairs)), pairs);
    return kSaveLoadEvent;
}

ASYNC_SAVE_LOAD_REQ_CONTEXT::ASYNC_SAVE_LOAD_REQ_CONTEXT(std::vector<BufferFileRequest> requests, std::string group,
                                                         bool save)
    : HTTP_REQ_CONTEXT(nullptr, 0, AsyncSaveLoad_Complete, nullptr, nullptr),
      requests(std::move(requests)),
      group(std::move(group)),
      save(save) {
    process = AsyncSaveLoad_Process;
}

int32_t AsyncSaveLoad_Start(bool save, std::vector<BufferFileRequest>& list, const std::string& group) {
    auto* request = new ASYNC_SAVE_LOAD_REQ_CONTEXT(std::move(list), group, save);
    // The requests now belong to the new context; the list must be empty for the next group and
    // for the other kind's pending check.
    list.clear();
    return request->id;
}

// Queues the request, or starts it at once outside a group.
int32_t Submit(bool save, BufferFileRequest request) {
    std::vector<BufferFileRequest>& list = save ? g_pendingSaves : g_pendingLoads;
    list.push_back(std::move(request));
    if (g_openGroup) return -1;
    return AsyncSaveLoad_Start(save, list, "default");
}

}  // namespace

int32_t BufferAsync_Save(int32_t handle, const char* name, int32_t offset, int32_t size) {
    IBuffer* buffer = Buffer_Get(handle);
    if (!buffer) {
        Code_ReportError("Illegal Buffer Index", false);
        return -1;
    }
    if (!g_pendingLoads.empty()) {
        Code_RuntimeError("mixing async save and loads in the same group");
        return -1;
    }
    // Clipping comes first so that the copy below stays inside the block; a buffer without a block
    // gives an empty vector.
    buffer->ClipRange(offset, size);
    const uint8_t* data = buffer->Data() ? buffer->Data() + offset : nullptr;
    BufferFileRequest request{handle, name ? name : "", std::vector<uint8_t>(data, data + size), size, offset};
    return Submit(true, std::move(request));
}

int32_t BufferAsync_Load(int32_t handle, const char* name, int32_t offset, int32_t size) {
    if (!Buffer_Get(handle)) {
        Code_ReportError("Illegal Buffer Index", false);
        return -1;
    }
    if (!g_pendingSaves.empty()) {
        Code_RuntimeError("mixing async save and loads in the same group");
        return -1;
    }
    // Size and offset go in unclipped: the file's length is known only when LoadFile runs.
    return Submit(false, BufferFileRequest{handle, name ? name : "", {}, size, offset});
}

void BufferAsync_GroupBegin(const char* name) {
    if (g_openGroup) {
        Code_RuntimeError("only one buffer group at a time");
        return;
    }
    g_openGroup = name ? name : "";
}

int32_t BufferAsync_GroupEnd() {
    if (!g_openGroup) {
        Code_RuntimeError("no matching buffer_group_begin");
        return -1;
    }
    int32_t id = -1;
    if (!g_pendingLoads.empty()) id = AsyncSaveLoad_Start(false, g_pendingLoads, *g_openGroup);
    else if (!g_pendingSaves.empty()) id = AsyncSaveLoad_Start(true, g_pendingSaves, *g_openGroup);
    else Code_RuntimeError("no content in group to save");
    // The new request holds its own copy of the name, so the group can be closed here.
    g_openGroup.reset();
    return id;
}

void BufferAsync_Reset() {
    // Requests already started hold their own files and are not affected.
    g_pendingSaves.clear();
    g_pendingLoads.clear();
    g_openGroup.reset();
}
