#pragma once
// Extraction of a zip archive into a folder of the save area (zip_unzip).
#include <cstdint>

// Extracts every entry of the archive at archivePath (an already resolved path) under folder (a
// game path, resolved into the save area). An entry is written only when it arrives whole with
// a good checksum, and never outside the folder: an absolute name or one that climbs out with
// ".." is refused. Folders and empty files are created. Returns the archive's entry count, 0
// when it cannot be opened.
int32_t Command_Unzip(const char* archivePath, const char* folder);

// Whether an entry name stays inside the folder it is extracted to: not absolute, no drive, and
// no ".." that climbs above the folder.
bool Unzip_NameStaysInside(const char* name);
