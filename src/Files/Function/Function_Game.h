#pragma once
// The parts of the game group's registration that live in files of their own; InitGameFunctions
// calls them at their places in the group's order.

void GameFunctions_RegisterPlanning();
