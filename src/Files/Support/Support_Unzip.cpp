/*
 * Extracts a zip archive entry by entry with libzip. Command_Unzip checks each name, resolves its
 * target into the save area, then makes a folder or hands the file to CopyEntry, which commits it
 * only when the bytes read match the size the archive states. A failed entry is reported on the
 * console and the loop goes on, so the returned count does not tell how many entries succeeded.
 */
#include "Files/Support/Support_Unzip.h"

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Base/VCL.h"
#include "Files/IO/File_Write.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Win32/Support_FileM.h"

namespace {

constexpr size_t kPathMax = 1023;
constexpr size_t kPiece = 65536;

void ReportFailed() { DebugConsole->Output("UNZIP: Failed to write compressed file entry :o\n"); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Copies the entry in pieces into the file; false when it is short, damaged or not written.
bool CopyEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size, const std::string& path) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry) return false;
    FileWriteInPlace file(path.c_str());
    // One buffer per thread keeps 64 KB off the stack; its content matters only within one pass of
    // the loop.
    static thread_local char piece[kPiece];
    zip_uint64_t total = 0;
    bool ok = true;
    for (;;) {
        zip_int64_t n = zip_fread(entry, piece, sizeof piece);
        if (n < 0) ok = false;  // a damaged entry or a bad checksum
        if (n <= 0) break;
        total += zip_uint64_t(n);
        // The total is tested before the write, so bytes beyond the stated size do not reach the
        // file.
        if (total > size || !file.Write(piece, size_t(n))) {
            ok = false;
            break;
        }
    }
    zip_fclose(entry);
    if (ok && total < size) {
        std::printf("read underflow detected\n");
        ok = false;
    }
    return ok && file.Commit();
}

}  // namespace

bool Unzip_NameStaysInside(const char* name) {
    if (!name || !*name || IsSeparator(name[0]) || (name[0] && name[1] == ':')) return false;
    int depth = 0;
    const char* part = name;
    while (*part) {
        const char* end = part;
        while (*end && !IsSeparator(*end)) ++end;
        size_t length = size_t(end - part);
        if (length == 2 && part[0] == '.' && part[1] == '.') {
            // Depth is tested at every step, not just at the end: "a/../b" runs 1, 0, 1 and
            // passes, while "../a" reaches -1 at once, though it would end at 0. Empty parts and
            // "." leave it unchanged.
            if (--depth < 0) return false;
        } else if (length > 0 && !(length == 1 && part[0] == '.')) {
            ++depth;
        }
        part = *end ? end + 1 : end;
    }
    return true;
}

int32_t Command_Unzip(const char* archivePath, const char* folder) {
    int error = 0;
    zip_t* archive = archivePath && *archivePath ? zip_open(archivePath, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        DebugConsole->Output("Unable to open %s for decompression\n", archivePath ? archivePath : "");
        return 0;
    }
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        zip_stat_t stat;
        // CopyEntry compares against the size, so an entry that states none is reported and
        // skipped.
        if (!name || zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
            ReportFailed();
            continue;
        }
        std::string target = std::string(folder ? folder : "") + "/" + name;
        std::string path = target.size() <= kPathMax && Unzip_NameStaysInside(name)
                               ? LoadSave_ResolveSavePath(target.c_str())
                               : std::string();
        if (path.empty()) {
            ReportFailed();
            continue;
        }
        size_t length = std::strlen(name);
        // A trailing separator marks a folder entry. Unzip_NameStaysInside has already refused
        // empty names, so length - 1 is in range.
        if (IsSeparator(name[length - 1])) {
            if (!Directory_CreateAll(path.c_str())) ReportFailed();
            continue;
        }
        // An archive may hold a file without an entry for its folder, or list the folder later.
        File_CreateDirectoryForPath(path.c_str());
        if (!CopyEntry(archive, zip_uint64_t(i), stat.size, path)) ReportFailed();
    }
    // The archive was only read, so it is closed without writing anything back.
    zip_discard(archive);
    return count > INT32_MAX ? INT32_MAX : int32_t(count < 0 ? 0 : count);
}
