#pragma once
// The parts of the misc group of built-ins, each registering its built-ins in their fixed order;
// InitMiscFunctions runs them in turn with the window and debug-output built-ins between.

// event_inherited, event_perform, event_user, event_perform_object.
void RegisterEventFunctions();
class CInstance;
// Runs the parent object's version of the running event for self and other; nothing when the
// running event's object or its parent does not exist.
void Event_PerformInherited(CInstance* self, CInstance* other);
// external_define, external_call, external_free, then external_define0 / external_call0 to 8.
void RegisterExternalFunctions();
// The seven global variable_* built-ins, then the seven local ones.
void RegisterVariableFunctions();

// Registers the misc group, in its fixed order.
void InitMiscFunctions();
// The live-tile built-ins, registered after the device and service group: stubs that answer
// as a platform without live tiles.
void InitWin8Functions();
