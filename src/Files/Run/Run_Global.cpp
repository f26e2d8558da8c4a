/*
 * Defines the shared run-time globals and their start values. Lives and health have setters that
 * run an event when the value crosses its limit, while plain assignments, such as those in
 * RunGlobals_Init, run none. The caption texts are owned blocks that are freed whenever they are
 * replaced.
 */
#include "Files/Run/Run_Global.h"

#include "Files/Base/Common.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Object_Class.h"
#include "Platform/MemoryManager.h"
#include "Win32/SaveFolders.h"
#include "Win32/ZorvexM.h"

uint8_t Run_Paused;
uint8_t Run_DrawEnabled = 1;
int32_t Score;
int32_t Lives = -1;
double Health = 100.0;
uint8_t Show_Score = 1;
uint8_t Show_Lives;
uint8_t Show_Health;
uint8_t Caption_Changed;
char* Caption_Score;
char* Caption_Lives;
char* Caption_Health;
int32_t Cursor_Sprite = -1;
int32_t Step_Counter;
int32_t Transition_Kind;
int32_t Game_Id;
int32_t View_Current;
int32_t New_Room = -1;
CRoom* Run_Room;
int32_t Run_RoomIndex;
int32_t Event_Type;
int32_t Event_Number;
int32_t Event_Object;
int32_t Event_Action;
int32_t Run_OtherGameRequest;
uint8_t Run_GraphicsResetPending;
uint8_t Run_FrameWait = 1;
uint8_t Run_WaitForDebugger;
int32_t Run_FPS;
char* Run_LoadName;
int32_t Async_Load = -1;
int32_t IAP_Data = -1;
int32_t Display_AA;
int64_t Delta_Time;

namespace {

// The other events that run for every instance when the last life or the health is gone.
constexpr int kEventLivesGone = 6, kEventHealthGone = 9;

// The old block is freed before the copy is made, so text must not point into it.
void ReplaceText(char** block, const char* text) {
    MemoryManager::Free(*block);
    *block = String_Duplicate(text);
}

}  // namespace

// The new value is stored first, so handlers read it. Going from 3 to 0 runs the event; going from
// 0 to -1, or from the initial -1 to 0, does not.
void Run_SetLives(int32_t value) {
    int32_t old = Lives;
    Lives = value;
    if (old >= 1 && Lives < 1) PerformEventAll(EV_OTHER, kEventLivesGone);
}

void Run_SetHealth(double value) {
    double old = Health;
    Health = value;
    if (old > 0 && Health <= 0) PerformEventAll(EV_OTHER, kEventHealthGone);
}

void Run_SetCaptionText(char** caption, const char* text) { ReplaceText(caption, text); }

// Leaves Run_LoadName, Async_Load, IAP_Data, Display_AA and Delta_Time as they are.
void RunGlobals_Init() {
    RunFlag = 0;
    Run_Paused = 0;
    Run_DrawEnabled = 1;
    Score = 0;
    Lives = -1;
    Health = 100.0;
    Show_Score = 1;
    Show_Lives = 0;
    Show_Health = 0;
    Caption_Changed = 0;
    ReplaceText(&Caption_Score, "Score: '");
    ReplaceText(&Caption_Lives, "Lives: ");
    ReplaceText(&Caption_Health, "Health: ");
    Cursor_Sprite = -1;
    Step_Counter = 0;
    Transition_Kind = 0;
    Game_Id = 0;
    View_Current = 0;
    Run_Room = nullptr;
    Run_RoomIndex = 0;
    Event_Type = Event_Number = Event_Object = Event_Action = 0;
    Run_OtherGameRequest = 0;
    Run_GraphicsResetPending = 0;
    Run_FrameWait = 1;
    Run_WaitForDebugger = 0;
    Run_FPS = 0;
    New_Room = -1;
}

void RunGlobals_Free() {
    // The pointers become null after the free, so a later RunGlobals_Init does not free the same
    // blocks again.
    for (char** text : {&Caption_Score, &Caption_Lives, &Caption_Health, &Run_LoadName}) {
        MemoryManager::Free(*text);
        *text = nullptr;
    }
    SetGamePath(nullptr);
    Game_Id = 0;
}

void Room_SetCurrent(CRoom* room) { Run_Room = room; }
