// The graphics recorder: recording, recolouring and replaying a model's primitives.
#include "Files/Graphics_API/GraphicsRecorder.h"

#include <cstring>
#include <initializer_list>

#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Platform/MemoryManager.h"

namespace {

// Flattens recorded primitives into plain lists of triangles, lines and points, and replays each
// list through a device buffer of its own. AddPrimitive appends through GrowArray; the first draw
// trims the block and builds the buffer, and later draws reuse it. Recolour edits the vertices in
// memory and drops the buffers, so the next draw rebuilds them. Adding a primitive leaves an
// existing buffer alone, so recording has to be finished before the first draw.
constexpr uint32_t kLayout = 0x152;  // position, normal, colour, one texture-coordinate pair
constexpr int kWorld = 2;
enum : int { kPointList = 1, kLineList = 2, kLineStrip = 3, kTriangleList = 4, kTriangleStrip = 5, kFan = 6 };

// Room for n more vertices at the end of the list; where to write them.
SVertex3D* Extend(SRecordedList& list, int n) {
    // The count is read before GrowArray raises it, so the result is the first new slot. It holds
    // only until the next growth, which may move the block.
    int first = list.count;
    list.vertices = GraphicsRecorder_GrowArray(list.vertices, &list.capacity, &list.count, n);
    return list.vertices + first;
}

void Append(SRecordedList& list, const SVertex3D* vertices, int count) {
    // A negative count must not get through: GrowArray would take it as a request to shrink. The
    // source must not lie in the list's own block, which growth may free before the copy.
    if (count > 0) std::memcpy(Extend(list, count), vertices, sizeof(SVertex3D) * size_t(count));
}

void ReleaseBuffer(SRecordedList& list) {
    if (!list.buffer) return;
    list.buffer->Release();
    delete list.buffer;
    list.buffer = nullptr;
}

void DrawList(SRecordedList& list, int type, SD3DTexture* texture) {
    if (!list.vertices) return;
    if (!list.buffer) {
        // The spare capacity is given back before the upload. If no buffer can be made, the submit
        // below does nothing and the next draw tries again.
        list.vertices = GraphicsRecorder_GrowArray(list.vertices, &list.capacity, &list.count, -1);
        list.buffer = GraphicsRecorder_CreateBuffer(list.vertices, list.count);
    }
    GraphicsAPI_SubmitVertexBuffer(type, list.count, texture, list.buffer);
}

}  // namespace

void GraphicsRecorder_AddPrimitive(GraphicsRecorder* recorder, int type, int count, const SVertex3D* v) {
    switch (type) {
        case kLineList: Append(recorder->lines, v, count); break;
        case kLineStrip:
            if (count < 2) break;
            {
                // Each pair of neighbours becomes a line of its own: 4 strip vertices give 3
                // lines, 6 list vertices.
                SVertex3D* out = Extend(recorder->lines, 2 * (count - 1));
                for (int i = 0; i < count - 1; ++i, out += 2) out[0] = v[i], out[1] = v[i + 1];
            }
            break;
        case kTriangleList: Append(recorder->triangles, v, count); break;
        case kTriangleStrip:
            if (count < 3) break;
            {
                // 5 strip vertices give 3 triangles, 9 list vertices; the second one is written as
                // v[3], v[2], v[1].
                SVertex3D* out = Extend(recorder->triangles, 3 * (count - 2));
                for (int i = 0; i < count - 2; ++i, out += 3) {
                    bool even = i % 2 == 0;  // odd triangles are turned back to the strip's winding
                    out[0] = v[even ? i : i + 2], out[1] = v[i + 1], out[2] = v[even ? i + 2 : i];
                }
            }
            break;
        case kFan:
            if (count < 3) break;
            {
                SVertex3D* out = Extend(recorder->triangles, 3 * (count - 2));
                // Every triangle starts at the fan's centre v[0]: 5 vertices give 0-1-2, 0-2-3 and
                // 0-3-4.
                for (int i = 0; i < count - 2; ++i, out += 3) out[0] = v[0], out[1] = v[i + 1], out[2] = v[i + 2];
            }
            break;
        default: Append(recorder->points, v, count); break;
    }
}

