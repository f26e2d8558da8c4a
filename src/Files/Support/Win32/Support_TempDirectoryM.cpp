/*
 * Keeps two heap strings, the host's temporary base and the folder made inside it. Creation fills
 * both, and a null folder path means that there is no folder, which is what removal tests before
 * it deletes anything.
 */
#include "Files/Support/Win32/Support_TempDirectoryM.h"

#include <string>

#include "Files/Base/Common.h"
#include "Files/Support/Win32/Support_FileM.h"
#include "Host/System/HostSystem.h"
#include "Platform/MemoryManager.h"

namespace {

char* g_tempDirectory;
char* g_tempBase;

}  // namespace

bool TempDirectory_Create() {
    MemoryManager::Free(g_tempBase);
    g_tempBase = String_Duplicate(HostSystem::TempBaseFolder().c_str());
    MemoryManager::Free(g_tempDirectory);
    // Cleared before the steps that can fail, so an early return leaves no pointer to the freed
    // path.
    g_tempDirectory = nullptr;
    if (!Directory_CreateAll(g_tempBase)) return false;
    // mkdtemp picks a name nobody can predict and creates it private to this user in one step.
    std::string folder = HostSystem::MakeTempFolder(g_tempBase, "zx_ttt_");
    if (folder.empty()) return false;
    g_tempDirectory = String_Duplicate(folder.c_str());
    return true;
}

void TempDirectory_Remove() {
    if (!g_tempDirectory) return;
    HostSystem::RemoveTree(g_tempDirectory);
    MemoryManager::Free(g_tempDirectory);
    g_tempDirectory = nullptr;
    MemoryManager::Free(g_tempBase);
    g_tempBase = nullptr;
}

char* File_GetTempDirectory() { return String_Duplicate(g_tempDirectory); }
