// Stand-ins for functions of subsystems that are not built yet (see Zorvex_Services.h).
#include "Zorvex_Services.h"

// ---- Game file and start-up phases ----
void Debug_InitRemoteInterface() {}

// ---- Debugger link and platform hooks ----
void Debugger_StartKeepAlive() {}
void Debugger_StopKeepAlive() {}
