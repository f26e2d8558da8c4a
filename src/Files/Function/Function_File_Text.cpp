// Text files: the file_text_* built-ins on handles 1 to 31 and the legacy implicit file of the
// file_open_* and file_* built-ins (entry 0). A file read is held whole in memory from the open;
// a file written goes to the save area through an ordinary file, each "\n" stored as CR LF.
// Numbers are written and read in the "C" form.
#include <cstdio>
#include <string>

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Function/Function_File.h"
#include "Files/IO/LoadSave.h"
#include "Files/IO/LoadSave_Stream.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kFileCount = 32;
constexpr int32_t kLegacy = 0;
// The legacy reads stop at this many characters and leave the rest for the next call: a line of
// 1500 comes back as 1023 and then 477.
constexpr size_t kLegacyLineMax = 1023;

// The state decides which pointer of an entry may be used: reader while reading, writer while
// writing. The functions below test the state and not the pointers, so both must be set together.
enum TextState : int32_t { TEXT_FREE = 0, TEXT_READING = 1, TEXT_WRITING = 2 };

// The entry owns its stream or file, and Close is the one place that releases them.
struct TextFile {
    int32_t state = TEXT_FREE;
    LoadSave_Stream* reader = nullptr;
    FILE* writer = nullptr;
    bool hitEnd = false;  // a read of the legacy file ran into the end
};
TextFile g_files[kFileCount];

// Resetting the entry makes its state TEXT_FREE again, which gives the handle back. A free entry
// passes through unchanged, so callers need not test whether it is open.
void Close(TextFile& entry) {
    if (entry.reader) LoadSave_FClose(entry.reader);
    if (entry.writer) std::fclose(entry.writer);
    entry = TextFile();
}

// A reading stream over the file where it is found (save area first, then the game's folder).
LoadSave_Stream* OpenReader(const std::string& path, bool text) {
    int size = 0;
    void* block = path.empty() ? nullptr : LoadSave_ReadFile(path.c_str(), &size);
    if (!block) return nullptr;
    LoadSave_Stream* stream = LoadSave_OpenBytes(block, size, text);
    // The block is freed while the stream lives on, so the stream must hold its own copy of the
    // bytes.
    MemoryManager::Free(block);
    return stream;
}

// A save-area file for writing; append keeps (and first copies in) what the file holds.
FILE* OpenWriter(const char* name, bool append) {
    std::string path = LoadSave_ResolveWritable(name, append);
    if (path.empty()) return nullptr;
    if (!append) DebugConsole->Output("Output file is %s\n", path.c_str());
    // Both modes are binary, which keeps the Windows runtime from adding a CR to the one WriteText
    // writes. "ab" puts the output at the end, "wb" empties the file first.
    return std::fopen(path.c_str(), append ? "ab" : "wb");
}

// Writes the text with every LF stored as CR LF.
void WriteText(FILE* file, const char* text) {
    // A null text writes nothing. "a\nb" is stored as the four bytes a, CR, LF, b.
    for (const char* c = text ? text : ""; *c; ++c) {
        if (*c == '\n') std::fputc('\r', file);
        std::fputc(*c, file);
    }
}

// file_text_write_real writes "%g " (a trailing blank), the legacy file_write_real "%10.4f".
void WriteNumber(FILE* file, double value, bool legacy) {
    // Large enough for the longest "%10.4f": a double near 1.8e308 has 309 digits before the
    // point, so sign, point and 4 decimals bring it to 315 characters.
    char text[512];
    // 3.14159265 becomes "    3.1416" in the legacy form, padded to 10 characters, and "3.14159 "
    // in the other. "%g" keeps six significant digits, so 1234567 is written as "1.23457e+06 ".
    if (legacy)
        std::snprintf(text, sizeof text, "%10.4f", value);
    else
        std::snprintf(text, sizeof text, "%g ", value);
    WriteText(file, text);
}

// Characters up to (not including) a CR or an LF, or to the end; the line end stays unread.
std::string ReadToLineEnd(LoadSave_Stream* stream, size_t limit) {
    // The loop has no end test of its own and relies on LoadSave_FEoln being true at the end of
    // the data too. The limit is tested before a character is taken, so none is lost when it is
    // reached.
    std::string line;
    while (!LoadSave_FEoln(stream) && line.size() < limit) line.push_back(char(LoadSave_FGetC(stream)));
    return line;
}

