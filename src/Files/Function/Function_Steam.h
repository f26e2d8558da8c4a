#pragma once
// The Steam built-ins. Registering them first starts Steam (when the game carries an
// application id).
void InitSteamFunctions();
