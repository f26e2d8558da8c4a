// The surface table, creation, resizing and freeing, the surface target stack, drawing surfaces
// and copying a rectangle of one into a bitmap.
#include "Files/Graphics/Graphics_Surface.h"

#include <cstring>

#include "Files/Code/Code_Error.h"
#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Platform/TBitmap.h"
#include "Host/Graphics/HostGraphics.h"
#include "Platform/Hash.h"

// Holds its own copy of the application surface's size, which the width and height getters answer
// from. Creation and resizing must therefore update it together with the table entry.
SApplicationSurface g_ApplicationSurface;

namespace {

constexpr int kTargetSlots = 4;
constexpr int kStackWords = 512;
// Four viewport values, four of the view, its angle, the culling flag and the four target ids.
// PushFrame and GR_Surface_Reset_Target must agree on this layout.
constexpr int kFrameWords = 14;
// A frame pushed at 496 ends at 510, inside the 512 words. The pointer moves in steps of 14, so
// the last push happens at 490, which allows 36 frames.
constexpr int kLastPush = 496;  // a push needs the stack pointer at most here

Hash<SSurface>* g_table;  // made on first use, released by GR_Surface_Free_All
// Only rises, and is not put back by GR_Surface_Free_All, so the id of a freed surface is not
// handed out again.
int32_t g_nextId = 0;
// The surface id in each target slot, -1 for none.
int32_t g_targets[kTargetSlots] = {-1, -1, -1, -1};
int32_t g_stack[kStackWords];
int g_stackPointer = 0;

Hash<SSurface>& Table() {
    if (!g_table) g_table = new Hash<SSurface>(128);
    return *g_table;
}

// Looks up without creating the table, so queries made before the first surface simply find
// nothing.
SSurface* Find(int32_t id) { return g_table ? g_table->Find(uint32_t(id)) : nullptr; }

// Null both for an unknown surface and for one whose texture has been released.
SD3DTexture* DeviceTexture(const SSurface* surface) {
    return surface && surface->texture >= 0 ? GR_Texture_Get_API_Texture(surface->texture) : nullptr;
}

bool IsTarget(int32_t id) {
    for (int32_t target : g_targets)
        if (target == id) return true;
    return false;
}

// Resets the target once when the surface is one, then frees its texture.
void ReleaseTexture(SSurface* surface) {
    // The reset must come while the texture still exists, since the surface is current until its
    // frame is popped.
    if (IsTarget(surface->id)) GR_Surface_Reset_Target();
    if (surface->texture >= 0) GR_Texture_Free(surface->texture);
    // Marks the texture as gone, so that it is neither looked up nor freed a second time.
    surface->texture = -1;
}

// Saves the state that GR_Surface_Reset_Target puts back. There is no bounds check here: the
// caller must have compared the stack pointer with kLastPush. The view is stored as whole numbers,
// so a position of 10.75 comes back as 10.
void PushFrame() {
    int32_t* frame = g_stack + g_stackPointer;
    GR_D3D_Get_Viewport(&frame[0], &frame[1], &frame[2], &frame[3]);
    const SViewArea& view = GR_D3D_Get_View();
    frame[4] = int32_t(view.x), frame[5] = int32_t(view.y), frame[6] = int32_t(view.w), frame[7] = int32_t(view.h);
    frame[8] = int32_t(view.angle);
    frame[9] = g_3D.viewCullingOff ? 1 : 0;
    std::memcpy(frame + 10, g_targets, sizeof g_targets);
    g_stackPointer += kFrameWords;
}

}  // namespace

// A negative id makes a new table entry; any other id must exist already and gets a fresh texture,
// which is how GR_Surface_Resize uses it. In that case the old texture must have been released
// first, because its index is overwritten. Returns the id, or -1 on failure.
int32_t GR_Surface_Create(int width, int height, int32_t id) {
    SSurface* surface;
    if (id < 0) {
        Hash<SSurface>& table = Table();
        while (table.Find(uint32_t(g_nextId))) ++g_nextId;
        surface = new SSurface{g_nextId, -1, 0, 0};
        ++g_nextId;
        table.Insert(uint32_t(surface->id), surface);
    } else {
        surface = Find(id);
        if (!surface) return -1;
    }
    int texture = GR_Texture_Create_Empty(width, height, true);
    bool application = surface->id == g_ApplicationSurface.id;
    if (texture >= 0) {
        surface->texture = texture, surface->width = width, surface->height = height;
        if (application) g_ApplicationSurface.width = width, g_ApplicationSurface.height = height;
        return surface->id;
    }
    if (application) g_ApplicationSurface.width = 1, g_ApplicationSurface.height = 1;
    // An entry without a texture is not kept, even when it existed before the call, so pointers to
    // it are dead from here on. The table exists by now, since both branches above went through
    // it.
    g_table->Delete(uint32_t(surface->id), DisposeMode::DeleteObject);
    return -1;
}

