#pragma once
// Room transition settings: the step count games set and the kinds bound to scripts or
// functions. Room changes are drawn without a transition; these settings are only kept.
#include <cstdint>

// The step count (at least 1; 80 at first).
int GR_Transition_Get_Steps();
// Stores the count; below 1 stores 1.
void GR_Transition_Set_Steps(int steps);
// Binds kind (1 to 999,999) to the function of that name; false (nothing stored) for an
// unknown name.
bool GR_Transition_Define(int32_t kind, const char* name);
// The function index bound to kind, -1 when none.
int32_t GR_Transition_Function(int32_t kind);
// True for the built-in kinds 1 to 21.
bool TransFunctionExists(int32_t kind);