// Characters up to and including the next LF, or to the end.
std::string ReadLine(LoadSave_Stream* stream, size_t limit) {
    std::string line;
    // The LF counts towards the limit. A result without one therefore means that the limit or the
    // end of the data was reached, which F_FileReadln goes on to tell apart.
    while (!LoadSave_FEof(stream) && line.size() < limit) {
        char c = char(LoadSave_FGetC(stream));
        line.push_back(c);
        if (c == '\n') break;
    }
    return line;
}

// ---- file_text_* (handles 1 to 31) ----

int32_t FreeHandle() {
    // The search starts at 1 because entry 0 is the legacy file. The handle is not reserved: it
    // stays free until the caller sets a state, so an open that fails has nothing to undo.
    for (int32_t handle = 1; handle < kFileCount; ++handle)
        if (g_files[handle].state == TEXT_FREE) return handle;
    Code_ReportError("Cannot open another file (maximum exceeded).", false);
    return -1;
}

// The name argument of an open; a non-string is refused on the debug console.
const char* NameArg(const ScriptValue& arg) {
    const char* name = FileArg_Text(arg);
    if (!name) DebugConsole->Output("ERROR!!! :: wrong type for filename\n");
    return name;
}

TextFile* Entry(const ScriptValue& arg, int32_t state, const char* message) {
    int32_t handle = FileArg_Int(arg);
    // The range is tested before the table is indexed. A handle open in the other direction gets
    // the same error as a closed one.
    if (handle < 1 || handle >= kFileCount || g_files[handle].state != state) {
        Code_ReportError(message, false);
        return nullptr;
    }
    return &g_files[handle];
}
TextFile* Reading(const ScriptValue& arg) { return Entry(arg, TEXT_READING, "File is not opened for reading."); }
TextFile* Writing(const ScriptValue& arg) { return Entry(arg, TEXT_WRITING, "File not opened for writing."); }

void F_FileTextOpenFromString(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, -1);
    int32_t handle = FreeHandle();
    // Without a free handle the name is not looked at, so the script gets one error and not two.
    const char* text = handle < 0 ? nullptr : NameArg(args[0]);
    if (!text) return;
    // The length leaves out the terminating zero. The text belongs to the argument, so here too
    // the stream must not depend on it after the call.
    g_files[handle].reader = LoadSave_OpenBytes(text, int64_t(std::char_traits<char>::length(text)), true);
    g_files[handle].state = TEXT_READING;
    FileResult_Real(result, handle);
}

void F_FileTextOpenRead(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, -1);
    int32_t handle = FreeHandle();
    const char* name = handle < 0 ? nullptr : NameArg(args[0]);
    if (!name) return;
    std::string path = LoadSave_ResolveExisting(name, false);
    // Nothing was found, so the message can show just the script's name; the failure below shows
    // the resolved path.
    if (path.empty()) return DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
    LoadSave_Stream* stream = OpenReader(path, true);
    if (!stream) return DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    g_files[handle].reader = stream;
    g_files[handle].state = TEXT_READING;
    FileResult_Real(result, handle);
}

void OpenForWriting(ScriptValue& result, const ScriptValue& arg, bool append) {
    FileResult_Real(result, -1);
    int32_t handle = FreeHandle();
    const char* name = handle < 0 ? nullptr : NameArg(arg);
    if (!name) return;
    FILE* file = OpenWriter(name, append);
    if (!file) return DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
    // The entry is filled in only after the file has opened, so a failure above leaves the handle
    // free and the result at -1.
    g_files[handle].writer = file;
    g_files[handle].state = TEXT_WRITING;
    FileResult_Real(result, handle);
}

void F_FileTextOpenWrite(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    OpenForWriting(result, args[0], false);
}

void F_FileTextOpenAppend(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    OpenForWriting(result, args[0], true);
}

void F_FileTextClose(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    int32_t handle = FileArg_Int(args[0]);
    // The error is for numbers outside 1 to 31. A handle in range that is not open is accepted
    // silently, unlike in file_bin_close.
    if (handle < 1 || handle >= kFileCount) return Code_ReportError("Trying to close unexisting text file.", false);
    Close(g_files[handle]);
}

void F_FileTextReadString(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Text(result, "");
    // The line end stays unread, so a second call gives the empty text until file_text_readln
    // moves on. With "ab\ncd": read_string gives "ab", then "", readln gives "\n", and read_string
    // gives "cd".
    if (TextFile* file = Reading(args[0])) FileResult_Text(result, ReadToLineEnd(file->reader, SIZE_MAX).c_str());
}

