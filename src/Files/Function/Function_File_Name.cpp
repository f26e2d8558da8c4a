// File-name splitting, programs, program parameters and environment variables.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_DS.h"
#include "Files/Support/Win32/Support_FileM.h"
#include "Files/Support/Win32/Support_ShellM.h"
#include "Platform/MemoryManager.h"
#include "Win32/ZorvexM.h"

namespace {

// The result of a splitter on the path argument; a non-text gives the empty text.
void Split(ScriptValue& result, const ScriptValue& arg, char* (*splitter)(const char*)) {
    const char* path = FileArg_Text(arg);
    if (!path) return FileResult_Text(result, "");
    // The splitter's text is passed on without the duplicate FileResult_Text makes, so a splitter
    // must return a text of its own and not a pointer into path.
    DsResult_Text(result, splitter(path));
}

void F_FilenameName(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    Split(result, args[0], File_ExtractName);
}

void F_FilenamePath(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    Split(result, args[0], File_ExtractPath);
}

void F_FilenameDir(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    Split(result, args[0], File_ExtractPath);
    // Split sets a text on both of its ways out, so result.str can be measured here even for a
    // non-text argument.
    size_t length = std::strlen(result.str);
    // One trailing separator is cut in place: "a\b\" becomes "a\b" and "C:\" becomes "C:". The
    // length test keeps an empty text from being indexed at -1.
    if (length > 0 && (result.str[length - 1] == '\\' || result.str[length - 1] == '/')) result.str[length - 1] = 0;
}

void F_FilenameDrive(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    Split(result, args[0], File_ExtractDrive);
}

void F_FilenameExt(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    Split(result, args[0], File_ExtractExt);
}

void F_FilenameChangeExt(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    // The count is tested before args is read; too few arguments or a non-text gives the empty
    // text.
    const char* path = argc >= 2 ? FileArg_Text(args[0]) : nullptr;
    const char* extension = argc >= 2 ? FileArg_Text(args[1]) : nullptr;
    if (!path || !extension) return FileResult_Text(result, "");
    std::string changed = path;
    // The last dot decides and is cut together with the old extension, so the new one brings its
    // own dot: "save.tar.gz" with ".txt" gives "save.tar.txt".
    size_t dot = changed.rfind('.');
    if (dot != std::string::npos)
        changed = changed.substr(0, dot) + extension;
    else
        changed = changed + "." + extension;
    FileResult_Text(result, changed.c_str());
}

void F_ExecuteProgram(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    // Failure is the preset result; 0 replaces it once the program has started.
    FileResult_Real(result, -1);
    const char* program = FileArg_Text(args[0]);
    const char* arguments = FileArg_Text(args[1]);
    char* folder = File_GetCurrentDirectory();
    // A non-text program stops the test before the call, so nothing is started. The third argument
    // becomes a flag at 0.5: 0.4 is false, 1 is true.
    bool started = program && Shell_Execute(program, arguments ? arguments : "", folder, DsArg_Real(args[2]) >= 0.5);
    // The folder text belongs to this function and is freed before the outcome is tested, so both
    // ways out release it.
    MemoryManager::Free(folder);
    if (!started) return DebugConsole->Output("Cannot execute %s\n", program ? program : "");
    FileResult_Real(result, 0);
}

void F_ExecuteShell(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, -1);
    const char* program = FileArg_Text(args[0]);
    const char* arguments = FileArg_Text(args[1]);
    char* folder = File_GetCurrentDirectory();
    // Same course as F_ExecuteProgram, but through Shell_Open and without a flag. Non-text
    // arguments are passed as an empty text.
    bool started = program && Shell_Open(program, arguments ? arguments : "", folder);
    MemoryManager::Free(folder);
    if (!started) return DebugConsole->Output("Cannot execute %s\n", program ? program : "");
    FileResult_Real(result, 0);
}

void F_ParameterCount(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    FileResult_Real(result, CommandLineArgs.count);
}

void F_ParameterString(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    int32_t n = FileArg_Int(args[0]);
    // Both limits are tested before the array is indexed: n must be below the count and below the
    // array's capacity. With a count of 3, 0 to 2 give a parameter and 3 or -1 the empty text.
    bool inside = n >= 0 && n < CommandLineArgs.count && n < kMaxProgramParameters;
    FileResult_Text(result, inside ? CommandLineArgs.args[n] : "");
}

void F_EnvironmentGetVariable(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    const char* name = FileArg_Text(args[0]);
    // getenv returns a pointer into storage of the runtime, so the value is copied into the
    // result. An unset variable gives the same empty text as one set to nothing.
    const char* value = name ? std::getenv(name) : nullptr;
    FileResult_Text(result, value ? value : "");
}

}  // namespace

void RegisterFileNameFunctions() {
    Function_Register("filename_name", F_FilenameName, 1);
    Function_Register("filename_path", F_FilenamePath, 1);
    Function_Register("filename_dir", F_FilenameDir, 1);
    Function_Register("filename_drive", F_FilenameDrive, 1);
    Function_Register("filename_ext", F_FilenameExt, 1);
    // F_FilenameChangeExt checks its argument count itself; the other functions here index args
    // without a check and rely on the count registered for them.
    Function_Register("filename_change_ext", F_FilenameChangeExt, 2);
    Function_Register("execute_program", F_ExecuteProgram, 3);
    Function_Register("execute_shell", F_ExecuteShell, 2);
    Function_Register("parameter_count", F_ParameterCount, 0);
    Function_Register("parameter_string", F_ParameterString, 1);
    Function_Register("environment_get_variable", F_EnvironmentGetVariable, 1);
}
