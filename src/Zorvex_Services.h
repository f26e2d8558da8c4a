#pragma once
// What the start-up, the shutdown, the frame and the event built-ins call in subsystems whose
// own headers do not declare it: registration groups, finalisers and the world's event runs.
#include <cstdint>

struct ScriptValue;
class CInstance;

// ---- Pre-initialisation, in the order PreInitRunner calls them ----
void ActiveLists_Reset();

// ---- Game file and start-up phases ----
void VM_Init();

// ---- Built-in registration groups, in the order InitZXLFunctions calls them ----
void InitGameFunctions();
void InitMathFunctions();
void InitInteractionFunctions();
void InitMiscFunctions();
void InitSoundFunctions();
void InitGamepadFunctions();
void InitVornakFunctions();
void InitWin8Functions();

// ---- Finalisers, in the order ShutdownRunner calls them ----
void Code_Phase4_Free();
void Room_FreeAll();
void Instance_FreeAll();
void ObjectLists_Free();
void Object_FreeAll();
void Object_Shutdown();
void Script_Shutdown();
void Library_FreeInitCode();

void VM_Free();

// ---- What the event built-ins ask of the world ----
// Runs that event of the instance's own object (parents included); null does nothing.
void PerformInstanceEvent(CInstance* self, CInstance* other, int32_t type, int32_t number);
// Runs the event as found for the object, with the instance as self.
void PerformEventAs(CInstance* self, CInstance* other, int32_t object, int32_t type, int32_t number);
bool Object_Exists(int32_t index);
// The object's parent index; -1 for none or for an index that names no object.
int32_t Object_GetParentIndex(int32_t index);

// ---- What the frame and the step ask of the subsystems around the world ----
// Once a frame, also while the game is paused (the sound engines, Files/Sound).
void Sound_Tick();

