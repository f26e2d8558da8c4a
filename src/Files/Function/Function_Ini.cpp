// The ini_* built-ins: one INI document open at a time. Closing it (ini_close, another open, the
// end of the run) writes it to its file in the save area when it is named and has changed.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Files/Base/Common.h"
#include "Files/Base/IniFile.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Function/Function_File.h"
#include "Platform/MemoryManager.h"

namespace {

// The single open document, shared by all built-ins here and owned by this pointer. Null means
// none is open.
IniFile* g_document = nullptr;

// Closes the open document; the rendered text (a new block), null when none was open.
char* CloseDocument() {
    // The order matters: the text is rendered while the document still exists, and the pointer is
    // cleared after the delete so that a second close finds nothing open. The caller owns the
    // returned block.
    if (!g_document) return nullptr;
    char* text = g_document->Serialise();
    delete g_document;
    g_document = nullptr;
    return text;
}

bool IsReal(const ScriptValue& value) { return value.Kind() == VALUE_REAL; }
// A string value whose pointer is null does not count as text, so callers may use str directly
// after this test.
bool IsText(const ScriptValue& value) { return value.Kind() == VALUE_STRING && value.str; }

// The open document, or the report when there is none.
IniFile* Document(const char* message = "Trying to read from undefined INI file") {
    // Reports and still returns the null pointer, so each caller has to test the result before
    // using it.
    if (!g_document) Code_ReportError(message, false);
    return g_document;
}

void F_IniOpenFromString(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    // Nobody takes the previous document's text here, so its block is freed at once.
    MemoryManager::Free(CloseDocument());
    // The new document is given no file name, so its contents leave it only through the reads and
    // the text ini_close returns.
    g_document = new IniFile();
    const char* text = FileArg_Text(args[0]);
    g_document->LoadFromString(text ? text : "");
}

void F_IniOpen(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    FileResult_Real(result, 0);
    // Checked before the close, so a call with a bad argument leaves the document that was open as
    // it is.
    if (argc != 1 || !IsText(args[0])) return Code_ReportError("invalid parameter", true);
    MemoryManager::Free(CloseDocument());
    g_document = IniFile::Open(args[0].str, false);
}

void F_IniClose(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    char* text = CloseDocument();
    // Both cases hand over a freshly allocated block, never a literal, and with no open document
    // the script gets an empty string.
    DsResult_Text(result, text ? text : String_Duplicate(""));
}

void F_IniReadString(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    // Set before any check, so a missing document or wrong arguments answer an empty string and
    // not the default.
    FileResult_Text(result, "");
    IniFile* document = Document();
    if (!document) return;
    // The default may be a text or a real; the section and the key must be texts.
    if (argc != 3 || !IsText(args[0]) || !IsText(args[1]) || !(IsText(args[2]) || IsReal(args[2])))
        return Code_ReportError("ini_read_string wrong type of arguments", false);
    if (IniFile::Key* key = document->FindKey(args[0].str, args[1].str)) return FileResult_Text(result, key->value);
    if (IsText(args[2])) return FileResult_Text(result, args[2].str);
    char text[32];
    // A real default is cut to a whole number first: 3.9 answers "3" and -2.7 answers "-2". An
    // int32 needs at most 11 characters, so 32 is ample.
    std::snprintf(text, sizeof text, "%d", Real_TruncateToInt32(args[2].real));
    FileResult_Text(result, text);
}

void F_IniReadReal(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    FileResult_Real(result, 0);
    IniFile* document = Document();
    if (!document) return;
    if (argc != 3 || !IsText(args[0]) || !IsText(args[1]) || !IsReal(args[2]))
        return Code_ReportError("ini_read_real wrong type of arguments", false);
    IniFile::Key* key = document->FindKey(args[0].str, args[1].str);
    // The default is used only when the key is missing or has no value. Otherwise strtod reads the
    // leading number: "12abc" gives 12, and "abc" gives 0, not the default.
    FileResult_Real(result, key && key->value ? std::strtod(key->value, nullptr) : args[2].real);
}

void F_IniWriteString(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    FileResult_Real(result, 0);
    IniFile* document = Document();
    if (!document) return;
    if (argc != 3 || !IsText(args[0]) || !IsText(args[1]) || !IsText(args[2]))
        return Code_ReportError("Wrong argument types for ini_write_string", false);
    document->WriteString(args[0].str, args[1].str, args[2].str);
}

void F_IniWriteReal(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    FileResult_Real(result, 0);
    IniFile* document = Document();
    if (!document) return;
    if (argc != 3 || !IsText(args[0]) || !IsText(args[1]) || !IsReal(args[2]))
        return Code_ReportError("Wrong argument types for ini_write_real", false);
    // The largest double printed with %f takes 309 digits, a point, six decimals and perhaps a
    // sign, 317 characters in all, so 400 holds any real.
    char text[400];
    // Six decimals are kept: 0.1 is written as "0.100000", and 0.0000001 as "0.000000", which
    // reads back as 0.
    std::snprintf(text, sizeof text, "%f", args[2].real);
    document->WriteString(args[0].str, args[1].str, text);
}

// A missing key is a plain 0; only the lack of an open document is reported.
void F_IniKeyExists(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    if (IniFile* document = Document())
        FileResult_Real(result, document->FindKey(FileArg_Text(args[0]), FileArg_Text(args[1])) ? 1 : 0);
}

void F_IniSectionExists(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    if (IniFile* document = Document()) FileResult_Real(result, document->FindSection(FileArg_Text(args[0])) ? 1 : 0);
}

// The answer is 0 whether or not there was such a key, so a script that needs to know must ask
// ini_key_exists first.
void F_IniKeyDelete(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    if (IniFile* document = Document("Trying to change undefined INI file"))
        document->DeleteKey(FileArg_Text(args[0]), FileArg_Text(args[1]));
}

void F_IniSectionDelete(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    if (IniFile* document = Document("Trying to change undefined INI file"))
        document->DeleteSection(FileArg_Text(args[0]));
}

}  // namespace

// Takes the same path as ini_close but drops the text, since no script is left to receive it.
void Ini_CloseAtExit() { MemoryManager::Free(CloseDocument()); }

// The numbers follow the arguments each handler reads. The handlers that use args without testing
// argc, such as F_IniKeyExists, need them kept in step.
void RegisterIniFunctions() {
    Function_Register("ini_open_from_string", F_IniOpenFromString, 1);
    Function_Register("ini_open", F_IniOpen, 1);
    Function_Register("ini_close", F_IniClose, 0);
    Function_Register("ini_read_string", F_IniReadString, 3);
    Function_Register("ini_read_real", F_IniReadReal, 3);
    Function_Register("ini_write_string", F_IniWriteString, 3);
    Function_Register("ini_write_real", F_IniWriteReal, 3);
    Function_Register("ini_key_exists", F_IniKeyExists, 2);
    Function_Register("ini_section_exists", F_IniSectionExists, 1);
    Function_Register("ini_key_delete", F_IniKeyDelete, 2);
    Function_Register("ini_section_delete", F_IniSectionDelete, 1);
}