void GR_Surface_Free(int32_t id, bool force) {
    // The application surface goes only when forced; an ordinary request for it is silently
    // ignored.
    if (!force && id == g_ApplicationSurface.id) return;
    SSurface* surface = Find(id);
    if (!surface) return;
    // Batched drawing may still use this texture or be aimed at it, so it has to go out before the
    // release.
    GraphicsAPI_FlushBatch();
    ReleaseTexture(surface);
    g_table->Delete(uint32_t(id), DisposeMode::DeleteObject);
}

// Replaces the texture under the same id, so the old picture is lost. If the surface is a current
// target, releasing it also pops that target. A false result for a surface that existed means it
// has been removed from the table.
bool GR_Surface_Resize(int32_t id, int width, int height) {
    SSurface* surface = Find(id);
    if (!surface) return false;
    GraphicsAPI_FlushBatch();
    ReleaseTexture(surface);
    surface->width = surface->height = 0;
    if (id == g_ApplicationSurface.id) g_ApplicationSurface.width = g_ApplicationSurface.height = 1;
    return GR_Surface_Create(width, height, id) >= 0;
}

int32_t GR_Surface_Get_Application_Surface() { return g_ApplicationSurface.id; }

bool GR_Surface_Exists(int32_t id) { return Find(id) != nullptr; }

// Returns a copy of the ids, so a caller can free surfaces while going through the list without
// disturbing a table iterator.
std::vector<int32_t> GR_Surface_Ids() {
    std::vector<int32_t> ids;
    if (!g_table) return ids;
    for (Hash<SSurface>::Iterator it(*g_table); !it.AtEnd(); it.Next()) ids.push_back(it.Value()->id);
    return ids;
}

SSurface* GR_Surface_Get(int32_t id) { return Find(id); }

int GR_Surface_Get_Width(int32_t id) {
    // Answered from the separate record without looking at the table; a failed creation leaves 1
    // there.
    if (id == g_ApplicationSurface.id) return g_ApplicationSurface.width;
    const SSurface* surface = Find(id);
    return surface ? surface->width : -1;
}

int GR_Surface_Get_Height(int32_t id) {
    if (id == g_ApplicationSurface.id) return g_ApplicationSurface.height;
    const SSurface* surface = Find(id);
    return surface ? surface->height : -1;
}

int GR_Surface_Get_Texture(int32_t id) {
    const SSurface* surface = Find(id);
    return surface ? surface->texture : -1;
}

bool GR_Surface_Set_Target(int32_t id) { return GR_Surface_Set_Target_Ext(0, id); }

// Slot 0 saves a full frame and moves the viewport and view to the surface; slots 1 to 3 only add
// a target beside it. The id must belong to a surface with a live texture, and the slot must be 0
// to 3.
bool GR_Surface_Set_Target_Ext(int slot, int32_t id) {
    if (slot < 0 || slot >= kTargetSlots || !HostGraphics::HasDevice()) return false;
    // What is batched so far belongs to the target that is still current.
    GraphicsAPI_FlushBatch();
    const SSurface* surface = Find(id);
    if (!surface) return false;
    // Choosing the surface already in the slot succeeds without pushing a frame.
    if (g_targets[slot] == id) return true;
    SD3DTexture* texture = DeviceTexture(surface);
    if (!texture || g_stackPointer > kLastPush) return false;
    // No frame is pushed for these slots; they return to their old ids with the next reset of slot
    // 0. If slot 0 is set while all are -1 and slot 1 is set afterwards, one reset brings back -1
    // in both.
    if (slot > 0) {
        g_targets[slot] = id;
        return GraphicsAPI_SetRenderTarget(slot, texture);
    }
    // Must run before the viewport, view, target id and culling flag change below, or the frame
    // would hold the new values.
    PushFrame();
    if (!GraphicsAPI_PushRenderTarget()) {
        Code_LogError("surface stack is full - ensure surface_reset_target() is called for each surface_set_target().",
                      false);
        // The device refused, so the frame just saved is dropped to keep both stacks at the same
        // depth.
        g_stackPointer -= kFrameWords;
        return false;
    }
    if (!GraphicsAPI_SetRenderTarget(0, texture)) return false;
    GR_D3D_Set_Viewport(0, 0, surface->width, surface->height);
    GR_D3D_Set_View(0, 0, float(surface->width), float(surface->height), 0);
    g_targets[0] = id;
    // Culling against the view is off while drawing to a surface; the popped frame restores the
    // earlier choice.
    g_3D.viewCullingOff = true;
    return true;
}

bool GR_Surface_Reset_Target() {
    if (!HostGraphics::HasDevice()) return false;
    // Pending drawing was meant for the surface, so it is sent before the device leaves it.
    GraphicsAPI_FlushBatch();
    // The end of every scene empties the device's stack: a frame the game left pushed in an
    // earlier scene is still popped here, so that the game can make its stack whole again.
    if (!GraphicsAPI_PopRenderTarget() && GraphicsAPI_RenderTargetDepth() != 0) return false;
    // No saved frame means there is no viewport or view to restore, so only slot 0 is cleared and
    // the caller is told that nothing was popped.
    if (g_stackPointer == 0) {
        g_targets[0] = -1;
        return false;
    }
    g_stackPointer -= kFrameWords;
    const int32_t* frame = g_stack + g_stackPointer;
    // Brings back all four ids at once, including any extra slots set since the frame was pushed.
    std::memcpy(g_targets, frame + 10, sizeof g_targets);
    g_3D.viewCullingOff = frame[9] != 0;
    // Applied after the device's pop, so that the saved viewport and view go with the outer
    // target.
    GR_D3D_Set_Viewport(frame[0], frame[1], frame[2], frame[3]);
    GR_D3D_Set_View(float(frame[4]), float(frame[5]), float(frame[6]), float(frame[7]), float(frame[8]));
    return true;
}

