#pragma once
// The run-time globals: game-wide values that belong neither to a room nor to an instance (score,
// lives, health and their captions, the cursor sprite, the frame loop's flags, the pending room
// change, the current room and the current event). RunFlag itself lives with the process entry.
#include <cstdint>

class CRoom;

extern uint8_t Run_Paused;        // the debugger paused the game
extern uint8_t Run_DrawEnabled;   // draw_enable_drawevent
extern int32_t Score;
extern int32_t Lives;
extern double Health;
extern uint8_t Show_Score;
extern uint8_t Show_Lives;
extern uint8_t Show_Health;
extern uint8_t Caption_Changed;   // set by writes of show_score and by action_set_caption
extern char* Caption_Score;       // owned memory-manager blocks
extern char* Caption_Lives;
extern char* Caption_Health;
extern int32_t Cursor_Sprite;
extern int32_t Step_Counter;
extern int32_t Transition_Kind;
extern int32_t Game_Id;
extern int32_t View_Current;
// The pending room change: -1 none, a room index, -100 end, -200 restart, -300 load, -400 stop.
extern int32_t New_Room;
extern CRoom* Run_Room;           // the current room, null when none
extern int32_t Run_RoomIndex;
// The running event: type (100000 for a time-line moment), subtype or moment time, the object
// (or time line) whose list holds it, and the action number (always 0).
extern int32_t Event_Type;
extern int32_t Event_Number;
extern int32_t Event_Object;
extern int32_t Event_Action;
extern int32_t Run_OtherGameRequest;  // player_run asked for another game
extern uint8_t Run_GraphicsResetPending;  // display_reset or the window asked for a graphics reset
extern uint8_t Run_FrameWait;         // frames wait out their budget (the debugger may switch it off)
extern uint8_t Run_WaitForDebugger;   // the first room starts when the debugger lets the game run
extern int32_t Run_FPS;               // frames counted in the last whole second
extern char* Run_LoadName;            // the saved game a -300 room change loads

// Process-wide values the instance built-in variables read, set by their subsystems: the map of
// the asynchronous event being dispatched (-1 outside one), the store's data map (-1 until there
// is one), the device's anti-aliasing levels (bits 2, 4, 8) and the microseconds between the
// starts of the last two steps.
extern int32_t Async_Load;
extern int32_t IAP_Data;
extern int32_t Display_AA;
extern int64_t Delta_Time;

// Lives and health as the game changes them: lives falling from 1 or more to below 1 run the
// no-more-lives event on every instance, health falling from above 0 to 0 or below the
// no-more-health event.
void Run_SetLives(int32_t value);
void Run_SetHealth(double value);
// Replaces one of the caption texts with a copy of the text (null: none).
void Run_SetCaptionText(char** caption, const char* text);

// Gives every global its start value (pre-initialisation, once per pass of the restart loop).
void RunGlobals_Init();
// Frees the captions, the load name and the game path (shutdown).
void RunGlobals_Free();
// Makes a room the current room.
void Room_SetCurrent(CRoom* room);
