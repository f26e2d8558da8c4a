// The primitive batch: vertices of one primitive type, texture and layout collect in pooled
// vertex buffers until something forces a flush, which draws them in one call.
#include <algorithm>
#include "Files/Debug/Profiler.h"
#include <cstdio>
#include <cstdlib>

#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Graphics_API/Graphics_VertexFormat.h"
#include "Platform/MemoryManager.h"
#include "Files/Graphics/RenderStateCache.h"

// Gathers small drawings into pooled vertex buffers so that matching ones go out in a single draw
// call. A caller reserves room, writes through the returned pointer and may give back what it did
// not use; the drawing itself waits for a flush, which a reservation of another kind triggers.
// Buffers submitted ready-made are drawn after a flush, which keeps the drawing order. The batch
// only points at its open buffer, the pool owns it, and the frame end advances the counter that
// decides when a buffer may be reused.
uint32_t GraphicsAPI_DrawCallCount;
int GraphicsAPI_BaseTextureStage = 0;

namespace {

// After a flush the batch texture is this record, which no drawing names.
SD3DTexture g_flushedTexture;

// Type -1 means nothing is waiting, even while open still names a buffer. The base pointer is the
// address of the open buffer's vertex number first, not of its vertex 0.
struct SBatch {
    CD3DVertexBuffer* open = nullptr;
    int type = -1;
    SD3DTexture* texture = &g_flushedTexture;
    int stride = 0;
    uint8_t* base = nullptr;
};

struct SBatchBufferPool {
    CD3DVertexBuffer* head = nullptr;
    CD3DVertexBuffer* tail = nullptr;
    uint64_t frame = 0;
    int minimumCapacity = 16384;
};

SBatch g_batch;
SBatchBufferPool BatchBufferPool;
void (*g_fatalReport)(const char* message) = nullptr;

CD3DVertexBuffer* GraphicsAPI_NewBatchBuffer(uint32_t layoutCode, int count) {
    auto* buffer = new CD3DVertexBuffer;
    if (!buffer->Create(layoutCode, std::max(count, BatchBufferPool.minimumCapacity), 0x2)) {
        const char* message = "Fatel Error: Can not create vertex buffer";
        if (g_fatalReport) g_fatalReport(message);
        else std::fprintf(stderr, "%s\n", message);
        // The process ends here, so callers never have to handle a null buffer.
        std::exit(-1);
    }
    buffer->previous = BatchBufferPool.tail;
    if (BatchBufferPool.tail)
        BatchBufferPool.tail->next = buffer;
    else
        BatchBufferPool.head = buffer;
    BatchBufferPool.tail = buffer;
    // Seven frames back passes the rest test at once. In frame 0 the subtraction wraps, but the
    // unsigned difference taken later is still 7.
    buffer->lastUsedFrame = BatchBufferPool.frame - 7;
    return buffer;
}

// A buffer drawn from in one frame rests for the four frames after it before it is written
// again; a new buffer is usable at once.
CD3DVertexBuffer* GraphicsAPI_FindBatchBuffer(int count, uint32_t layoutCode) {
    // A buffer stamped in frame 10 is refused in frames 11 to 14 and taken in 15. The stamp
    // changes only at the frame end, so within one frame later batches can fill the room left in
    // the same buffer.
    for (CD3DVertexBuffer* b = BatchBufferPool.head; b; b = b->next)
        if (b->layoutCode == layoutCode && b->capacity - b->used >= count &&
            BatchBufferPool.frame - b->lastUsedFrame > 4)
            return b;
    return GraphicsAPI_NewBatchBuffer(layoutCode, count);
}

bool GraphicsAPI_LockBatchBuffer(CD3DVertexBuffer* b) {
    if (b->flags & 0x1) return true;
    // The batch starts where the previous one in this buffer ended, and the lock covers only the
    // rest, leaving vertices already drawn untouched.
    b->first = b->used;
    size_t offset = size_t(b->used) * size_t(b->stride);
    b->flags |= 0x4;
    void* memory = HostGraphics::LockVertexBuffer(b->buffer, offset, size_t(b->capacity - b->used) * size_t(b->stride));
    if (!memory) return false;
    b->lockPointer = static_cast<uint8_t*>(memory);
    b->flags |= 0x1;
    return true;
}

// Incomplete primitives are dropped: 7 vertices of a triangle list make 2 triangles. Short strips
// and fans can give zero or less, which Draw refuses.
int PrimitiveCount(int type, int vertices) {
    switch (type) {
        case 2: return vertices / 2;
        case 3: return vertices - 1;
        case 4: return vertices / 3;
        case 5:
        case 6: return vertices - 2;
        default: return vertices;
    }
}

void Draw(int type, CD3DVertexBuffer* b, int vertices) {
    int primitives = PrimitiveCount(type, vertices);
    if (primitives < 1) return;
    b->Unlock();
    if (b->layoutCode & kVertexFormatBit) {
        const SVertexFormat* format = VertexFormat_Get(int32_t(b->layoutCode));
        HostGraphics::SetFVF(0);
        HostGraphics::SetVertexDeclaration(format ? format->declaration : nullptr);
    } else {
        HostGraphics::SetFVF(b->layoutCode);
    }
    // The stream offset skips earlier batches, so drawing starts at vertex 0: first = 100 with a
    // stride of 24 begins at byte 2400.
    HostGraphics::SetStreamSource(b->buffer, size_t(b->first) * size_t(b->stride), b->stride);
    HostGraphics::DrawPrimitive(type >= 1 && type <= 6 ? type : 1, 0, primitives);
    ++GraphicsAPI_DrawCallCount;
}

// Callers name the three built-in layouts by vertex size, so 36 becomes 0x152; other values are
// taken as layout codes already.
uint32_t LayoutCodeOf(uint32_t layout) {
    switch (layout) {
        case 16: return 0x42;
        case 24: return 0x142;
        case 36: return 0x152;
        default: return layout;
    }
}

// The batch's texture goes to the base texture stage; a shader without a base texture leaves
// every stage as it is.
void BindBaseTexture(SD3DTexture* texture) {
    if (GraphicsAPI_BaseTextureStage >= 0) GraphicsAPI_SetTexture(GraphicsAPI_BaseTextureStage, texture);
}

// Flushes the batch and opens one for vertices of this kind; false if none could be opened.
__attribute__((noinline)) bool OpenBatch(int type, SD3DTexture* texture, uint32_t layout, int count) {
    SBatch& batch = g_batch;
    GraphicsAPI_FlushBatch();
    uint32_t code = LayoutCodeOf(layout);
    int stride = GraphicsAPI_VertexSize(code);
    if (stride < 1 || count < 0) return false;
    batch.type = type;
    batch.texture = texture;
    batch.stride = stride;
    CD3DVertexBuffer* b = batch.open = GraphicsAPI_FindBatchBuffer(count, code);
    if (!GraphicsAPI_LockBatchBuffer(b)) {
        // The batch was already filled in above; without this reset the next flush would try to
        // draw it.
        batch.type = -1;
        return false;
    }
    batch.base = b->lockPointer;
    return true;
}

}  // namespace