// Judges by the saved frames here, not by the device's own stack, which is emptied separately at
// the end of a scene.
bool GR_Surface_Stack_Empty() { return g_stackPointer == 0; }

void GR_Surface_Free_All() {
    if (g_table) {
        // Textures belong to the texture table, so deleting the surface objects would not free
        // them; they are released first, which also pops any that are current targets.
        for (auto it = g_table->Begin(); !it.AtEnd(); it.Next()) ReleaseTexture(it.Value());
        g_table->Clear(DisposeMode::DeleteObject);
        delete g_table;
        g_table = nullptr;
    }
    // With the id cleared, the size getters stop answering from the old record.
    g_ApplicationSurface.id = kNoApplicationSurface;
}

// Copies a rectangle into a new bitmap, which passes to the caller. Null when there is no device
// or texture, when either side is below 1, or when the read fails.
IBitmap* GR_Surface_Grab_Bitmap(int32_t id, int x, int y, int w, int h) {
    SD3DTexture* texture = DeviceTexture(Find(id));
    if (!HostGraphics::HasDevice() || !texture || w < 1 || h < 1) return nullptr;
    // Drawing still in the batch has not reached the texture yet and would be absent from the
    // copy.
    GraphicsAPI_FlushBatch();
    uint32_t* pixels = GraphicsAPI_ReadTexturePixels(texture, x, y, w, h);
    if (!pixels) return nullptr;
    IBitmap* bitmap = TBitmap::Create();
    bitmap->SetFormat(7);
    bitmap->SetWidth(w);
    bitmap->SetHeight(h);
    GR_Bitmap_CopyPixels(bitmap, pixels, w, h);
    // The pixel buffer was allocated for this call, and the bitmap has taken its contents by now.
    MemoryManager::Free(pixels);
    return bitmap;
}

bool GR_Surface_Draw(int32_t id, float x, float y) {
    const SSurface* surface = Find(id);
    return surface && GR_Texture_Draw(surface->texture, x, y);
}

bool GR_Surface_Draw_Ext(int32_t id, float x, float y, float xscale, float yscale, float angle, int32_t colour,
                         float alpha) {
    const SSurface* surface = Find(id);
    // The angle arrives in degrees and the texture code takes radians, so 90 becomes about 1.571.
    return surface && GR_Texture_Draw_Ext(surface->texture, 0, 0, x, y, xscale, yscale, angle * kDegreesToRadians,
                                          colour, alpha);
}

bool GR_Surface_Draw_Stretched(int32_t id, float x, float y, float w, float h, int32_t colour, float alpha) {
    const SSurface* surface = Find(id);
    // Refuses empty or negative sizes, so this cannot mirror, and keeps the divisions below away
    // from zero.
    if (!surface || w <= 0 || h <= 0 || surface->width < 1 || surface->height < 1) return false;
    // The wanted size becomes a scale: 320 across a surface 160 wide gives 2.
    return GR_Texture_Draw_Ext(surface->texture, 0, 0, x, y, w / float(surface->width), h / float(surface->height), 0,
                               colour, alpha);
}

// Takes the rectangle from the surface's texture and passes a fixed angle of 0; for a turned part,
// GR_Surface_Draw_General takes an angle.
bool GR_Surface_Draw_Part(int32_t id, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, int32_t colour, float alpha) {
    const SSurface* surface = Find(id);
    return surface &&
           GR_Texture_Draw_Part(surface->texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
}

bool GR_Surface_Draw_General(int32_t id, float left, float top, float width, float height, float x, float y,
                             float xscale, float yscale, float angle, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                             float alpha) {
    const SSurface* surface = Find(id);
    // As in GR_Surface_Draw_Ext, degrees are converted here; the four corner colours are handed on
    // unchanged.
    return surface && GR_Texture_Draw_General(surface->texture, left, top, width, height, x, y, xscale, yscale,
                                              angle * kDegreesToRadians, c1, c2, c3, c4, alpha);
}

bool GR_Surface_Draw_Tiled(int32_t id, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                           float areaX, float areaY, float areaW, float areaH, int32_t colour, float alpha) {
    const SSurface* surface = Find(id);
    // Only the surface is checked here. The tiling flags and the area go straight on, and the
    // result is that of the texture call.
    return surface && GR_Texture_Draw_Tiled(surface->texture, 0, 0, x, y, xscale, yscale, htiled, vtiled, areaX, areaY,
                                            areaW, areaH, colour, alpha);
}
