#pragma once
// The host's files and folders as the support library sees them: existence tests, path
// splitting and folder creation. Text results are memory-manager blocks the caller frees.

char* File_GetCurrentDirectory();
// True when path names something that is neither a folder nor a device.
bool File_Exists(const char* path);
bool Directory_Exists(const char* path);

// The part before the last backslash (else the last '/'); empty when there is none or it is the
// first character.
char* File_ExtractPath(const char* path);
// "X:" when the path starts with a drive letter and colon, else empty.
char* File_ExtractDrive(const char* path);
// The part after the last backslash (else the last '/'), else the whole path.
char* File_ExtractName(const char* path);
// The extension of the name part from its last '.', dot included; empty when none.
char* File_ExtractExt(const char* path);

// Creates the folder and every missing parent; a trailing separator is ignored.
bool Directory_CreateAll(const char* path);
// Creates the folders of the path up to its last backslash (else '/'); nothing without one.
bool File_CreateDirectoryForPath(const char* path);
