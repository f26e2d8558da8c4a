#pragma once
// Frame timing: every drawn frame opens the marker "Total" at the scene's start, the step and the
// text drawing open nested coloured markers, and the scene's end closes them, measures the rate
// the runner could reach (fps_real) and keeps the minimum, maximum and average logged at
// shutdown. When shown, the markers are drawn as bars across the top of the window with a
// frame-rate line; a hidden information panel opens by tapping.
#include <cstdint>

// Overlay flags (the word the debug form saves and restores).
constexpr uint32_t kOverlayPanel = 0x1;      // information panel shown
constexpr uint32_t kOverlayTiming = 0x2;     // timing bars shown (show_debug_overlay)
constexpr uint32_t kOverlayFpsSwitch = 0x8;  // the panel's frame-rate switch shown

uint32_t DebugOverlay_GetFlags();
void DebugOverlay_SetFlags(uint32_t flags);

// At graphics start-up.
void DebugOverlay_Init();
// At each scene's start: the frame's timing begins with the marker "Total".
void DebugOverlay_StartTotal();
// Opens a nested marker (colour with alpha, 0xAABBGGRR as script colours) and closes the
// innermost one; at most 1,024 markers a frame are recorded.
void FrameTimer_Begin(uint32_t colour, const char* name);
void FrameTimer_End();
// At the scene's end: closes the frame's timing, keeps its figures and draws what is shown.
void DebugOverlay_Draw();
// The drawing set-up around overlay drawing, and its undoing.
void DebugOverlay_Begin();
void DebugOverlay_End();
// At graphics shutdown: the minimum, maximum and average frame rates to the debug console.
void DebugOverlay_LogFPS();
// 1,000,000 / the last frame's time in microseconds.
float DebugOverlay_GetFPSReal();

struct DebugOverlayStats {
    int32_t minFps, maxFps, avgFps, frameCount;
};
DebugOverlayStats DebugOverlay_GetStats();
// Back to the figures of a new run (the statistics otherwise live for the whole run).
void DebugOverlay_ResetStats();