void GraphicsAPI_SetFatalReport(void (*report)(const char* message)) { g_fatalReport = report; }

void* GraphicsAPI_ReserveVertices(int type, SD3DTexture* texture, uint32_t layout, int count) {
    SBatch& batch = g_batch;
    CD3DVertexBuffer* b = batch.open;
    // Strips and fans never join, since the device would connect the end of one to the start of
    // the next. Pending render states also force a new batch, so that vertices already queued are
    // not drawn with them.
    bool append = b && type == batch.type && texture == batch.texture && int(layout) == batch.stride &&
                  type != 3 && type != 5 && type != 6 && count <= b->capacity - b->used &&
                  !g_RenderStateCache.HasPending();
    if (!append) {
        if (!OpenBatch(type, texture, layout, count)) return nullptr;
        b = batch.open;
    }
    uint8_t* memory = batch.base + size_t(b->used - b->first) * size_t(batch.stride);
    // The vertices count as used at once, so the caller must write them all or give back the
    // surplus before the flush.
    b->used += count;
    return memory;
}

// Has to come before the flush, because the open buffer stays set after it and the vertices taken
// back would be ones already drawn. The clamp keeps earlier batches in the buffer out of reach.
void GraphicsAPI_UnreserveVertices(int count) {
    if (g_batch.open) g_batch.open->used -= std::min(count, g_batch.open->used - g_batch.open->first);
}

void GraphicsAPI_FlushBatch() {
    ProfileScope profile(PROF_GraphicsFlush);
    SBatch& batch = g_batch;
    if (batch.type >= 0 && batch.open) {
        CD3DVertexBuffer* b = batch.open;
        BindBaseTexture(batch.texture);
        Draw(batch.type, b, b->used - b->first);
        // A full buffer cannot be picked for another batch with vertices until the frame end
        // empties it.
        if (g_GraphicsDevice.freshBufferPerFlush) b->used = b->capacity;
        batch.type = -1;
        batch.texture = &g_flushedTexture;
        batch.stride = 0;
    }
    // Applied after the draw, so the old vertices keep the old states and the next batch gets the
    // new ones.
    g_RenderStateCache.Flush();
}

// There is no limit to report: a reservation larger than the pool's minimum gets a buffer of its
// own size.
int GraphicsAPI_GetMaxBatchVertices() { return 2147483647; }

void GraphicsAPI_SubmitVertexBuffer(int type, int count, SD3DTexture* texture, CD3DVertexBuffer* buffer) {
    if (!buffer || count <= 0) return;
    GraphicsAPI_FlushBatch();
    BindBaseTexture(texture);
    Draw(type, buffer, count);
}

void GraphicsAPI_EndFrameBuffers() {
    for (CD3DVertexBuffer* b = BatchBufferPool.head; b; b = b->next) {
        if (b->lockPointer && (b->flags & 0x1)) b->Unlock();
        // Only buffers written in this frame are emptied and stamped; the others go on resting
        // from their earlier stamp.
        if (b->flags & 0x4) {
            b->used = 0;
            b->lastUsedFrame = BatchBufferPool.frame;
            b->flags &= ~0x4u;
        }
    }
    ++BatchBufferPool.frame;
    // Vertices still waiting are dropped undrawn, so the last flush has to come before this call.
    g_batch.open = nullptr;
    g_batch.type = -1;
    if (g_GraphicsDevice.freshBufferPerFlush) BatchBufferPool.minimumCapacity = 4096;
}

void GraphicsAPI_FreeBatchBuffers() {
    CD3DVertexBuffer* b = BatchBufferPool.head;
    while (b) {
        CD3DVertexBuffer* next = b->next;
        b->Release();
        delete b;
        b = next;
    }
    // The batch is reset together with the pool, since its open pointer would otherwise name a
    // deleted buffer.
    BatchBufferPool = SBatchBufferPool{};
    g_batch = SBatch{};
}

// A texture that goes away while the batch names it leaves the batch untextured.
void GraphicsAPI_ForgetBatchTexture(SD3DTexture* record) {
    if (g_batch.texture == record) g_batch.texture = nullptr;
}
