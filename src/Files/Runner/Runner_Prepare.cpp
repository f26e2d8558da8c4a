// Preparing the loaded game, once per load: each step prints its label first; the first step
// that fails shows its message and the game does not start.
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Constant.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/Runner.h"
#include "Files/Script/Script_Main.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Timeline/TimeLine_Main.h"
#include "Win32/ZorvexM.h"

namespace {

struct SPrepareStep {
    const char* label;
    bool (*prepare)();
    const char* failure;  // null: the step has reported what failed itself
};

constexpr SPrepareStep kSteps[] = {
    {"Extension_Prepare() \n", Extension_Prepare, "Failed to prepare extension packages."},
    {"Code_Constant_Prepare() \n", Constant_AddGameConstants, "Failed to define the constants."},
    {"Script_Prepare() \n", Script_Prepare, "Failed to compile the scripts."},
    {"TimeLine_Prepare() \n", TimeLine_Prepare, "Failed to compile the actions in the time lines."},
    {"Object_Prepare() \n", Object_Prepare, "Failed to compile the actions in the objects."},
    {"Room_Prepare() \n", Room_Prepare, nullptr},
    {"Sound_Prepare() \n", Sound_PrepareAll, "Failed to prepare the sounds."},
};

}  // namespace

bool PrepareGame() {
    for (const SPrepareStep& step : kSteps) {
        if (CloseRequested()) return false;
        DebugConsole->Output("%s", step.label);
        if (step.prepare()) continue;
        if (step.failure) ShowMessageBox(step.failure);
        return false;
    }
    DebugConsole->Output("InitGraphics() \n");
    DebugConsole->Output("Finished PrepareGame() \n");
    return true;
}
