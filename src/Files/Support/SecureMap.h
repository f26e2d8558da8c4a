#pragma once
// Secure map files: an 80-character header that ties the file to the machine that wrote it, then
// the map's JSON text in Base64. The header is a digest of the machine's identity and a fixed
// label of the program (it names the machine without revealing its identity; it is no secret).
#include <cstdint>

constexpr int32_t SECURE_MAP_HEADER_SIZE = 80;

// The header of this machine: a new block of 80 lower-case hexadecimal digits and a NUL.
char* SecureMap_Header();
// The header of the machine with that identity.
char* SecureMap_HeaderFor(const char* machineId);
// Whether the first 80 bytes are this machine's header.
bool SecureMap_CheckHeader(const uint8_t* bytes);

// ds_map_secure_save: the map's JSON behind the header, into the save area. Nothing is written
// for a handle that names no map or a name that is null.
void SecureMap_Save(int32_t map, const char* name);
// ds_map_secure_load: a new map from a file this machine wrote; -1 when the file is missing,
// shorter than its header, written on another machine or not JSON.
int32_t SecureMap_Load(const char* name);
