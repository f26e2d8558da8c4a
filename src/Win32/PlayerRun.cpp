/*
 * Two heap copies carry the request from the frame that makes it to PrepareRestart, which reads
 * both paths and then clears them.
 */
#include "Win32/PlayerRun.h"

#include "Files/Base/Common.h"
#include "Files/Run/Run_Global.h"
#include "Platform/MemoryManager.h"

namespace {

char* g_requestedGame;
char* g_returnGame;

constexpr int kStopGame = -400;

}  // namespace

void PlayerRun_Request(const char* game, const char* returnGame) {
    PlayerRun_Clear();
    g_requestedGame = String_Duplicate(game);
    g_returnGame = String_Duplicate(returnGame);
    New_Room = kStopGame;
}

const char* PlayerRun_Game() { return g_requestedGame; }
const char* PlayerRun_ReturnGame() { return g_returnGame; }

void PlayerRun_Clear() {
    MemoryManager::Free(g_requestedGame);
    MemoryManager::Free(g_returnGame);
    // Nulling both pointers keeps a later clear from freeing the same blocks again.
    g_requestedGame = g_returnGame = nullptr;
}
