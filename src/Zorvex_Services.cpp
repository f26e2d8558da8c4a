// Stand-ins for functions of subsystems that are not built yet (see Zorvex_Services.h).
#include "Zorvex_Services.h"
