#pragma once
// The high-score table: ten places for the whole game, best first, kept between runs in
// "hiscore.dat" in the save area (read at start-up, written at shutdown when it changed).
#include <cstdint>

constexpr int32_t kHighScorePlaces = 10;

// Every place becomes {"<nobody>", 0} (start-up; highscore_clear).
void HighScore_Init();
void HighScore_Clear();
// Stores a copy of the name (null stores the empty text) at the place (1 to 10).
void HighScore_SetEntry(int32_t place, const char* name, int32_t value);
// Enters the score below every place that holds as much or more; the last place drops out.
// Nothing changes when every place holds as much or more.
void HighScore_Add(const char* name, int32_t value);
// The value and name (not a copy; may be null) of a place; 0 and null outside 1 to 10.
int32_t HighScore_GetValue(int32_t place);
const char* HighScore_GetName(int32_t place);
// "hiscore.dat" in the save area read (start-up) or, when the table changed, written whole
// (shutdown; a failed write keeps the old file and is reported on the debug console).
void HighScore_Load();
void HighScore_Save();
// Shutdown, after HighScore_Save: the names are released.
void HighScore_Free();
// The table as the file's bytes (a memory-manager block) with its size.
uint8_t* HighScore_Encode(int32_t* size);
// The table from the file's bytes. A foreign file, or one whose length word passes its size,
// leaves the table alone; reading stops at a name longer than 256 bytes or at an entry that
// the bytes do not hold whole, and the places from there on keep what they held.
void HighScore_Decode(const uint8_t* bytes, int32_t size);
