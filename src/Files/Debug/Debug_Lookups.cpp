/*
 * Answers the debugger's requests for a closer look at the running game, and lets it overwrite one
 * container entry. Handlers that take several items share one pattern: read a count, compare it
 * with the bytes left, echo it, then write one record per item in request order. Arrays are named
 * by identities that Debug_ArrayOfHandle resolves; running a watch or storing an entry may change
 * arrays, so both end by calling Debug_ForgetHandles. Watches run real bytecode in the VM, so
 * VM_CurrentState is put back to the stopped run afterwards.
 */
#include "Files/Debug/Debug_Lookups.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Files/Base/Common.h"
#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/Code/Code_Bytecode.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Verify.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_Breakpoints.h"
#include "Files/Debug/Debug_Messages.h"
#include "Files/Debug/Debug_Values.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Support/DS_Grid.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Priority.h"
#include "Files/Support/DS_Queue.h"
#include "Files/Support/DS_Stack.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/ScriptValue.h"
#include "Files/Variable/Variable_Global.h"
#include "Files/Variable/Variable_Names.h"
#include "Platform/MemoryManager.h"

namespace {

// Limits on what one item may add to a reply. kPageRows counts array rows, each of which is sent
// at its full length. kGridCells limits a whole-grid reply only; a single requested column is sent
// whatever its height.
constexpr int32_t kPageEntries = 50;
constexpr int32_t kPageRows = 10;
constexpr int32_t kGridCells = 400;
constexpr int32_t kBufferPage = 1024;
// Takes the place of a record's body when the id or handle finds nothing, so the reader knows that
// no further fields follow for that item.
constexpr uint32_t kNothing = 0xFFFFFFFFu;
// The instruction word written over the one in front of each text operand, so that the operand is
// looked up in the table given to VM_SetWatchStrings.
constexpr uint32_t kWatchTextPush = 0xC0070000u;

// These values arrive as the kind word of a request, so their order is part of the protocol and
// must not change.
enum DebugContainer : uint32_t { kList, kMap, kStack, kQueue, kPriority, kGrid };

// Taken during static initialization, so it names the thread that runs the program's initializers.
// WriteImage compares against it before it touches a texture.
const std::thread::id g_mainThread = std::this_thread::get_id();

// A block's bytes as a text (up to its first zero).
std::string TextOf(const uint8_t* bytes, uint32_t count) {
    // The block need not hold a zero: the search then ends at bytes + count and the whole block is
    // taken. An empty block gives an empty string.
    const uint8_t* end = std::find(bytes, bytes + count, uint8_t(0));
    return std::string(reinterpret_cast<const char*>(bytes), size_t(end - bytes));
}

// The n-th pair of a map in its iteration order, or null.
MapEntry* MapEntryAt(const CDS_Map* map, int32_t n) {
    // Entries have no index, so this walks from the first one, asking for the successor of each
    // key. Reaching position n costs n steps, and a walk past the end yields null.
    MapEntry* entry = map->FindFirst();
    for (int32_t i = 0; entry && i < n; ++i) entry = map->FindNext(entry->key);
    return entry;
}

// The stopped run's self, other and locals, or the placeholder instance and a fresh list.
CInstance* Placeholder() {
    // Made on the first call and then kept, so all watches evaluated without a stopped run share
    // this one instance, including whatever they store in it.
    static CInstance* placeholder = new CInstance(0.0f, 0.0f, 0, 0, false);
    return placeholder;
}

// One watch: {id; text block; bytecode; variable fix-ups; function fix-ups; texts; text sites}.
bool ReadAndEvaluateWatch(DebugRequest& request, DebugReply* reply, VMRunState* stopped) {
    // Any false return below means the payload itself is malformed and the whole request is
    // dropped. A watch that is well formed but cannot run must instead be read to its end, because
    // the next watch starts right after it.
    uint32_t id, textLength, codeLength;
    const uint8_t *text, *codeBytes;
    if (!request.U32(&id) || !request.Block(&text, &textLength) || !request.Block(&codeBytes, &codeLength))
        return false;
    // A private copy, since the fix-ups below write into the bytecode while the request's bytes
    // are const.
    std::vector<uint8_t> code(codeBytes, codeBytes + codeLength);
    bool evaluable = true;
    // A fix-up patches the word after the instruction word at each offset.
    auto patchAfter = [&](uint32_t offset, uint32_t word, bool keepFlags) {
        // The first test keeps the unsigned subtraction from wrapping. Eight bytes must remain:
        // the instruction word and the word to patch. With 12 bytes of code, offset 4 patches
        // bytes 8 to 11, while offset 5 leaves only 7 and is refused.
        if (offset > codeLength || codeLength - offset < 8) return false;
        uint8_t* at = code.data() + offset + 4;
        uint32_t old;
        std::memcpy(&old, at, 4);
        // A variable reference carries other bits beside its id, and those must survive the patch.
        // A function index replaces the whole word.
        uint32_t value = keepFlags ? (old & ~kVarRefIdMask) | (word & kVarRefIdMask) : word;
        std::memcpy(at, &value, 4);
        return true;
    };
    // Pass 0 reads the variable fix-ups and pass 1 the function fix-ups; both tables have the same
    // layout of name, site count and offsets.
    for (int pass = 0; pass < 2; ++pass) {
        uint32_t count;
        // An entry takes at least 8 bytes, a name length and a site count, so a larger count
        // cannot be genuine. Dividing what is left, rather than multiplying the count, avoids
        // overflow.
        if (!request.U32(&count) || count > request.Left() / 8) return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* nameBytes;
            uint32_t nameLength, sites;
            if (!request.Block(&nameBytes, &nameLength) || !request.U32(&sites) || sites > request.Left() / 4)
                return false;
            std::string name = TextOf(nameBytes, nameLength);
            int32_t index = -1;
            // Variables are resolved by name in this game's own numbering, as the sender cannot
            // know the ids used here.
            if (pass == 0) index = Variable_GetId(name.c_str());
            else if (!Function_Find(name.c_str(), &index)) evaluable = false;
            for (uint32_t k = 0; k < sites; ++k) {
                uint32_t offset;
                if (!request.U32(&offset) || !patchAfter(offset, uint32_t(index), pass == 0)) return false;
            }
        }
    }
    uint32_t textCount;
    if (!request.U32(&textCount) || textCount > request.Left() / 4) return false;
    // The check above matters before this allocation: each text needs at least its 4-byte length,
    // so the vector cannot be made larger than the request could fill.
    std::vector<std::string> texts(textCount);
    for (std::string& entry : texts) {
        const uint8_t* bytes;
        uint32_t length;
        if (!request.Block(&bytes, &length)) return false;
        entry = TextOf(bytes, length);
    }
    uint32_t siteCount;
    if (!request.U32(&siteCount) || siteCount > request.Left() / 4) return false;
    for (uint32_t i = 0; i < siteCount; ++i) {
        uint32_t offset;
        // The offset names the operand, and the instruction word lies 4 bytes before it. With 8
        // bytes of code only offset 4 has room for both: the word at 0 is replaced and the operand
        // at 4 is kept.
        if (!request.U32(&offset) || offset < 4 || offset > codeLength || codeLength - offset < 4) return false;
        std::memcpy(code.data() + offset - 4, &kWatchTextPush, 4);
    }