void F_FileTextReadReal(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    // Starts at 0 so the result is defined even if the call below stores nothing.
    double value = 0;
    if (TextFile* file = Reading(args[0])) {
        LoadSave_FReadReal(file->reader, &value);
        FileResult_Real(result, value);
    }
}

void F_FileTextReadln(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Text(result, "");
    // The LF is part of the result, so a full line comes back as "ab\n" and a last line without a
    // line end as "ab".
    if (TextFile* file = Reading(args[0])) FileResult_Text(result, ReadLine(file->reader, SIZE_MAX).c_str());
}

void F_FileTextEof(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    // A handle that is not open for reading gives 0 with an error, the same number as a file not
    // yet at its end.
    if (TextFile* file = Reading(args[0])) FileResult_Real(result, LoadSave_FEof(file->reader) ? 1 : 0);
}

void F_FileTextEoln(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    if (TextFile* file = Reading(args[0])) FileResult_Real(result, LoadSave_FEoln(file->reader) ? 1 : 0);
}

void F_FileTextWriteString(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    TextFile* file = Writing(args[0]);
    if (!file) return;
    // A string is written straight from the argument. Other kinds are converted to a text that
    // this function owns and frees after the write.
    char* text = args[1].Kind() == VALUE_STRING ? nullptr : ScriptValue_ToText(args[1]);
    WriteText(file->writer, text ? text : args[1].str);
    MemoryManager::Free(text);
    // Flushing here hands the text to the system at once, so another open of the same file can
    // read it while this handle stays open.
    std::fflush(file->writer);
}

void F_FileTextWriteReal(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    TextFile* file = Writing(args[0]);
    // A string is ignored without an error; use of a wrong handle has already been reported.
    if (!file || args[1].Kind() == VALUE_STRING) return;
    WriteNumber(file->writer, DsArg_Real(args[1]), false);
    std::fflush(file->writer);
}

void F_FileTextWriteln(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    // WriteText makes this CR LF. There is no flush here, so the line end may stay buffered until
    // the next flushed write or the close.
    if (TextFile* file = Writing(args[0])) WriteText(file->writer, "\n");
}

// ---- The legacy implicit file (entry 0) ----

TextFile& Legacy() { return g_files[kLegacy]; }

// The message is a parameter because file_eof words the error differently from the reads.
TextFile* LegacyReading(const char* message = "File not opened for reading.") {
    if (Legacy().state == TEXT_READING) return &Legacy();
    Code_ReportError(message, false);
    return nullptr;
}

TextFile* LegacyWriting() {
    if (Legacy().state == TEXT_WRITING) return &Legacy();
    Code_ReportError("File not opened for writing.", false);
    return nullptr;
}

void F_FileOpenRead(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    // The old file is closed before the new one is looked up. This writes out what is still
    // buffered, so a script can write a file and open it for reading next; it also means that a
    // failed open leaves no legacy file open.
    Close(Legacy());
    const char* name = FileArg_Text(args[0]);
    LoadSave_Stream* stream = name ? OpenReader(LoadSave_ResolveExisting(name, false), false) : nullptr;
    // The result is 0 either way and nothing is reported here; a script notices a failed open by
    // the error of its next read.
    if (!stream) return;
    Legacy().reader = stream;
    Legacy().state = TEXT_READING;
}

void OpenLegacyWriter(ScriptValue& result, const ScriptValue& arg, bool append) {
    FileResult_Real(result, 0);
    // Closing comes first for the same reason as in F_FileOpenRead: appending to the file just
    // written must find its buffered text on disk.
    Close(Legacy());
    const char* name = FileArg_Text(arg);
    FILE* file = name ? OpenWriter(name, append) : nullptr;
    if (!file) return;
    Legacy().writer = file;
    Legacy().state = TEXT_WRITING;
}

void F_FileOpenWrite(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    OpenLegacyWriter(result, args[0], false);
}

void F_FileOpenAppend(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    OpenLegacyWriter(result, args[0], true);
}

void F_FileClose(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    FileResult_Real(result, 0);
    Close(Legacy());
}

void F_FileEof(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    FileResult_Real(result, 0);
    // This tells whether an earlier read ran into the end, not whether data is left. An empty file
    // therefore gives 0 right after the open and 1 after the first read.
    if (TextFile* file = LegacyReading("File is not opened for reading.")) FileResult_Real(result, file->hitEnd ? 1 : 0);
}

