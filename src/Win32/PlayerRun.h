#pragma once
// What player_run asks for: another game, and optionally the game to return to. The game stops at
// the end of the frame and the restart starts the requested game.

// Keeps copies of both paths (replacing an earlier request) and stops the game.
void PlayerRun_Request(const char* game, const char* returnGame);
// The requested game's path, null when none is requested; the return path, null for none.
const char* PlayerRun_Game();
const char* PlayerRun_ReturnGame();
// Frees and forgets the request.
void PlayerRun_Clear();
