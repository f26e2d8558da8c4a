#pragma once
// What the world gives the virtual machine: variables of instances and targets, live instances
// by id, the instances a with-block runs for, the current event with its names, and the stop of
// the game after a fatal error. Installed into VM_World when the game starts.
#include "Files/Code/VM_World.h"

extern const VMWorldOps World_VMOps;
