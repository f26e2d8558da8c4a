/*
 * Times a frame as nested markers in a fixed array, then turns them into a frame rate, running
 * statistics and an optional overlay. One global state holds the markers, a stack of the open
 * ones, the statistics, the tap progress and the saved drawing state. A frame runs from
 * DebugOverlay_StartTotal through pairs of FrameTimer_Begin and FrameTimer_End to
 * DebugOverlay_Draw, which clears the started flag so that the next marker opens a new frame.
 * Whatever is drawn must sit between DebugOverlay_Begin and DebugOverlay_End.
 */
#include "Files/Debug/DebugOverlay.h"

#include <algorithm>
#include <climits>

#include "Files/Base/Timing.h"
#include "Files/Base/VCL.h"
#include "Files/Debug/DebugFont_Draw.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/Graphics_ViewMapping.h"
#include "Files/Graphics/RenderStateCache.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/Option/Option.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/GameHeader.h"
#include "Host/Graphics/HostGraphics.h"
#include "Zorvex.h"

namespace {

constexpr int kMaxMarkers = 1024;
// The time that fills the window's width, in microseconds: a marker of 16,666 µs covers a quarter
// of it.
constexpr float kSpanUs = 66666.664f;
constexpr uint32_t kTotalColour = 0xFF000080u;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kPanelColour = 0xC0000000u;
constexpr float kBarTop = 10.0f, kBarBottom = 20.0f, kBarDepth = 0.5f;
// The three matrix slots are 0 to 2 without a gap, because DebugOverlay_Begin and DebugOverlay_End
// save and restore them in a loop over those numbers.
enum { kTriangleList = 4, kColourLayout = 16, kView = 0, kProjection = 1, kWorld = 2 };

// The end equals the start until the marker is closed. The name is kept as a pointer, so its text
// must outlive the marker, as a string literal does.
struct FrameTimerMarker {
    uint64_t start, end;
    uint32_t colour;
    const char* name;
};

struct OverlayState {
    FrameTimerMarker markers[kMaxMarkers];
    // Indices into markers, innermost last; only the first depth entries count.
    int open[kMaxMarkers];
    int count = 0, depth = 0;
    bool started = false;
    uint64_t frameStart = 0;
    float fpsReal = 0.0f;
    // The extremes start reversed so that the first counted frame replaces both; the average
    // starts from 30.
    DebugOverlayStats stats{INT_MAX, INT_MIN, 30, 0};
    // Taps matched so far, which is also the index of the next entry expected in the sequence
    // being checked.
    int taps = 0;
    // What DebugOverlay_Begin keeps for DebugOverlay_End.
    SOverlayFlags kept{};
    float matrices[3][16];
};

OverlayState g_overlay;

// Tap sequences over a 10 × 10 grid of the window: cell x, cell y, tolerance in cells.
constexpr uint32_t Tap(uint32_t x, uint32_t y, uint32_t tolerance) { return x | y << 8 | tolerance << 16; }
// The four corners clockwise from the top left, then top left, bottom right and the centre. With a
// tolerance of 1, a corner accepts its outer 2 × 2 cells and the centre accepts cells 4 to 6.
constexpr uint32_t kPanelTaps[7] = {Tap(0, 0, 1), Tap(9, 0, 1), Tap(9, 9, 1), Tap(0, 9, 1),
                                    Tap(0, 0, 1), Tap(9, 9, 1), Tap(5, 5, 1)};
// Bottom left and bottom right twice, then top left and top right twice.
constexpr uint32_t kSwitchTaps[8] = {Tap(0, 9, 1), Tap(9, 9, 1), Tap(0, 9, 1), Tap(9, 9, 1),
                                     Tap(0, 0, 1), Tap(9, 0, 1), Tap(0, 0, 1), Tap(9, 0, 1)};

uint64_t Now() { return uint64_t(Timing_GetTime()); }

// Swaps the red and blue bytes and keeps alpha and green: 0xFF000080 becomes 0xFF800000.
uint32_t DeviceColour(uint32_t colour) {
    return (colour & 0xFF00FF00u) | (colour & 0xFFu) << 16 | (colour >> 16 & 0xFFu);
}

// True when the tap completes the sequence.
bool MatchTap(const uint32_t* sequence, int length, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // In a window 800 wide, x = 790 gives 9.875 and so cell 9; x = 800 gives 10 and is refused
    // below.
    int cx = int(float(x) / float(width) * 10.0f), cy = int(float(y) / float(height) * 10.0f);
    // A tap outside the grid leaves the progress as it was, unlike a wrong cell inside it.
    if (cx < 0 || cx > 9 || cy < 0 || cy > 9) return false;
    uint32_t entry = sequence[g_overlay.taps];
    int tolerance = int(entry >> 16 & 0xFF);
    if (std::abs(cx - int(entry & 0xFF)) > tolerance || std::abs(cy - int(entry >> 8 & 0xFF)) > tolerance) {
        // A miss starts over, and the same tap is not tried as the first of a new attempt.
        g_overlay.taps = 0;
        return false;
    }
    if (++g_overlay.taps < length) return false;
    g_overlay.taps = 0;
    return true;
}

// Runs on a button release. While the panel is hidden only its opening sequence is followed; while
// it is shown, the CLOSE area comes first, then the frame-rate switch or the sequence that reveals
// it.
void CheckTaps() {
    if (!IO_ButtonReleased(1, 0)) return;
    int left, top, right, bottom;
    GR_Get_Application_Rect(&left, &top, &right, &bottom);
    int x = InputStep.mouseX - left, y = InputStep.mouseY - top;
    int width = GR_Get_Port_Width(), height = GR_Get_Port_Height();
    uint32_t flags = DebugOverlay_GetFlags();
    if (!(flags & kOverlayPanel)) {
        if (MatchTap(kPanelTaps, 7, x, y, width, height)) flags |= kOverlayPanel;
    } else if (x > width - 80 && x < width - 16 && y >= 81 && y <= 95) {
        // The switch is hidden with the panel and needs its sequence again, but the timing flag
        // stays, so bars that are on remain on.
        flags &= ~(kOverlayPanel | kOverlayFpsSwitch);
    } else if (flags & kOverlayFpsSwitch) {
        // This area lies over the "FPS" text of DrawPanel, as the CLOSE area does over its own
        // text; move text and area together.
        if (x >= 11 && x <= 73 && y >= 11 && y <= 25) flags ^= kOverlayTiming;
    } else if (MatchTap(kSwitchTaps, 8, x, y, width, height)) {
        flags |= kOverlayFpsSwitch;
    }
    DebugOverlay_SetFlags(flags);
}

// Writes two triangles that share the diagonal from top right to bottom left, so the caller must
// have room for six vertices.
void Rectangle(SVertex2DColour* v, float x0, float y0, float x1, float y1, float z, uint32_t colour) {
    v[0] = {x0, y0, z, colour};
    v[1] = {x1, y0, z, colour};
    v[2] = {x0, y1, z, colour};
    v[3] = {x1, y0, z, colour};
    v[4] = {x1, y1, z, colour};
    v[5] = {x0, y1, z, colour};
}

void DrawBars(float width) {
    OverlayState& o = g_overlay;
    if (Run_Paused || o.count == 0) return;
    // The reservation is for exactly six vertices per marker, so the loop must not skip one.
    auto* v = static_cast<SVertex2DColour*>(GraphicsAPI_ReserveVertices(kTriangleList, nullptr, kColourLayout, 6 * o.count));
    if (!v) return;
    for (int i = 0; i < o.count; ++i, v += 6) {
        const FrameTimerMarker& m = o.markers[i];
        // The subtraction is unsigned and relies on no marker starting before frameStart. In a
        // window 1,280 wide, a start 16,666 µs into the frame lands near x = 320; times beyond the
        // span fall past the right edge.
        float x0 = float(float(m.start - o.frameStart) / kSpanUs) * width;
        float x1 = float(float(m.end - o.frameStart) / kSpanUs) * width;
        // The bars share one height and the depth test is off, so later markers cover earlier ones
        // and "Total" lies beneath them all.
        Rectangle(v, x0, kBarTop, x1, kBarBottom, kBarDepth, DeviceColour(m.colour));
    }
}

void DrawPanel(float width, uint32_t flags) {
    auto* v = static_cast<SVertex2DColour*>(GraphicsAPI_ReserveVertices(kTriangleList, nullptr, kColourLayout, 6));
    // Without vertices the background is left out, but the text is still drawn.
    if (v) Rectangle(v, 0, 0, width, 100, kBarDepth, DeviceColour(kPanelColour));
    // The object loader keeps no mark of flagged objects, so the banner ends with a blank.
    DebugFont_DrawTextfCentredIn(40, width, kWhite, "Vornak Games Runner v%d.%d(%d)[%s]%c", 1, 2, 0, "r0", ' ');
    if (g_GameHeader.data)
        DebugFont_DrawTextfCentredIn(54, width, kWhite, "Game : %s v%d.%d", g_GameHeader.gameName ? g_GameHeader.gameName : "",
                                     g_GameOptions.versionMajor, g_GameOptions.versionMinor);
    DebugFont_DrawTextf(width - 80, 80, kWhite, "CLOSE");
    if (flags & kOverlayFpsSwitch) DebugFont_DrawTextf(10, 10, kWhite, (flags & kOverlayTiming) ? "FPS : ON" : "FPS : OFF");
}

}  // namespace

