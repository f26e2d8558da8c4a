#pragma once
// JSON text to ds_map trees and back (json-c): objects become maps, arrays lists, each nested one
// marked inside its owner.
#include <cstdint>

// Parses the text. With a map handle of 0 or more the members are added to that map and the
// result is -1; with a negative one a new map is made and its handle returned. -1 when the text
// is not a JSON object.
int32_t Json_ReadMap(const char* text, int32_t map);
// The JSON text of the map (a new block), null when the handle names no map. Reals that are not
// finite, values of other kinds and containers reached again while they are being written are
// written as null.
char* Json_WriteMap(int32_t map);

// json_decode: a new map from the text (-1 for none). An object is read as it is; an array, or
// any other text, becomes the value of the key "default" of a new map (a marked list, or the text
// as it stands). The text is never pasted into JSON, so it cannot add members of its own.
int32_t Json_Decode(const char* text);
