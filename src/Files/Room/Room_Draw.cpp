// The room drawer: the application surface, each visible view (or the whole room) with its
// backgrounds, tiles and instances merged by depth, then the post-draw, the application
// surface's copy to the back buffer and the GUI layer.
#include "Files/Room/Room_Draw.h"
#include "Files/Debug/Profiler.h"

#include <algorithm>
#include <cmath>

#include "Files/Background/Background_Main.h"
#include "Files/Base/VCL.h"
#include "Files/Graphics/Graphics_3D.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Particle/Particle_Draw.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sprite/Sprite_Main.h"

SRoomDrawState g_RoomDraw;
// DrawInstance sets this around a sprite draw and puts it back to null afterwards. It is left
// alone when the instance's own draw event runs.
CInstance* Draw_CurrentInstance = nullptr;

namespace {

// These numbers go unchanged to HasEvent and PerformInstanceEvent, so they have to match the ones
// the objects' events are stored under.
enum : int {
    kEventDraw = 8,
    kDraw = 0, kDrawGui = 64, kDrawBegin = 72, kDrawEnd = 73, kDrawGuiBegin = 74, kDrawGuiEnd = 75,
    kPreDraw = 76, kPostDraw = 77,
};
// Lies below the 12000 that DrawTheRoom sets for background layers, so an instance of depth 20000
// is drawn at 11000 and still comes in front of them.
constexpr float kMaxDrawDepth = 11000.0f;
// Particle depths at or below this mean no system is left to draw.
constexpr float kParticlesLeft = -1e8f;

// The event passes use this test too, so an invisible instance receives none of the draw events,
// the GUI ones included.
bool Drawable(const CInstance* instance) {
    return !instance->i_marked && !instance->i_deactivated && instance->i_visible;
}

void SetDepth(float depth) { GR_3D_Set_Depth(std::min(depth, kMaxDrawDepth)); }

// The object of the instance last drawn by its sprite: instances next to each other in depth
// order are mostly of one object, and that object's chain is looked up once while it holds.
struct SSpriteDrawn {
    const CObject* object = nullptr;
    uint32_t version = 0;
};

// Only the answer "no draw event" is remembered; an object that has one is asked again for each
// instance. The stored answer holds while Object_ChainVersion is unchanged. A null object also
// gives false, which leaves the instance to its sprite.
bool DrawsItself(const CObject* object, SSpriteDrawn& last) {
    if (!object || (object == last.object && last.version == Object_ChainVersion)) return false;
    if (object->HasEvent(kEventDraw, kDraw)) return true;
    last = {object, Object_ChainVersion};
    return false;
}

// A draw event replaces the sprite completely: an instance with one shows its sprite only if the
// event draws it. The depth is set first so that it holds for both ways.
void DrawInstance(CInstance* instance, SSpriteDrawn& last) {
    SetDepth(instance->i_depth);
    if (DrawsItself(instance->i_object, last)) {
        PerformInstanceEvent(instance, instance, kEventDraw, kDraw);
        return;
    }
    const CSprite* sprite = Sprite_Get(instance->i_spriteindex);
    if (!sprite) return;
    Draw_CurrentInstance = instance;
    // With scale 1, no angle, white blend and full alpha a transform would change nothing, so the
    // shorter call is enough.
    if (instance->i_imagescalex == 1 && instance->i_imagescaley == 1 && instance->i_imageangle == 0 &&
        instance->i_imageblend == 0xFFFFFF && instance->i_imagealpha == 1)
        sprite->DrawSimple(int32_t(std::floor(instance->i_imageindex)), instance->i_x, instance->i_y);
    else
        sprite->Draw(int32_t(instance->i_imageindex), instance->i_x, instance->i_y, instance->i_imagescalex,
                     instance->i_imagescaley, instance->i_imageangle, instance->i_imageblend, instance->i_imagealpha);
    Draw_CurrentInstance = nullptr;
}

// A tile whose scaled rectangle meets the cull rectangle (touching edges count).
void DrawTile(const RoomTile& tile) {
    SetDepth(tile.depth);
    const CBackground* background = Background_Get(tile.background);
    if (!background) return;
    // A negative scale puts x2 to the left of x1, hence the min and max below. A tile at x 100, 32
    // wide with xscale -1, spans 68 to 100.
    float x1 = tile.x, x2 = tile.x + float(tile.width) * tile.xscale;
    float y1 = tile.y, y2 = tile.y + float(tile.height) * tile.yscale;
    const SCullRectangle& cull = g_CullRectangle;
    if (std::max(x1, x2) < float(cull.left) || std::min(x1, x2) > float(cull.right) ||
        std::max(y1, y2) < float(cull.top) || std::min(y1, y2) > float(cull.bottom))
        return;
    background->DrawPart(float(tile.left), float(tile.top), float(tile.width), float(tile.height), tile.x, tile.y,
                         tile.xscale, tile.yscale, int32_t(tile.blend), tile.alpha);
}

// The visible background layers that are (or are not) foregrounds, tiled over the cull area.
void DrawLayers(const CRoom* room, bool foreground) {
    const SCullRectangle& cull = g_CullRectangle;
    // Layers are drawn in slot order, so slot 7 comes last.
    for (const RoomBackground* layer : room->backgrounds) {
        if (!layer->visible || (layer->foreground != 0) != foreground) continue;
        const CBackground* background = Background_Get(layer->index);
        if (!background) continue;
        background->DrawTiled(layer->x, layer->y, layer->xscale, layer->yscale, layer->htiled, layer->vtiled,
                              float(cull.left), float(cull.top), float(cull.right - cull.left),
                              float(cull.bottom - cull.top), int32_t(layer->blend), layer->alpha);
    }
}

// Tiles are sorted deepest first and the active list holds the deepest instance at its tail:
// both are walked from their deepest end, and at equal depth the instance comes first. The
// particle systems that draw automatically join at their depths: after an instance of the same
// depth, before a tile of the same depth.
void DrawByDepth(CRoom* room) {
    // Take instances at depths 50 and 10, tiles at 50 and 20 and particles at 50. The order
    // becomes instance 50, particles 50, tile 50, tile 20, instance 10. The strict and non-strict
    // comparisons below produce this order at equal depths, so changing one of them changes what
    // covers what.
    CInstance* instance = room->active.tail;
    int32_t tile = 0;
    float particles = ParticleSystem_MaxDepth();
    SSpriteDrawn last;
    for (;;) {
        while (instance && !Drawable(instance)) instance = instance->i_prev;
        while (tile < room->tile_count && !room->tiles[tile].visible) ++tile;
        bool haveTile = tile < room->tile_count;
        bool haveParticles = particles > kParticlesLeft;
        if (!instance && !haveTile && !haveParticles) break;
        if (haveParticles && (!instance || particles > instance->i_depth) &&
            (!haveTile || particles >= room->tiles[tile].depth)) {
            SetDepth(particles);
            ParticleSystem_DrawAtDepth(particles);
            // The walk relies on the next depth being lower each time; once it reaches
            // kParticlesLeft, no further particles are considered.
            particles = ParticleSystem_NextDepthBelow(particles);
            continue;
        }
        if (haveTile && (!instance || room->tiles[tile].depth > instance->i_depth)) {
            DrawTile(room->tiles[tile++]);
            continue;
        }
        CInstance* drawn = instance;
        // Step on before drawing, so that the walk does not depend on the drawn instance's links
        // after its event has run.
        instance = instance->i_prev;
        DrawInstance(drawn, last);
    }
    GraphicsAPI_FlushBatch();
}

SCullRectangle WindowRectangle(int width, int height) { return {0, 0, width, height}; }

// View and viewport have the same size, so one drawing unit is one window pixel.
void SetScreenView(int width, int height) {
    GR_D3D_Set_Viewport(0, 0, width, height);
    GR_D3D_Set_View(0, 0, float(width), float(height), 0);
}

// Creates, resizes or frees the application surface as the switches ask.
void PrepareApplicationSurface(int windowWidth, int windowHeight) {
    SRoomDrawState& d = g_RoomDraw;
    SApplicationSurface& app = g_ApplicationSurface;
    if (!d.surfaceEnabled) {
        // While the surface is switched off its size follows the window's, which overwrites the
        // size it had. That is why the remembered size is taken when it is switched on again.
        app.width = windowWidth, app.height = windowHeight;
        if (GR_Surface_Exists(app.id)) GR_Surface_Free(app.id, true);
        app.id = kNoApplicationSurface;
        d.enabledLastFrame = false;
        return;
    }
    if (!d.enabledLastFrame) app.width = d.rememberedWidth, app.height = d.rememberedHeight;
    // A header without a window size leaves the size unknown: the window's size serves.
    if (app.width < 1 || app.height < 1) app.width = windowWidth, app.height = windowHeight;
    // Runs on the first frame with the surface and whenever it has gone since, for example when it
    // was freed in between; the current size is used again.
    if (!GR_Surface_Exists(app.id)) {
        int32_t width = app.width, height = app.height;
        app.id = GR_Surface_Create(width, height, -1);
        GR_Set_Port_Size(width, height);
        DebugConsole->Output("Application Surface created: w=%d, h=%d\n", width, height);
    }
    // Comes after the creation so that there is a surface to resize. A request made while the
    // surface is switched off stays pending, because the early return above leaves the flag set.
    if (d.resizeRequested) {
        d.resizeRequested = false;
        GR_Surface_Resize(app.id, d.resizeWidth, d.resizeHeight);
        app.width = d.resizeWidth, app.height = d.resizeHeight;
        DebugConsole->Output("Application Surface resized: w=%d, h=%d\n", app.width, app.height);
    }
    d.enabledLastFrame = true;
}

void DrawViews(CRoom* room) {
    if (room->clear_view_background) GR_Draw_Clear(GR_Window_Get_Colour());
    // Views are drawn in slot order, so where two ports overlap the higher slot covers the lower
    // one.
    for (int k = 0; k < 8; ++k) {
        const RoomView* v = room->views[k];
        if (!v || !v->visible) continue;
        View_Current = k;
        bool ownSurface = GR_Surface_Exists(v->surface_id);
        if (ownSurface) {
            // Sends what is still batched to the old target before the target changes.
            GraphicsAPI_FlushBatch();
            GR_Surface_Set_Target_Ext(0, v->surface_id);
            // A view with a surface of its own fills that surface completely; its port position
            // and size are not used.
            GR_D3D_Set_Viewport(0, 0, GR_Surface_Get_Width(v->surface_id), GR_Surface_Get_Height(v->surface_id));
        } else {
            // Ports are scaled to the current target: with portScaleX 2, an xport of 320 starts at
            // pixel 640.
            float sx = g_RoomDraw.portScaleX, sy = g_RoomDraw.portScaleY;
            GR_D3D_Set_Viewport(int(float(v->xport) * sx), int(float(v->yport) * sy), int(float(v->wport) * sx),
                                int(float(v->hport) * sy));
        }
        GR_D3D_Set_View(v->xview, v->yview, v->wview, v->hview, v->angle);
        SCullRectangle cull;
        if (std::fabs(v->angle) < 0.001f) {
            // The 0.999 widens the rectangle so that cutting off the fraction does not lose a
            // partly covered pixel. An xview of 10.5 with a width of 100 gives 9 to 111.
            cull = {int(v->xview - 0.999f), int(v->yview - 0.999f), int(v->xview + v->wview + 0.999f),
                    int(v->yview + v->hview + 0.999f)};
        } else {
            // A turned view reaches past its own edges, by at most half its other side. A view of
            // 640 by 480 at 0, 0 gets -240 to 880 across and -320 to 800 down, which covers it at
            // any angle.
            cull = {int(v->xview - v->hview / 2), int(v->yview - v->wview / 2),
                    int(v->xview + v->wview + v->hview / 2), int(v->yview + v->hview + v->wview / 2)};
        }
        DrawTheRoom(cull);
        // Each target set above is reset here, because DrawRoom ends the frame early when the
        // surface stack is not empty after the views.
        if (ownSurface) GR_Surface_Reset_Target();
    }
    GraphicsAPI_FlushBatch();
}

void DrawGuiLayer(int windowWidth, int windowHeight, bool saved3D) {
    // DrawRoom cleared this field directly for the post-draw pass. It is put back first so that
    // GR_3D_Set_Mode starts from the mode that was really in force.
    g_3D.mode = saved3D;
    bool savedPerspective = g_3D.perspective;
    GR_3D_Set_Mode(false);
    GR_3D_Set_Depth(0);
    g_RoomDraw.drawingGui = true;
    GR_D3D_Set_Viewport(0, 0, windowWidth, windowHeight);
    float projection[16];
    // The negated height turns the vertical axis over. Depths from 1 to 32000 are kept, and the
    // cursor's 16000 below lies about in the middle.
    Matrix_BuildOrtho(projection, float(windowWidth), -float(windowHeight), 1.0f, 32000.0f);
    GraphicsAPI_SetMatrix(1, projection);
    GUI_SetProjection();
    // Bounds this wide keep the last view's cull rectangle from cutting off what the GUI events
    // draw.
    SCullRectangle everything{-99999, -99999, 100000, 100000};
    DrawEventPass(everything, kEventDraw, kDrawGuiBegin);
    DrawEventPass(everything, kEventDraw, kDrawGui);
    DrawEventPass(everything, kEventDraw, kDrawGuiEnd);
    g_RoomDraw.drawingGui = false;
    // The cursor comes after the GUI events and so lies on top of them.
    if (const CSprite* cursor = Sprite_Get(Cursor_Sprite)) {
        float translation[16];
        Matrix_Identity(translation);
        // The projection is centred on 0, so positions are moved by half the window: in a window
        // of 640 by 480, a cursor at 320, 240 lands on the centre.
        translation[12] = -float(windowWidth) / 2, translation[13] = -float(windowHeight) / 2;
        translation[14] = 16000.0f;
        GraphicsAPI_SetMatrix(0, translation);
        cursor->Draw(Step_Counter, float(InputStep.deviceX[0]),
                     float(InputStep.deviceY[0]), 1, 1, 0, 0xFFFFFF, 1.0f);
    }
    GR_3D_Set_Mode(saved3D);
    // Written after the mode is restored, so that a change GR_3D_Set_Mode makes to it does not
    // remain.
    g_3D.perspective = savedPerspective;
    View_Current = 0;
}

}  // namespace