// The flags live in Switches, not in g_overlay, so resetting the statistics does not change what
// is shown.
uint32_t DebugOverlay_GetFlags() { return uint32_t(Switches.debugOverlayFlags); }
void DebugOverlay_SetFlags(uint32_t flags) { Switches.debugOverlayFlags = int(flags); }

void DebugOverlay_Init() {
    g_overlay.depth = 0;
    g_overlay.started = false;
}

void DebugOverlay_StartTotal() {
    OverlayState& o = g_overlay;
    o.depth = 0;
    // Must be set before FrameTimer_Begin runs below, which would otherwise call this function
    // again without end.
    o.started = true;
    o.frameStart = Now();
    // Emptying the list makes "Total" marker 0, where DebugOverlay_Draw looks for it.
    o.count = 0;
    GraphicsAPI_DrawCallCount = 0;
    GraphicsAPI_TextureSwapCount = 0;
    FrameTimer_Begin(kTotalColour, "Total");
}

void FrameTimer_Begin(uint32_t colour, const char* name) {
    OverlayState& o = g_overlay;
    if (!o.started) DebugOverlay_StartTotal();
    // A marker past the frame's capacity is not recorded; its end then closes nothing of its own
    // and leaves the open markers as they are.
    if (o.count >= kMaxMarkers) return;
    FrameTimerMarker& m = o.markers[o.count];
    m.start = m.end = Now();
    m.colour = colour;
    m.name = name;
    // The count and the depth grow together here and the depth never passes the count, so the
    // stack fits an array of the same size.
    o.open[o.depth++] = o.count++;
}

