// The vertex-format table and the device declarations of its formats.
#include "Files/Graphics_API/Graphics_VertexFormat.h"

#include <vector>

#include "Platform/MemoryManager.h"

namespace {

struct {
    int32_t count = 0;
    SVertexFormat** items = nullptr;
} VertexFormatTable;

// Declaration types and usages of the format's type and usage codes.
uint8_t DeclarationType(uint32_t type) { return type >= 1 && type <= 6 ? uint8_t(type - 1) : 0; }

uint8_t DeclarationUsage(uint32_t usage) {
    static constexpr uint8_t kUsages[15] = {0, 0, 10, 3, 5, 1, 1, 6, 6, 7, 8, 9, 11, 12, 13};
    return usage < 15 ? kUsages[usage] : 0;
}

}  // namespace

uint32_t VertexFormat_ElementSize(uint32_t type) {
    static constexpr uint32_t kSizes[7] = {0, 4, 8, 12, 16, 4, 4};
    return type < 7 ? kSizes[type] : 0;
}

SVertexFormat* VertexFormat_Get(int32_t handle) {
    // Handles carry the bit, so plain numbers below it and the -1 of an unregistered format are
    // turned away before the index is taken.
    if (handle < int32_t(kVertexFormatBit)) return nullptr;
    int32_t index = handle & ~int32_t(kVertexFormatBit);
    return index < VertexFormatTable.count ? VertexFormatTable.items[index] : nullptr;
}

// Types 3, 5 and 2 added in turn get offsets 0, 12 and 16, a stride of 24 and a fullMask of 0x7.
// The device declaration is not touched, so it has to be created after the last element.
void VertexFormat_AddElement(SVertexFormat* format, uint32_t type, uint32_t usage) {
    if (!format || format->elementCount >= kVertexFormatMaxElements) return;
    uint32_t offset = 0;
    for (int32_t i = 0; i < format->elementCount; ++i) offset += VertexFormat_ElementSize(format->elements[i].type);
    auto* grown = static_cast<SVertexElement*>(
        MEM_REALLOC(format->elements, sizeof(SVertexElement) * size_t(format->elementCount + 1)));
    format->elements = grown;
    // One bit per element in a 32-bit mask, which is why the limit of 32 elements must hold.
    uint32_t bit = 1u << format->elementCount;
    grown[format->elementCount++] = {offset, type, usage, bit};
    format->fullMask |= bit;
    format->stride = offset + VertexFormat_ElementSize(type);
}

// The table takes ownership: VertexFormat_FreeAll deletes the format, so it must come from new.
// Registering it twice adds a second entry and replaces the handle with the newer one.
SVertexFormat* VertexFormat_Register(SVertexFormat* format) {
    auto* grown = static_cast<SVertexFormat**>(
        MEM_REALLOC(VertexFormatTable.items, sizeof(SVertexFormat*) * size_t(VertexFormatTable.count + 1)));
    VertexFormatTable.items = grown;
    format->handle = VertexFormatTable.count | int32_t(kVertexFormatBit);
    grown[VertexFormatTable.count++] = format;
    return format;
}

int32_t VertexFormat_Count() { return VertexFormatTable.count; }

void VertexFormat_FreeAll() {
    for (int32_t i = 0; i < VertexFormatTable.count; ++i) {
        SVertexFormat* format = VertexFormatTable.items[i];
        if (!format) continue;
        // The same format may stand in several entries; all are cleared before the delete so that
        // it is freed once.
        for (int32_t j = i; j < VertexFormatTable.count; ++j)
            if (VertexFormatTable.items[j] == format) VertexFormatTable.items[j] = nullptr;
        HostGraphics::Release(format->declaration);
        MemoryManager::Free(format->elements);
        delete format;
    }
    MemoryManager::Free(VertexFormatTable.items);
    VertexFormatTable.items = nullptr;
    VertexFormatTable.count = 0;
}

bool GraphicsAPI_CreateVertexDeclaration(SVertexFormat* format) {
    if (!format) return false;
    std::vector<HostGraphics::VertexElement> elements;
    // Counts the elements seen so far per usage code, giving each its usage index: two texture
    // coordinates (usage 4) get 0 and 1.
    int32_t earlier[16] = {};
    for (int32_t i = 0; i < format->elementCount; ++i) {
        const SVertexElement& e = format->elements[i];
        uint32_t usage = e.usage < 16 ? e.usage : 0;
        elements.push_back({uint16_t(e.offset), DeclarationType(e.type), DeclarationUsage(e.usage),
                            uint8_t(earlier[usage]++)});
    }
    // The old declaration goes first, so a format can be declared again after it has grown; if
    // creation fails it is left with none.
    HostGraphics::Release(format->declaration);
    format->declaration = HostGraphics::CreateVertexDeclaration(elements.data(), int(elements.size()));
    return format->declaration != nullptr;
}
