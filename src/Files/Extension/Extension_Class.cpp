#include "Files/Extension/Extension_Class.h"

#include "Files/Base/Random.h"

namespace {

// Cuts the list to count and fills new slots with fresh items.
template <class Item>
void Resize(std::vector<std::unique_ptr<Item>>& items, int32_t count) {
    size_t wanted = count > 0 ? size_t(count) : 0;
    items.resize(wanted);
    for (auto& item : items)
        if (!item) item = std::make_unique<Item>();
}

}  // namespace

void CExtensionFile::SetFunctionCount(int32_t count) { Resize(functions, count); }

CExtensionPackage::CExtensionPackage() : folderName("temp" + std::to_string(Random_Int(999))) {}

void CExtensionPackage::SetFileCount(int32_t count) { Resize(files, count); }