void FrameTimer_End() {
    OverlayState& o = g_overlay;
    // With no marker open the call does nothing.
    if (o.depth > 0) o.markers[o.open[--o.depth]].end = Now();
}

void DebugOverlay_Draw() {
    OverlayState& o = g_overlay;
    if (!o.started) DebugOverlay_StartTotal();
    // Once the nested markers have ended, the one still open is "Total", and this gives it the
    // frame's end.
    if (o.depth > 0) o.markers[o.open[o.depth - 1]].end = Now();
    o.depth = 0;
    const FrameTimerMarker& total = o.markers[0];
    // A frame measured as 0 µs counts as 1 µs, so the rate stays finite.
    uint64_t frameTime = std::max<uint64_t>(1, GR_D3D_Get_Present_Time() + (total.end - total.start));
    // A total of 4,000 µs and a present time of 6,000 µs make 10,000 µs, a rate of 100.
    o.fpsReal = float(1000000.0 / double(frameTime));
    int32_t fps = int32_t(o.fpsReal);
    DebugOverlayStats& s = o.stats;
    // The count is tested before it is raised, so the first 101 frames stay out of the statistics.
    if (s.frameCount > 100) {
        s.minFps = std::min(s.minFps, fps);
        s.maxFps = std::max(s.maxFps, fps);
        // Each new frame weighs as much as all before it: from 30, a frame at 60 gives 45 and
        // another gives 52.
        s.avgFps = int32_t((int64_t(s.avgFps) + fps) / 2);
    }
    ++s.frameCount;
    // Comes before the flags are read, so a tap takes effect in this frame, and runs with nothing
    // shown because that is how the panel is opened.
    CheckTaps();
    uint32_t flags = DebugOverlay_GetFlags();
    if ((flags & (kOverlayTiming | kOverlayPanel)) && HostGraphics::HasDevice()) {
        const float width = float(GR_Get_Port_Width());
        DebugOverlay_Begin();
        if (flags & kOverlayTiming) {
            DrawBars(width);
            DebugFont_DrawOutlinedTextf(0, 0, kBlack, kWhite, "%dfps\t\t(%d)(%d)", fps,
                                        int(GraphicsAPI_TextureSwapCount), int(GraphicsAPI_DrawCallCount));
        }
        if (flags & kOverlayPanel) DrawPanel(width, flags);
        DebugOverlay_End();
    }
    // A marker opened before the next DebugOverlay_StartTotal then starts a frame by itself.
    o.started = false;
}