    ScriptValue value{};
    CodeVerifyFailure failure;
    // Watch code runs in a loaded game only (its globals exist from the load on).
    if (evaluable && Variable_GlobalList && codeLength > 0 && Code_Verify(code.data(), codeLength, &failure)) {
        // The table holds pointers into texts, so texts must not change until the VM's watch
        // strings are cleared again below.
        std::vector<const char*> table;
        for (const std::string& entry : texts) table.push_back(entry.c_str());
        VM_SetWatchStrings(table.data(), int32_t(table.size()));
        VMBuffer block(int32_t(codeLength), code.data());
        CInstance* self = stopped ? stopped->self : Placeholder();
        CInstance* other = stopped ? stopped->other : Placeholder();
        ScriptValue_SetReal(value, 0.0);
        evaluable = VM_EvaluateWatch(&block, self, other, stopped ? stopped->locals : nullptr, &value);
        VM_SetWatchStrings(nullptr, 0);
        // The evaluation may leave another run state behind; the game must go on from the run it
        // was stopped in, or from none.
        VM_CurrentState = stopped;
    } else {
        evaluable = false;
    }
    if (!evaluable) {
        // A failed run may have left something in value, so it is released before the message
        // takes its place.
        ScriptValue_Free(value);
        ScriptValue_SetString(value, String_Duplicate("Unable to evaluate"));
    }
    reply->U32(id);
    Debug_WriteValue(reply, value);
    ScriptValue_Free(value);
    // The watch may have changed what the arrays sent so far hold.
    Debug_ForgetHandles();
    return true;
}

