#pragma once
// The resource group of built-ins, registered group by group.

// Registers the sprite, background, sound, font, script, path, time line, object, room and
// asset built-ins in that order.
void InitResourceFunctions();
void InitSpriteFunctions();
void InitBackgroundFunctions();
void InitSoundResourceFunctions();
void InitFontFunctions();
void InitPathFunctions();
void InitTimeLineFunctions();
void InitObjectFunctions();
void InitRoomFunctions();
void InitAssetFunctions();
