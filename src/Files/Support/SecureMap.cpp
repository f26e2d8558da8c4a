/*
 * Saves a map as a machine-bound header followed by Base64 JSON, and loads it back. SecureMap_Save
 * joins the two parts in one buffer and writes it to the save area. SecureMap_Load compares the
 * header with one computed afresh from the machine's identity, and only decodes and parses the
 * rest if they match.
 */
#include "Files/Support/SecureMap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Base/VCL.h"
#include "Files/IO/LoadSave.h"
#include "Files/Platform/Platform_MachineId.h"
#include "Files/Support/DS_Json.h"
#include "Files/Support/Support_Base64.h"
#include "Files/Support/Support_SHA1.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr char kLabel[] = "Zorvex secure map";

// Hashes two pieces as one run of bytes, the first before the second; swapping them would give
// another digest.
void Digest(SHA1Context& context, const void* first, uint32_t firstLength, const void* second, uint32_t secondLength) {
    SHA1_Init(&context);
    SHA1_Update(&context, first, firstLength);
    SHA1_Update(&context, second, secondLength);
    SHA1_Final(&context);
}

}  // namespace

char* SecureMap_HeaderFor(const char* machineId) {
    // Two digests: of the label and the identity, then of that digest and the label again.
    SHA1Context first, second;
    // sizeof counts the label's closing NUL, so that byte is part of the digest, while the
    // identity goes in without its own.
    Digest(first, kLabel, sizeof kLabel, machineId, uint32_t(std::strlen(machineId)));
    Digest(second, first.Message_Digest, sizeof first.Message_Digest, kLabel, sizeof kLabel);
    auto* header = static_cast<char*>(MEM_ALLOC(SECURE_MAP_HEADER_SIZE + 1, true));
    for (int i = 0; i < 10; ++i) {
        uint32_t word = i < 5 ? first.Message_Digest[i] : second.Message_Digest[i - 5];
        // Ten words of 8 digits make the 80 characters. Each NUL is overwritten by the next word;
        // the last one lands at offset 80, hence the extra byte allocated.
        std::snprintf(header + 8 * i, 9, "%08x", word);
    }
    return header;
}

char* SecureMap_Header() {
    char* machineId = Platform_GetMachineId();
    char* header = SecureMap_HeaderFor(machineId);
    MemoryManager::Free(machineId);
    return header;
}

// Reads 80 bytes unconditionally, so the caller must have checked the size first, as
// SecureMap_Load does.
bool SecureMap_CheckHeader(const uint8_t* bytes) {
    char* header = SecureMap_Header();
    bool same = std::memcmp(header, bytes, SECURE_MAP_HEADER_SIZE) == 0;
    MemoryManager::Free(header);
    return same;
}

void SecureMap_Save(int32_t map, const char* name) {
    char* json = name ? Json_WriteMap(map) : nullptr;
    if (!json) return;
    int64_t length = int64_t(std::strlen(json));
    char* header = SecureMap_Header();
    std::string file(header, SECURE_MAP_HEADER_SIZE);
    // Base64_EncodedSize includes room for a terminator, which the encoder may write; the save
    // below leaves it out by using the returned character count.
    file.resize(size_t(SECURE_MAP_HEADER_SIZE + Base64_EncodedSize(length)), '\0');
    int64_t characters = Base64_Encode(json, length, file.data() + SECURE_MAP_HEADER_SIZE);
    LoadSave_WriteSaveFile(name, file.data(), int(SECURE_MAP_HEADER_SIZE + characters));
    MemoryManager::Free(header);
    MemoryManager::Free(json);
}

int32_t SecureMap_Load(const char* name) {
    int size = 0;
    auto* file = name ? static_cast<uint8_t*>(LoadSave_ReadSaveFile(name, &size)) : nullptr;
    if (!file) return -1;
    int32_t map = -1;
    if (size >= SECURE_MAP_HEADER_SIZE && SecureMap_CheckHeader(file)) {
        // The copy gives the Base64 text the terminating NUL that the decoder stops at; the file
        // bytes carry only a size.
        std::string body(reinterpret_cast<const char*>(file) + SECURE_MAP_HEADER_SIZE, size_t(size - SECURE_MAP_HEADER_SIZE));
        // Room for three bytes per four characters and some spare: 8 characters give 6 bytes, and
        // the capacity is 3 * 9 / 4 + 4 = 10.
        int64_t capacity = 3 * (int64_t(body.size()) + 1) / 4 + 4;
        auto* json = static_cast<uint8_t*>(MEM_ALLOC(size_t(capacity), true));
        int64_t length = Base64_Decode(body.c_str(), capacity, json, true);
        // The stored data stays out of the console and the log: only its size is shown.
        ProgramConsole->Output("BILLING(R): Read stored json data (%lld bytes)\n", static_cast<long long>(length));
        map = Json_ReadMap(reinterpret_cast<const char*>(json), -1);
        MemoryManager::Free(json);
    }
    MemoryManager::Free(file);
    return map;
}
