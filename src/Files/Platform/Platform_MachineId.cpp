/*
 * Copies the host's machine identity into a newly allocated string.
 */
#include "Files/Platform/Platform_MachineId.h"

#include "Files/Base/Common.h"
#include "Host/System/HostSystem.h"

char* Platform_GetMachineId() { return String_Duplicate(HostSystem::MachineId().c_str()); }