// Kind 0 treats the id as a surface and reads the texture behind it; any other kind takes the id
// as a texture. The record is texture, surface, width, height, byte count and pixels, or kNothing
// alone.
void WriteImage(DebugReply* reply, int32_t id, uint32_t kind) {
    int32_t texture = id, surface = -1;
    if (kind == 0) {
        const SSurface* found = GR_Surface_Get(id);
        if (!found) {
            reply->U32(kNothing);
            return;
        }
        surface = id;
        texture = found->texture;
    }
    // The graphics device belongs to the main thread.
    SD3DTexture* device = std::this_thread::get_id() == g_mainThread ? GR_Texture_Get_API_Texture(texture) : nullptr;
    uint32_t* pixels = device ? GraphicsAPI_ReadTexturePixels(device, 0, 0, device->Width(), device->Height()) : nullptr;
    if (!pixels) {
        reply->U32(kNothing);
        return;
    }
    uint32_t width = uint32_t(device->Width()), height = uint32_t(device->Height());
    reply->U32(uint32_t(texture));
    // For a plain texture this is still -1 and goes out as 0xFFFFFFFF.
    reply->U32(uint32_t(surface));
    reply->U32(width);
    reply->U32(height);
    reply->U32(width * height * 4);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pixels);
    reply->Bytes().insert(reply->Bytes().end(), bytes, bytes + size_t(width) * height * 4);
    // The pixel block belongs to this function once it has been read, so it is released after the
    // copy into the reply.
    MemoryManager::Free(pixels);
}

}  // namespace

bool Debug_HandleInstances(DebugRequest& request, DebugReply* reply) {
    uint32_t count;
    // Each id takes 4 bytes, so once this holds the reads in the loop cannot run out and their
    // results need no check.
    if (!request.U32(&count) || count > request.Left() / 4) return false;
    reply->U32(count);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id;
        request.S32(&id);
        CInstance* instance = Instance_FindById(id);
        if (!instance) {
            reply->U32(kNothing);
            continue;
        }
        reply->U32(uint32_t(id));
        Debug_WriteInstance(reply, instance);
    }
    return true;
}

bool Debug_HandleWatches(DebugRequest& request, DebugReply* reply) {
    uint32_t count;
    if (!request.U32(&count) || count > request.Left() / 4) return false;
    reply->U32(count);
    // Remembered once for the whole batch, so every watch sees the same self, other and locals. It
    // is null when no run is stopped.
    VMRunState* stopped = VM_CurrentState;
    for (uint32_t i = 0; i < count; ++i)
        if (!ReadAndEvaluateWatch(request, reply, stopped)) {
            VM_CurrentState = stopped;
            return false;
        }
    VM_CurrentState = stopped;
    return true;
}

bool Debug_HandleArrays(DebugRequest& request, DebugReply* reply) {
    uint32_t count;
    if (!request.U32(&count) || count > request.Left() / 12) return false;
    reply->U32(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t identity;
        int32_t first;
        request.U64(&identity);
        request.S32(&first);
        const ScriptArray* array = Debug_ArrayOfHandle(identity);
        // An identity that is no longer known counts as an array of 0 rows. That makes n 0 below,
        // so the null array is never dereferenced.
        int32_t rows = array ? std::max(array->rowCount, 0) : 0;
        int32_t n;
        if (first >= 0) {
            // With 25 rows, first 20 sends 5 rows, and first 30 gives -5, which is clamped to 0.
            n = std::clamp(rows - first, 0, kPageRows);
        } else {
            first = 0;
            // A negative first asks for the whole array if it is small. With 11 rows or more only
            // the row count goes out, and the debugger can then ask page by page.
            n = rows <= kPageRows ? rows : 0;
        }
        reply->U64(identity);
        reply->U32(uint32_t(rows));
        reply->U32(uint32_t(first));
        reply->U32(uint32_t(n));
        for (int32_t r = first; r < first + n; ++r) {
            const ScriptArrayRow& row = array->rows[r];
            int32_t length = row.items ? std::max(row.length, 0) : 0;
            reply->U32(uint32_t(length));
            for (int32_t k = 0; k < length; ++k) Debug_WriteValue(reply, row.items[k]);
        }
    }
    return true;
}

