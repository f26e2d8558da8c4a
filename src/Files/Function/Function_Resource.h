#pragma once
// The resource group of built-ins, registered group by group.

// Registers the sprite, background, font, script and path built-ins in that order.
void InitResourceFunctions();
void InitSpriteFunctions();
void InitBackgroundFunctions();
void InitFontFunctions();
void InitPathFunctions();
