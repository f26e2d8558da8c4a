// The file_bin_* built-ins: up to 31 binary files at once, handles 1 to 31. A file is read where
// it is found (save area first, then the game's folder); every write goes to the save area, a
// game-folder file being copied there first when its content is kept.
#include <cstdio>
#include <string>

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_File.h"
#include "Files/IO/LoadSave.h"

namespace {

// Slot 0 is not handed out: F_FileBinOpen starts at 1 and OpenEntry refuses 0.
constexpr int32_t kFileCount = 32;

// Scripts pass these numbers directly as the second argument of file_bin_open, so they must not be
// renumbered.
enum BinaryMode : int32_t { BIN_READ = 0, BIN_WRITE = 1, BIN_READ_WRITE = 2 };

// A slot is in use exactly while file is non-null; both the search for a free handle and OpenEntry
// test just that pointer.
struct BinaryFile {
    std::string name;  // the script's name, for rewrites
    int32_t mode = BIN_READ;
    FILE* file = nullptr;
};
BinaryFile g_files[kFileCount];

// Resetting to a default entry is what frees the slot. A slot without a file skips fclose, so
// BinaryFiles_CloseAll can run over the whole table.
void Close(BinaryFile& entry) {
    if (entry.file) std::fclose(entry.file);
    entry = BinaryFile();
}

// The open file of a handle argument; "File is not opened." otherwise.
BinaryFile* OpenEntry(const ScriptValue& arg, const char* message = "File is not opened.") {
    // The argument is rounded before the range test, so 2.7 names handle 3 and 31.6 becomes 32 and
    // is refused. The range is tested before the table is indexed.
    int32_t handle = FileArg_Int(arg);
    if (handle < 1 || handle >= kFileCount || !g_files[handle].file) {
        Code_ReportError(message, false);
        return nullptr;
    }
    return &g_files[handle];
}

FILE* OpenForMode(const char* name, int32_t mode) {
    if (mode == BIN_READ) {
        std::string path = LoadSave_ResolveExisting(name, false);
        return path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    }
    // The flag asks for the present content to be kept; plain writing empties the file anyway and
    // needs no copy.
    std::string path = LoadSave_ResolveWritable(name, mode != BIN_WRITE);
    if (path.empty()) return nullptr;
    if (mode == BIN_WRITE) return std::fopen(path.c_str(), "wb");
    // "r+b" keeps the content but fails on a missing file, and then "w+b" creates one. The order
    // matters, as "w+b" empties a file that exists.
    FILE* file = std::fopen(path.c_str(), "r+b");
    return file ? file : std::fopen(path.c_str(), "w+b");
}

void F_FileBinOpen(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, -1);
    // The lowest free handle wins: with 1 and 3 open, the next file gets 2.
    int32_t handle = 1;
    while (handle < kFileCount && g_files[handle].file) ++handle;
    if (handle == kFileCount) return Code_ReportError("Cannot open another file (maximum exceeded).", false);
    const char* name = FileArg_Text(args[0]);
    int32_t mode = FileArg_Int(args[1]);
    // Other numbers count as reading and writing, so modes 7 and -1 both become 2.
    if (mode != BIN_READ && mode != BIN_WRITE) mode = BIN_READ_WRITE;
    FILE* file = name ? OpenForMode(name, mode) : nullptr;
    if (!file) {
        DebugConsole->Output("Error opening binary file %s\n", name ? name : "");
        return;
    }
    // A null name cannot get here, since it leaves file null. The entry keeps its own copy of the
    // name because a rewrite needs it after this call.
    g_files[handle] = {name, mode, file};
    FileResult_Real(result, handle);
}

void F_FileBinRewrite(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    BinaryFile* entry = OpenEntry(args[0], "Trying to rewrite unopened file.");
    if (!entry) return;
    // The old stream is closed before the path is opened again and emptied; until the next
    // assignment entry->file must not be used.
    std::fclose(entry->file);
    std::string path = LoadSave_ResolveWritable(entry->name.c_str(), false);
    entry->file = path.empty() ? nullptr : std::fopen(path.c_str(), "wb+");
    // From here file_bin_read_byte reports an error on this handle and file_bin_write_byte accepts
    // it, whatever mode it was opened with.
    entry->mode = BIN_WRITE;
    if (!entry->file) {
        DebugConsole->Output("Error opening binary file %s\n", entry->name.c_str());
        // The stream is already null, so this just frees the slot. It follows the message, which
        // still needs the name.
        Close(*entry);
    }
}

void F_FileBinClose(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    if (BinaryFile* entry = OpenEntry(args[0], "Trying to close unopened file.")) Close(*entry);
}

void F_FileBinPosition(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    if (BinaryFile* entry = OpenEntry(args[0])) FileResult_Real(result, double(std::ftell(entry->file)));
}

void F_FileBinSize(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    BinaryFile* entry = OpenEntry(args[0]);
    if (!entry) return;
    // The size is measured by moving to the end, so the position is saved and put back: in a
    // 10-byte file at position 4 the result is 10 and the next read is still at 4.
    long position = std::ftell(entry->file);
    std::fseek(entry->file, 0, SEEK_END);
    FileResult_Real(result, double(std::ftell(entry->file)));
    std::fseek(entry->file, position, SEEK_SET);
}

void F_FileBinSeek(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    BinaryFile* entry = OpenEntry(args[0]);
    int32_t position = FileArg_Int(args[1]);
    // A negative position is ignored without an error and the file stays where it was.
    if (entry && position >= 0) std::fseek(entry->file, position, SEEK_SET);
}

void F_FileBinReadByte(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    BinaryFile* entry = OpenEntry(args[0]);
    if (!entry) return;
    // A write-mode handle is treated as if at the end, without touching the stream. The result is
    // then 0, which a real zero byte gives too; the reported error tells them apart.
    int byte = entry->mode == BIN_WRITE ? EOF : std::fgetc(entry->file);
    if (byte == EOF) return Code_ReportError("Error reading byte.", false);
    FileResult_Real(result, byte);
}

void F_FileBinWriteByte(ScriptValue& result, CInstance*, CInstance*, int32_t, ScriptValue* args) {
    FileResult_Real(result, 0);
    BinaryFile* entry = OpenEntry(args[0]);
    // Writing to a handle opened for reading does nothing and reports no error.
    if (!entry || entry->mode == BIN_READ) return;
    // Between a read and a write the stream needs a positioning call.
    std::fseek(entry->file, 0, SEEK_CUR);
    // The low 8 bits are stored: 300 becomes 44 and -1 becomes 255.
    std::fputc(FileArg_Int(args[1]) & 0xFF, entry->file);
    std::fseek(entry->file, 0, SEEK_CUR);
}

}  // namespace

void BinaryFiles_CloseAll() {
    for (BinaryFile& entry : g_files) Close(entry);
}

void RegisterBinaryFileFunctions() {
    // The number is the argument count; it has to cover the highest args index the function reads.
    Function_Register("file_bin_open", F_FileBinOpen, 2);
    Function_Register("file_bin_rewrite", F_FileBinRewrite, 1);
    Function_Register("file_bin_close", F_FileBinClose, 1);
    Function_Register("file_bin_position", F_FileBinPosition, 1);
    Function_Register("file_bin_size", F_FileBinSize, 1);
    Function_Register("file_bin_seek", F_FileBinSeek, 2);
    Function_Register("file_bin_read_byte", F_FileBinReadByte, 1);
    Function_Register("file_bin_write_byte", F_FileBinWriteByte, 2);
}