int32_t Debug_WritePageHeader(DebugReply* reply, int32_t size, int32_t* start) {
    int32_t n;
    if (*start >= 0) {
        // With 120 entries, start 100 sends 20, and start 130 sends none. Callers index from start
        // up to start + n, so n must never reach past size.
        n = std::clamp(size - *start, 0, kPageEntries);
    } else {
        *start = 0;
        n = size <= kPageEntries ? size : 0;
    }
    reply->U32(uint32_t(size));
    reply->U32(uint32_t(n));
    return n;
}

void Debug_WriteEntries(DebugReply* reply, uint32_t kind, int32_t handle, int32_t start) {
    switch (kind) {
    case kList:
        if (const CDS_List* list = DsLists.Get(handle)) {
            int32_t n = Debug_WritePageHeader(reply, list->Size(), &start);
            for (int32_t k = 0; k < n; ++k) Debug_WriteValue(reply, *list->Get(start + k));
            return;
        }
        break;
    case kMap:
        if (const CDS_Map* map = DsMaps.Get(handle)) {
            int32_t n = Debug_WritePageHeader(reply, map->Size(), &start);
            // The position is searched only once; the loop then moves on by key, so a page does
            // not restart from the first entry for each pair.
            const MapEntry* entry = n > 0 ? MapEntryAt(map, start) : nullptr;
            for (int32_t k = 0; k < n && entry; ++k, entry = map->FindNext(entry->key)) {
                Debug_WriteValue(reply, entry->key);
                Debug_WriteValue(reply, entry->value);
            }
            return;
        }
        break;
    case kStack:
        if (const CDS_Stack* stack = DsStacks.Get(handle)) {
            int32_t n = Debug_WritePageHeader(reply, stack->Size(), &start);
            for (int32_t k = 0; k < n; ++k) Debug_WriteValue(reply, *stack->BelowTop(start + k));
            return;
        }
        break;
    case kQueue:
        if (const CDS_Queue* queue = DsQueues.Get(handle)) {
            int32_t n = Debug_WritePageHeader(reply, queue->Size(), &start);
            for (int32_t k = 0; k < n; ++k) Debug_WriteValue(reply, *queue->BehindHead(start + k));
            return;
        }
        break;
    case kPriority:
        if (const CDS_Priority* priority = DsPriorities.Get(handle)) {
            int32_t n = Debug_WritePageHeader(reply, priority->Size(), &start);
            for (int32_t k = 0; k < n; ++k) {
                Debug_WriteValue(reply, *priority->ValueAt(start + k));
                const ScriptValue* weight = priority->PriorityAt(start + k);
                // The weight is always sent as a double so that each entry has a fixed form; one
                // that is not a real goes out as 0.
                reply->F64(weight->Kind() == VALUE_REAL ? weight->real : 0.0);
            }
            return;
        }
        break;
    case kGrid:
        if (const CDS_Grid* grid = DsGrids.Get(handle)) {
            int32_t width = grid->Width(), height = grid->Height();
            reply->U32(uint32_t(width));
            reply->U32(uint32_t(height));
            int32_t first = start, columns;
            if (start >= 0) {
                // A grid is paged by column: start is an x position, and a position at or beyond
                // the width sends no cells.
                columns = start < width ? 1 : 0;
            } else {
                first = 0;
                // The 64-bit product cannot overflow for large grids. A 20 by 20 grid has 400
                // cells and is sent whole; 21 by 20 has 420, so only its size and a column count
                // of 0 go out.
                columns = int64_t(width) * height <= kGridCells ? width : 0;
            }
            reply->U32(uint32_t(columns));
            for (int32_t x = first; x < first + columns; ++x)
                for (int32_t y = 0; y < height; ++y) Debug_WriteValue(reply, *grid->Cell(x, y));
            return;
        }
        break;
    default: return;
    }
    reply->U32(kNothing);
}

bool Debug_HandleDataStructures(DebugRequest& request, DebugReply* reply) {
    uint32_t count;
    if (!request.U32(&count) || count > request.Left() / 12) return false;
    reply->U32(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t kind;
        int32_t handle, start;
        request.U32(&kind);
        request.S32(&handle);
        request.S32(&start);
        reply->U32(kind);
        reply->U32(uint32_t(handle));
        // A negative start is echoed as 0, the position from which the entries below are then
        // sent.
        reply->U32(uint32_t(std::max(start, 0)));
        Debug_WriteEntries(reply, kind, handle, start);
    }
    return true;
}

