#pragma once
// The identity of the machine the game runs on: the secure saving of maps keys its files with it.

// A new memory-manager text holding the machine's identity, "NOT SUPPORTED" when the system
// keeps none.
char* Platform_GetMachineId();