void DebugOverlay_Begin() {
    OverlayState& o = g_overlay;
    // What is already batched must be drawn under the game's own state before that changes.
    GraphicsAPI_FlushBatch();
    // There is one place for the saved state, so these pairs cannot be nested: a second call would
    // overwrite it.
    o.kept = GraphicsAPI_OverlayFlags;
    for (int i = 0; i < 3; ++i) GraphicsAPI_GetMatrix(i, o.matrices[i]);
    GraphicsAPI_SetRenderState(8, 0);   // culling off
    GraphicsAPI_SetRenderState(1, 0);   // depth test off
    GraphicsAPI_SetRenderState(21, 0);  // lighting off
    GraphicsAPI_SetRenderState(13, 0);  // fog off
    GraphicsAPI_SetRenderState(12, 1);  // alpha blending on
    const float width = float(GR_Get_Port_Width()), height = float(GR_Get_Port_Height());
    // The eye looks at the window's centre from z = -16000, so the overlay's depth of 0.5 falls
    // well between the planes at 1 and 32000.
    const float eye[3] = {width / 2, height / 2, -16000.0f}, target[3] = {width / 2, height / 2, 0.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float view[16], projection[16], world[16];
    Matrix_BuildLookAt(view, eye, target, up);
    // The negative height turns the y axis downwards, so positions are window pixels from the top
    // left.
    Matrix_BuildOrtho(projection, width, -height, 1.0f, 32000.0f);
    Matrix_Identity(world);
    GraphicsAPI_SetMatrix(kView, view);
    GraphicsAPI_SetMatrix(kProjection, projection);
    GraphicsAPI_SetMatrix(kWorld, world);
    GraphicsAPI_SetTexture(0, GraphicsAPI_DebugFontTexture);
}

void DebugOverlay_End() {
    OverlayState& o = g_overlay;
    // Draws the overlay's batch while its own state still holds.
    GraphicsAPI_FlushBatch();
    // The stage is emptied, since the texture bound before DebugOverlay_Begin was not saved.
    GraphicsAPI_SetTexture(0, nullptr);
    GraphicsAPI_SetRenderState(12, 1);
    GraphicsAPI_SetRenderState(8, o.kept.cull);
    GraphicsAPI_SetRenderState(1, o.kept.zEnabled ? 1 : 0);
    GraphicsAPI_SetRenderState(21, o.kept.lightingEnabled ? 1 : 0);
    GraphicsAPI_SetRenderState(13, o.kept.fogEnabled ? 1 : 0);
    for (int i = 0; i < 3; ++i) GraphicsAPI_SetMatrix(i, o.matrices[i]);
    g_RenderStateCache.ForceDefaults();
}

// A run too short to leave the warm-up logs the starting values: 2147483647, -2147483648 and 30.
void DebugOverlay_LogFPS() {
    const DebugOverlayStats& s = g_overlay.stats;
    DebugConsole->Output("---------------------------------------------------------------\n");
    DebugConsole->Output("minFPS, maxFPS, avgFPS\n");
    DebugConsole->Output("%d, %d, %d\n", s.minFps, s.maxFps, s.avgFps);
    DebugConsole->Output("---------------------------------------------------------------\n");
}

float DebugOverlay_GetFPSReal() { return g_overlay.fpsReal; }

DebugOverlayStats DebugOverlay_GetStats() { return g_overlay.stats; }

void DebugOverlay_ResetStats() {
    // The same values as the initialiser in OverlayState; change both together.
    g_overlay.stats = DebugOverlayStats{INT_MAX, INT_MIN, 30, 0};
    g_overlay.fpsReal = 0.0f;
    g_overlay.taps = 0;
}
