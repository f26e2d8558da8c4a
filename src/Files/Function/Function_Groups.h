#pragma once
// The built-in functions registered group by group in their fixed order.

// The pre-scan's registration: the high-score table is read first ("HighScore.."), then every
// group is registered.
void InitZXLFunctions();
// Registers every group after the high-score table ("Game.." to "Vornak.."), announcing each on
// the debug console, and ends the line with "Fini". The game-file tools call it for the names.
void Function_RegisterGroups();
