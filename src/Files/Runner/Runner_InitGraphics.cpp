// Phase "Init Graphics": the display mode the options ask for, then the graphics device for the
// game window and the textures of the resources that own their images.
#include <initializer_list>

#include "Files/Background/Background_Main.h"
#include "Files/Base/VCL.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Frame.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/Option/Option.h"
#include "Files/Runner/GameHeader.h"
#include "Files/Runner/Runner.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Win32/MainWindow.h"

namespace {

// An option value to its setting; -1 keeps the desktop's.
int Pick(int option, std::initializer_list<int> values) {
    return option >= 1 && option <= int(values.size()) ? values.begin()[option - 1] : -1;
}

}  // namespace

bool InitGraphics() {
    const GameOptions& options = g_GameOptions;
    if (options.flags & kOptionChangeDisplayMode) {
        static constexpr int kWidths[] = {320, 640, 800, 1024, 1280, 1600};
        static constexpr int kHeights[] = {240, 480, 600, 768, 1024, 1200};
        int resolution = options.resolution;
        bool sized = resolution >= 1 && resolution <= 6;
        GraphicsAPI_SetDisplayMode(sized ? kWidths[resolution - 1] : -1, sized ? kHeights[resolution - 1] : -1,
                                   Pick(options.frequency, {60, 70, 85, 100, 120}), Pick(options.colourDepth, {16, 32}));
    }
    DebugConsole->Output("GR_D3D_Init()\n");
    SHeaderWindow header = GameHeader_Window();
    if (!GR_D3D_Init(MainWindow_Handle(), header.width, header.height, header.flags)) return false;
    DebugConsole->Output("Background_InitTextures()\n");
    Background_InitTextures();
    DebugConsole->Output("Sprite_InitTextures()\n");
    Sprite_InitTextures();
    DebugConsole->Output("Font_InitTextures()\n");
    Font_InitTextures();
    GraphicsAPI_PostInit();
    return true;
}