SVertex3D* GraphicsRecorder_GrowArray(SVertex3D* array, int* capacity, int* count, int n) {
    if (n == 0) return array;
    if (n < 0) {
        if (*capacity == *count) return array;
        auto* fitted = static_cast<SVertex3D*>(MEM_ALLOC(sizeof(SVertex3D) * size_t(*count), false));
        if (*count > 0) std::memcpy(fitted, array, sizeof(SVertex3D) * size_t(*count));
        MemoryManager::Free(array);
        *capacity = *count;
        return fitted;
    }
    if (*count + n > *capacity) {
        // An empty list gets exactly n; after that the capacity doubles until it fits. With 6 of 6
        // used and n = 7, it goes 12, then 24.
        int grown = *capacity == 0 ? n : *capacity;
        while (grown < *count + n) grown *= 2;
        auto* larger = static_cast<SVertex3D*>(MEM_ALLOC(sizeof(SVertex3D) * size_t(grown), false));
        if (*count > 0) std::memcpy(larger, array, sizeof(SVertex3D) * size_t(*count));
        MemoryManager::Free(array);
        array = larger;
        *capacity = grown;
    }
    *count += n;
    return array;
}

void GraphicsRecorder_Recolour(GraphicsRecorder* recorder, uint32_t colour) {
    if (recorder->keyColour & 1) return;
    // Clearing bit 0 keeps the new key recolourable: 0xFFFFFFFF is stored as 0xFFFFFFFE. Vertices
    // recorded in a colour other than the key are left as they are.
    uint32_t key = recorder->keyColour, next = colour & ~1u;
    for (SRecordedList* list : {&recorder->triangles, &recorder->lines, &recorder->points})
        for (int i = 0; i < list->count; ++i)
            if (list->vertices[i].colour == key) list->vertices[i].colour = next;
    D3DObjectSet_Release(recorder);
    recorder->keyColour = next;
}

void GraphicsRecorder_Draw(GraphicsRecorder* recorder, float x, float y, float z) {
    // Vertices waiting in the batch are drawn before the world matrix changes under them.
    GraphicsAPI_FlushBatch();
    float world[16], translation[16], moved[16];
    GraphicsAPI_GetMatrix(kWorld, world);
    Matrix_Identity(translation);
    translation[12] = x, translation[13] = y, translation[14] = z;
    Matrix_Multiply(moved, translation, world);
    GraphicsAPI_SetMatrix(kWorld, moved);
    bool repeat = GR_Texture_Get_Repeat();
    GR_Texture_Set_Repeat(true);
    GraphicsAPI_SetTexture(0, recorder->texture);
    // The order of recording across kinds is not kept: triangles come first, then lines, then
    // points.
    DrawList(recorder->triangles, kTriangleList, recorder->texture);
    DrawList(recorder->lines, kLineList, recorder->texture);
    DrawList(recorder->points, kPointList, recorder->texture);
    GR_Texture_Set_Repeat(repeat);
    GraphicsAPI_SetMatrix(kWorld, world);
}

CD3DVertexBuffer* GraphicsRecorder_CreateBuffer(const SVertex3D* vertices, int count) {
    auto* buffer = new CD3DVertexBuffer;
    // The tests run left to right, so an empty list never asks the device for a buffer.
    if (count < 1 || !buffer->Create(kLayout, count, 0) ||
        !buffer->Update(vertices, sizeof(SVertex3D) * size_t(count))) {
        buffer->Release();
        delete buffer;
        return nullptr;
    }
    return buffer;
}

void D3DObjectSet_Release(GraphicsRecorder* recorder) {
    ReleaseBuffer(recorder->triangles);
    ReleaseBuffer(recorder->lines);
    ReleaseBuffer(recorder->points);
}

void GraphicsRecorder_Release(GraphicsRecorder* recorder) {
    D3DObjectSet_Release(recorder);
    // Count and capacity are reset along with the pointer, so the recorder can record again. The
    // key colour and the texture reference stay.
    for (SRecordedList* list : {&recorder->triangles, &recorder->lines, &recorder->points}) {
        MemoryManager::Free(list->vertices);
        *list = SRecordedList{};
    }
}
