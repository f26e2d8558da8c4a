#pragma once
// Whole-file writes that never leave half a file: the bytes go to a temporary file beside the
// target, which then replaces it in one rename.
#include <cstddef>
#include <string>

// Writes size bytes to exactly path (no save-area rules, no folder creation). False, with the old
// file untouched, when any step fails (open, write, flush, rename).
bool File_WriteWhole(const char* path, const void* data, size_t size);

// The same for a file written in pieces: the bytes go to a temporary file beside path, which
// replaces path only at a successful Commit; otherwise it is removed and path stays untouched.
class FileWriteInPlace {
public:
    explicit FileWriteInPlace(const char* path);
    ~FileWriteInPlace();
    FileWriteInPlace(const FileWriteInPlace&) = delete;
    FileWriteInPlace& operator=(const FileWriteInPlace&) = delete;

    bool Write(const void* data, size_t size);
    bool Commit();

private:
    void Discard();
    std::string m_path;
    std::string m_temporary;
    int m_fd = -1;
    bool m_ok = false;
};
