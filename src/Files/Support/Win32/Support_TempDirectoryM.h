#pragma once
// This run's private temporary folder: made at start-up, removed with its contents at shutdown.

// Makes a new folder "zx_ttt_" plus a random suffix under the host's temporary folder.
bool TempDirectory_Create();
// Removes the folder and everything in it (symbolic links are removed, never followed).
void TempDirectory_Remove();
// A new copy of the folder's path, or null when there is none.
char* File_GetTempDirectory();