// Only the port scales and the GUI settings are reset; the application surface's switches and
// sizes stay as they are.
void RoomDraw_Init() {
    g_RoomDraw.portScaleX = g_RoomDraw.portScaleY = 1.0f;
    g_RoomDraw.gui = SGuiSettings{};
}

// Runs one event for the drawable instances, deepest first, and returns whether it cleared the
// target. The cull rectangle is stored even when there is no room or nothing to run.
bool DrawEventPassWithClear(const SCullRectangle& cull, int type, int subtype, bool clear) {
    g_CullRectangle = cull;
    bool cleared = false;
    CRoom* room = Run_Room;
    if (!room) return false;
    // Every instance's object is in the object table: when no object has the event, no instance
    // would run it. The objects are asked where they are fewer than the instances.
    if (room->active.count >= Object_NextIndex && !Object_AnyHasEvent(type, subtype)) return false;
    CInstance* next;
    for (CInstance* instance = room->active.tail; instance; instance = next) {
        // Fetched before the event runs, since the event may change this instance's place in the
        // list.
        next = instance->i_prev;
        if (!Drawable(instance) || !instance->i_object || !instance->i_object->HasEvent(type, subtype)) continue;
        // The clear waits for the first instance that really has the event. When none has it,
        // false tells the caller that the clear is still to be done.
        if (clear && !cleared) {
            GR_Draw_Clear(GR_Window_Get_Colour());
            cleared = true;
        }
        PerformInstanceEvent(instance, instance, type, subtype);
    }
    return cleared;
}

