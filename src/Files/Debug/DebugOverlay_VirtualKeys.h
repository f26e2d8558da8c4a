#pragma once
// The shown virtual keys drawn over the game as opaque white rectangles, once per frame after the
// step, with the overlay's drawing set-up.

void IO_DrawVirtualKeys();
