#pragma once
#include <type_traits>

#include "Platform/MemoryManager.h"

// What a container does with a value it lets go of.
enum class DisposeMode : int {
    Keep = 0,         // leave the value alone
    DeleteObject = 1, // delete it as an object
    FreeBlock = 2,    // free it as a memory-manager block
};

template <class T>
void DisposeValue(T* value, DisposeMode mode) {
    if (!value) return;
    if (mode == DisposeMode::DeleteObject) {
        if constexpr (!std::is_void_v<T>) delete value;
    } else if (mode == DisposeMode::FreeBlock) {
        MemoryManager::Free(const_cast<std::remove_const_t<T>*>(value));
    }
}
