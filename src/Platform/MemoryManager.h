#pragma once
// The tracked heap: every raw block the runner allocates carries a 16-byte header
// in front of the address handed out, and running totals are kept for the debug overlay.
#include <cstddef>
#include <cstdint>

struct SMemBlockHeader {
    uint32_t size;    // usable bytes; bit 31 is never part of the size
    uint32_t magic1;  // 0xDEADC0DE
    uint32_t magic2;  // 0xBAADB00B
    uint32_t unused;  // 0
};
static_assert(sizeof(SMemBlockHeader) == 16);

class MemoryManager {
public:
    static constexpr uint32_t kMagic1 = 0xDEADC0DEu;
    static constexpr uint32_t kMagic2 = 0xBAADB00Bu;
    static constexpr int kTotalCount = 3;

    // Size 0 gives null; otherwise never null (exhaustion ends the process).
    static void* Alloc(size_t size, const char* file, int line, bool clear);
    // Managed blocks go back to the heap; anything else the C runtime allocated is released by it.
    static void Free(void* p);
    // Grows a block (zero-filling the new bytes) and never shrinks it.
    static void* Realloc(void* p, size_t size, const char* file, int line);
    template <class T>
    static T* ReallocInPlace(T*& p, size_t size, const char* file, int line) {
        p = static_cast<T*>(Realloc(p, size, file, line));
        return p;
    }
    // Asks for huge pages under the whole 2 MiB pages of a large block about to be written whole:
    // far fewer first-touch faults.
    static void PreferHugePages(void* p, size_t size);
    static uint32_t GetSize(const void* p);
    static bool IsValid(const void* p);
    // What a failed request shows before the process ends (the start-up installs the fatal
    // message box); without one the message goes to standard error.
    static void SetOutOfMemoryReport(void (*report)());

    static uint32_t Total(int which);
    static uint32_t BlockCount();
};

// Shows the out-of-memory report and ends the process with exit code -1.
[[noreturn]] void OutOfMemoryHandler();

#define MEM_ALLOC(size, clear) MemoryManager::Alloc((size), __FILE__, __LINE__, (clear))
#define MEM_REALLOC(p, size) MemoryManager::Realloc((p), (size), __FILE__, __LINE__)