bool Debug_SetEntry(uint32_t kind, int32_t handle, int32_t position, int32_t row, const ScriptValue& value) {
    // Stays null for an unknown kind or a handle that finds nothing, and that is the single
    // failure test after the switch.
    ScriptValue* slot = nullptr;
    switch (kind) {
    case kList:
        if (const CDS_List* list = DsLists.Get(handle); list && position >= 0 && position < list->Size())
            slot = list->Get(position);
        break;
    case kMap:
        if (const CDS_Map* map = DsMaps.Get(handle); map && position >= 0 && position < map->Size())
            if (MapEntry* entry = MapEntryAt(map, position)) slot = &entry->value;
        break;
    case kStack:
        if (const CDS_Stack* stack = DsStacks.Get(handle)) slot = stack->BelowTop(position);
        break;
    case kQueue:
        if (const CDS_Queue* queue = DsQueues.Get(handle)) slot = queue->BehindHead(position);
        break;
    case kPriority:
        // The entry's value changes and its priority does not, so its place in the queue holds.
        if (const CDS_Priority* priority = DsPriorities.Get(handle)) slot = priority->ValueAt(position);
        break;
    case kGrid:
        if (const CDS_Grid* grid = DsGrids.Get(handle)) slot = grid->Cell(position, row);
        break;
    default: break;
    }
    if (!slot) return false;
    // The slot gets its own copy; the caller still owns value and has to free it.
    ScriptValue_Copy(*slot, value);
    return true;
}

bool Debug_HandleSetEntry(DebugRequest& request, DebugReply* reply) {
    uint32_t kind, valueKind;
    int32_t handle, position, row;
    if (!request.U32(&kind) || !request.S32(&handle) || !request.S32(&position) || !request.S32(&row) ||
        !request.U32(&valueKind))
        return false;
    ScriptValue value{};
    // A string comes as a text block; every other kind is read as an 8-byte double.
    if (valueKind == VALUE_STRING) {
        const uint8_t* bytes;
        uint32_t length;
        if (!request.Block(&bytes, &length)) return false;
        ScriptValue_SetString(value, String_Duplicate(TextOf(bytes, length).c_str()));
    } else {
        double real;
        if (!request.F64(&real)) return false;
        ScriptValue_SetReal(value, real);
    }
    bool stored = Debug_SetEntry(kind, handle, position, row, value);
    ScriptValue_Free(value);
    // The old entry may have held an array whose identity was sent earlier. When nothing was
    // stored, the identities stay valid.
    if (stored) Debug_ForgetHandles();
    reply->U32(stored ? 1 : 0);
    return true;
}

bool Debug_HandleBuffers(DebugRequest& request, DebugReply* reply) {
    uint32_t count;
    if (!request.U32(&count) || count > request.Left() / 8) return false;
    reply->U32(count);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t handle;
        uint32_t page;
        request.S32(&handle);
        request.U32(&page);
        reply->U32(uint32_t(handle));
        const IBuffer* buffer = Buffer_Get(handle);
        if (!buffer) {
            reply->U32(kNothing);
            continue;
        }
        int64_t size = std::max(buffer->Size(), 0);
        reply->U32(uint32_t(size));
        reply->U32(uint32_t(buffer->Type()));
        reply->U32(uint32_t(buffer->Alignment()));
        reply->U32(uint32_t(buffer->Position()));
        // Widened first, since a large page number times 1024 does not fit in 32 bits.
        int64_t offset = int64_t(page) * kBufferPage;
        // A page past the end shows the last page.
        if (offset >= size) offset = size > 0 ? (size - 1) / kBufferPage * kBufferPage : 0;
        int64_t bytes = std::clamp<int64_t>(size - offset, 0, kBufferPage);
        reply->U32(uint32_t(offset));
        reply->U32(uint32_t(bytes));
        if (bytes > 0 && buffer->Data())
            reply->Bytes().insert(reply->Bytes().end(), buffer->Data() + offset, buffer->Data() + offset + bytes);
    }
    return true;
}

bool Debug_HandleImages(DebugRequest& request, DebugReply* reply) {
    uint32_t count;
    if (!request.U32(&count) || count > request.Left() / 8) return false;
    reply->U32(count);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id;
        uint32_t kind;
        request.S32(&id);
        request.U32(&kind);
        WriteImage(reply, id, kind);
    }
    return true;
}
