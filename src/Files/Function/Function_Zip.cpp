// zip_unzip: an archive (save area first, then the game's folder) extracted into a save-area folder.
#include <string>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_File.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Support_Unzip.h"

namespace {

void F_ZipUnzip(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    // The answer is 0 until an extraction has run, so both error returns below leave 0.
    FileResult_Real(result, 0);
    // Checked first because args[0] and args[1] are read next.
    if (argc != 2) return Code_LogError("Wrong number of arguments to function or script.", false);
    const char* archive = FileArg_Text(args[0]);
    const char* folder = FileArg_Text(args[1]);
    if (!archive || !folder) return Code_LogError("Wrong type of arguments to zip_unzip()", false);
    // The resolved path is a temporary that lives until the whole statement ends, so its c_str()
    // stays valid throughout Command_Unzip.
    FileResult_Real(result, Command_Unzip(LoadSave_ResolveExisting(archive, true).c_str(), folder));
}

}  // namespace

void RegisterZipFunctions() { Function_Register("zip_unzip", F_ZipUnzip, 2); }
