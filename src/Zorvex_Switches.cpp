// The switches the command line sets, apart from the start-up so that the game-file tools,
// which read some of them, link without it.
#include "Zorvex.h"

#include "Files/Physics/Physics_Check.h"

SCommandLineSwitches Switches;

void Switches_SetDebugMode(bool on) {
    Switches.debugMode = on;
    if (!on) return;
    Switches.debugOverlayFlags = 2;
    Physics_InstallAssertHandler();
}