void F_FileReadString(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    FileResult_Text(result, "");
    TextFile* file = LegacyReading();
    if (!file) return;
    // With "ab\n" the first call gives "ab", takes the LF and leaves file_eof at 0; the second
    // gives "" and sets it. A line cut at 1023 characters has no line end to take yet, so the next
    // call continues it.
    std::string line = ReadToLineEnd(file->reader, kLegacyLineMax);
    // The line end is consumed; reading at the end sets the end indicator.
    if (LoadSave_FEof(file->reader))
        file->hitEnd = true;
    else if (LoadSave_FEoln(file->reader))
        LoadSave_FGetC(file->reader);
    FileResult_Text(result, line.c_str());
}

void F_FileReadReal(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    FileResult_Real(result, 0);
    TextFile* file = LegacyReading();
    if (!file) return;
    double value = 0;
    LoadSave_FReadReal(file->reader, &value);
    // Tested after the number is read, so a last number with nothing behind it turns file_eof to 1
    // at once.
    if (LoadSave_FEof(file->reader)) file->hitEnd = true;
    FileResult_Real(result, value);
}

void F_FileReadln(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    FileResult_Text(result, "");
    TextFile* file = LegacyReading();
    if (!file) return;
    std::string line = ReadLine(file->reader, kLegacyLineMax);
    // A line that ends in LF leaves the indicator alone, even if that LF was the last character:
    // "ab\n" needs a second, empty read. A line cut at the limit has data left and so does not set
    // it.
    if (line.empty() || line.back() != '\n') file->hitEnd = LoadSave_FEof(file->reader);
    FileResult_Text(result, line.c_str());
}

void F_FileWriteString(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    TextFile* file = LegacyWriting();
    if (!file) return;
    // Same conversion and ownership as in F_FileTextWriteString, but without a flush: legacy
    // output may stay buffered until the file is closed.
    char* text = args[0].Kind() == VALUE_STRING ? nullptr : ScriptValue_ToText(args[0]);
    WriteText(file->writer, text ? text : args[0].str);
    MemoryManager::Free(text);
}

void F_FileWriteReal(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    TextFile* file = LegacyWriting();
    // The true selects the fixed-width form, so 2.5 is written as "    2.5000" with no blank after
    // it. A string is ignored.
    if (file && args[0].Kind() != VALUE_STRING) WriteNumber(file->writer, DsArg_Real(args[0]), true);
}

void F_FileWriteln(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue*) {
    FileResult_Real(result, 0);
    if (TextFile* file = LegacyWriting()) WriteText(file->writer, "\n");
}

}  // namespace

void TextFiles_CloseAll() {
    // Runs from entry 0, so the legacy file is closed along with the handles.
    for (TextFile& entry : g_files) Close(entry);
}

void RegisterTextFileFunctions() {
    Function_Register("file_text_open_from_string", F_FileTextOpenFromString, 1);
    Function_Register("file_text_open_read", F_FileTextOpenRead, 1);
    Function_Register("file_text_open_write", F_FileTextOpenWrite, 1);
    Function_Register("file_text_open_append", F_FileTextOpenAppend, 1);
    Function_Register("file_text_close", F_FileTextClose, 1);
    Function_Register("file_text_read_string", F_FileTextReadString, 1);
    Function_Register("file_text_read_real", F_FileTextReadReal, 1);
    Function_Register("file_text_readln", F_FileTextReadln, 1);
    Function_Register("file_text_eof", F_FileTextEof, 1);
    Function_Register("file_text_eoln", F_FileTextEoln, 1);
    Function_Register("file_text_write_string", F_FileTextWriteString, 2);
    Function_Register("file_text_write_real", F_FileTextWriteReal, 2);
    Function_Register("file_text_writeln", F_FileTextWriteln, 1);
}

// Registered apart from the handle functions, yet working on the same table: these use entry 0 and
// can be mixed with open handles.
void RegisterLegacyFileFunctions() {
    Function_Register("file_open_read", F_FileOpenRead, 1);
    Function_Register("file_open_write", F_FileOpenWrite, 1);
    Function_Register("file_open_append", F_FileOpenAppend, 1);
    Function_Register("file_close", F_FileClose, 0);
    Function_Register("file_read_string", F_FileReadString, 0);
    Function_Register("file_read_real", F_FileReadReal, 0);
    Function_Register("file_readln", F_FileReadln, 0);
    Function_Register("file_eof", F_FileEof, 0);
    Function_Register("file_write_string", F_FileWriteString, 1);
    Function_Register("file_write_real", F_FileWriteReal, 1);
    Function_Register("file_writeln", F_FileWriteln, 0);
}
