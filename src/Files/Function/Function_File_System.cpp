// Files and folders: existence, removal, renaming, copying, folders, attributes and the file
// search. Changes happen only in the save area; lookups see the save area, then the game's folder.
#include <cstdio>
#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Base/VCL.h"
#include "Files/Function/Function_DS.h"
#include "Files/Function/Function_File.h"
#include "Files/IO/File_Find.h"
#include "Files/IO/File_Write.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Win32/Support_FileM.h"
#include "Platform/MemoryManager.h"

namespace {

// The one search that file_find_first, file_find_next and file_find_close share; starting another
// replaces it. g_searching is true just while a search that found something is open.
FileFindList g_found;
bool g_searching = false;

void F_FileExists(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* name = FileArg_Text(args[0]);
    // The null test comes first, so a non-text argument gives 0 without a lookup.
    FileResult_Real(result, name && LoadSave_FileExists(name) ? 1 : 0);
}

void F_FileDelete(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    const char* name = FileArg_Text(args[0]);
    // A file present only in the game's folder fails this test, so it stays and the result is 0.
    if (!name || !LoadSave_SaveFileExists(name)) return;
    // std::remove returns 0 on success, which the script sees as 1.
    FileResult_Real(result, std::remove(LoadSave_ResolveSavePath(name).c_str()) == 0 ? 1 : 0);
}

void F_FileRename(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    const char* from = FileArg_Text(args[0]);
    const char* to = FileArg_Text(args[1]);
    if (!from || !to || !LoadSave_SaveFileExists(from)) return;
    std::string target = LoadSave_ResolveSavePath(to);
    if (target.empty()) return;
    // An existing target is left to the platform's rename: POSIX systems replace it, while the
    // Windows runtime fails and the script gets 0.
    FileResult_Real(result, std::rename(LoadSave_ResolveSavePath(from).c_str(), target.c_str()) == 0 ? 1 : 0);
}

void F_FileCopy(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    // Here 0 means success and -1 failure, unlike file_delete and file_rename, where 1 is success.
    FileResult_Real(result, -1);
    const char* source = FileArg_Text(args[0]);
    const char* destination = FileArg_Text(args[1]);
    int size = 0;
    // The source is read whole before the destination is resolved or written. From here on the
    // block must be freed on each way out.
    void* block = source ? LoadSave_ReadFile(LoadSave_ResolveExisting(source, false).c_str(), &size) : nullptr;
    if (!block) return DebugConsole->Output("Unable to open source file %s\n", source ? source : "");
    std::string target = destination ? LoadSave_ResolveWritable(destination, false) : std::string();
    // A non-text destination arrives as an empty path and takes the same branch as a failed write;
    // both still reach the Free below.
    if (target.empty() || !File_WriteWhole(target.c_str(), block, size_t(size)))
        DebugConsole->Output("Unable to open destination file %s\n", destination ? destination : "");
    else
        FileResult_Real(result, 0);
    MemoryManager::Free(block);
}

void F_DirectoryExists(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* name = FileArg_Text(args[0]);
    // Either place is enough; the game's folder is asked only when the save area has no such
    // folder.
    bool found = name && (Directory_Exists(LoadSave_ResolveSavePath(name).c_str()) ||
                          Directory_Exists(LoadSave_ResolveReadPath(name).c_str()));
    FileResult_Real(result, found ? 1 : 0);
}

void F_DirectoryCreate(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    const char* name = FileArg_Text(args[0]);
    std::string path = name ? LoadSave_ResolveSavePath(name) : std::string();
    // The result stays 0 whether or not the folder was made, so a script has to ask
    // directory_exists.
    if (!path.empty()) Directory_CreateAll(path.c_str());
}

// Replacing the whole list drops the names and the position together, so an old position cannot be
// used with a new list.
void EndSearch() {
    g_found = FileFindList();
    g_searching = false;
}

void F_FileFindFirst(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Text(result, "");
    // The running search ends before the pattern is looked at, so a call with a non-text pattern,
    // or one that finds nothing, also ends it.
    EndSearch();
    const char* pattern = FileArg_Text(args[0]);
    if (!pattern) return;
    // Both places are collected at once into one list; later calls walk that list and do not look
    // at the disk again.
    FileFind_Collect(&g_found, LoadSave_ResolveSavePath(pattern), LoadSave_ResolveReadPath(pattern),
                     DsArg_Real(args[1]));
    if (g_found.names.empty()) return;
    g_searching = true;
    FileResult_Text(result, g_found.names[0].c_str());
}

void F_FileFindNext(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    FileResult_Text(result, "");
    // The test looks one ahead, so the position stops on the last name: with 3 names it stays at 2
    // and further calls give the empty text.
    if (!g_searching || g_found.current + 1 >= g_found.names.size()) return;
    ++g_found.current;
    FileResult_Text(result, g_found.names[g_found.current].c_str());
}

void F_FileFindClose(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    FileResult_Real(result, 0);
    if (g_searching) EndSearch();
}

void F_FileAttributes(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    const char* name = FileArg_Text(args[0]);
    std::string path = name ? LoadSave_ResolveExisting(name, false) : std::string();
    // A missing file gives 0, the same as a file whose attributes are 0.
    if (!path.empty()) FileResult_Real(result, File_GetAttributes(path.c_str()));
}

}  // namespace

void RegisterFileSystemFunctions() {
    Function_Register("file_exists", F_FileExists, 1);
    Function_Register("file_delete", F_FileDelete, 1);
    Function_Register("file_rename", F_FileRename, 2);
    Function_Register("file_copy", F_FileCopy, 2);
    Function_Register("directory_exists", F_DirectoryExists, 1);
    Function_Register("directory_create", F_DirectoryCreate, 1);
    Function_Register("file_find_first", F_FileFindFirst, 2);
    Function_Register("file_find_next", F_FileFindNext, 0);
    Function_Register("file_find_close", F_FileFindClose, 0);
    Function_Register("file_attributes", F_FileAttributes, 2);
}
