// Stand-ins for functions of subsystems that are not built yet (see Zorvex_Services.h).
#include <initializer_list>

#include "Zorvex_Services.h"

#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Variable/ScriptValue.h"

// ---- Built-in registration groups ----
void InitActionFunctions() {}

// ---- Around the frame and the step ----
void IAP_ProcessEvents() {}
int32_t Platform_GetOSType() { return 6; }