void DrawEventPass(const SCullRectangle& cull, int type, int subtype) {
    DrawEventPassWithClear(cull, type, subtype, false);
}

// Draws one view, or the whole room, into the target and view the caller has set. The depth falls
// from 12000 for backgrounds to -12000 for foregrounds and -13000 for the draw-end events, so each
// stage lies in front of the one before.
void DrawTheRoom(const SCullRectangle& cull) {
    ProfileScope profile(PROF_DrawTheRoom);
    g_CullRectangle = cull;
    CRoom* room = Run_Room;
    if (room->show_colour)
        GraphicsAPI_Clear((uint32_t(room->colour) & 0xFFFFFFu) | 0xFF000000u, 1.0f, 0, 7);
    else if (g_3D.mode)
        GraphicsAPI_Clear(0, 1.0f, 0, 6);
    DrawEventPass(cull, kEventDraw, kDrawBegin);
    GR_3D_Set_Depth(12000.0f);
    DrawLayers(room, false);
    DrawByDepth(room);
    GR_3D_Set_Depth(-12000.0f);
    DrawLayers(room, true);
    GR_3D_Set_Depth(-13000.0f);
    DrawEventPass(cull, kEventDraw, kDrawEnd);
}

void DrawRoom() {
    ProfileScope profile(PROF_DrawRoom);
    CRoom* room = Run_Room;
    if (!room) return;
    SRoomDrawState& d = g_RoomDraw;
    int windowWidth = GR_Window_Get_Width(), windowHeight = GR_Window_Get_Height();
    PrepareApplicationSurface(windowWidth, windowHeight);
    // Read after PrepareApplicationSurface, which can create the surface or drop its id.
    int32_t surface = g_ApplicationSurface.id;

    SetScreenView(windowWidth, windowHeight);
    d.portScaleX = d.portScaleY = 1.0f;
    bool clear = room->clear_display_buffer && d.surfaceEnabled;
    bool owedClear = clear && !DrawEventPassWithClear(WindowRectangle(windowWidth, windowHeight), kEventDraw,
                                                     kPreDraw, clear);
    if (d.surfaceEnabled) GR_Surface_Set_Target_Ext(0, surface);
    Room_UpdateViews();
    // DrawByDepth merges tiles in a single walk and needs them sorted deepest first.
    room->SortTiles();
    if (room->views_enabled) {
        DrawViews(room);
    } else {
        View_Current = 0;
        GraphicsAPI_FlushBatch();
        GR_D3D_Set_Viewport(0, 0, GR_Surface_Get_Width(surface), GR_Surface_Get_Height(surface));
        // The whole room is fitted to the viewport, so a room of 1280 by 960 on a surface of 640
        // by 480 appears at half size.
        GR_D3D_Set_View(0, 0, float(room->width), float(room->height), 0);
        DrawTheRoom({0, 0, room->width, room->height});
    }
    if (d.surfaceEnabled) GR_Surface_Reset_Target();
    // The target set above has been reset, so an entry left here comes from a set without its
    // reset during drawing. The frame ends without post-draw and GUI, and before the 3D mode is
    // touched, so nothing has to be restored.
    if (!GR_Surface_Stack_Empty()) {
        ProgramConsole->Output("ERROR!!! :: %s\n",
                               "Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
        return;
    }
    // The post-draw pass runs without 3D; the saved mode is handed to DrawGuiLayer, which restores
    // it at its end.
    bool saved3D = g_3D.mode;
    g_3D.mode = false;
    SetScreenView(windowWidth, windowHeight);
    float savedX = d.portScaleX, savedY = d.portScaleY;
    d.portScaleX = d.portScaleY = 1.0f;
    // The clear that the pre-draw pass did not do is made up for here, now that the surface is no
    // longer the target and before the post-draw events draw.
    if (owedClear) GR_Draw_Clear(GR_Window_Get_Colour());
    DrawEventPass(WindowRectangle(windowWidth, windowHeight), kEventDraw, kPostDraw);
    d.portScaleX = savedX, d.portScaleY = savedY;
    // Copied after the post-draw events and before the GUI, which therefore lies on top. With
    // surfaceAutoDraw off, nothing is copied here and the game has to draw the surface itself.
    if (d.surfaceAutoDraw && d.surfaceEnabled)
        DrawApplicationSurface(surface, 0, 0, float(windowWidth), float(windowHeight),
                               g_GraphicsDevice.keepAspectRatio, GR_Texture_Get_Interpolation(), true);
    DrawGuiLayer(windowWidth, windowHeight, saved3D);
}
