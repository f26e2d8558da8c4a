/*
 * Binds the names in the variable and function tables to ids by patching the loaded bytecode in
 * place. Each record leads to a chain of instructions whose operands hold the distance to the next
 * reference, and BindChains replaces each distance with the id. The code chunk must therefore be
 * known before either loader runs, and a chain can be walked only once.
 */
#include <cstdio>
#include <vector>

#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Bytecode.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Load.h"
#include "Files/Runner/GameFile.h"
#include "Files/Variable/Variable_Names.h"

namespace {

// Three 32-bit fields: the name's offset, the number of references and the offset of the first
// one.
constexpr uint32_t kRecordSize = 12;

struct ChainKind {
    bool variables;
};

// The id a name binds to; a name that does not resolve is reported as a fatal error and gives -1.
int32_t Resolve(const ChainKind& kind, const char* name) {
    // Stays -1 if the lookup writes nothing, which then counts as not found.
    int32_t id = -1;
    if (kind.variables) id = Variable_GetId(name);
    else Function_Find(name, &id);
    if (id >= 0) return id;
    char text[1024];
    std::snprintf(text, sizeof text, kind.variables ? "Error on load\nUnable to find variable %s\n"
                                                    : "Error on load\nUnable to find function %s\n",
                  name);
    Code_LogError(text, true);
    return -1;
}

// Checks that a reference is a referencing instruction inside the code that no chain met before.
bool CheckReference(GameImage& image, const ChainKind& kind, int64_t at, std::vector<bool>& visited) {
    const GameChunk& code = g_GameFile.codeChunk;
    int64_t start = code.payload ? image.OffsetOf(code.payload) : 0;
    // Eight bytes must fit, the instruction word and its operand: with code at 100 and size 16,
    // 108 is the last valid reference. The 64-bit offset keeps a backward jump below zero from
    // wrapping into range.
    if (!code.payload || at < start || at + 8 > start + code.size || (at - start) % 4 != 0) {
        image.Damage(uint32_t(at), "a reference chain leaves the code");
        return false;
    }
    uint32_t word = ReadU32(image.Base() + at);
    bool fits = kind.variables ? VM_HasOperand(word) && VM_FirstType(word) == VMType_Variable
                               : VM_Opcode(word) == VMOp_Call && VM_FirstType(word) == VMType_Int;
    if (!fits) {
        image.Damage(uint32_t(at), kind.variables ? "a variable reference is not a variable access"
                                                  : "a function reference is not a call");
        return false;
    }
    size_t slot = size_t(at - start) / 4;
    // The marks span all records of a table, so two chains that meet are caught as well as a loop.
    // A patched operand no longer holds a distance to follow.
    if (visited[slot]) {
        image.Damage(uint32_t(at), "a reference chain loops");
        return false;
    }
    visited[slot] = true;
    return true;
}

bool BindChains(uint8_t* payload, uint32_t size, const ChainKind& kind) {
    GameImage& image = g_GameFile.image;
    if (size % kRecordSize != 0) {
        // Points at the start of the partial record: a size of 30 reports offset 24.
        image.Damage(image.OffsetOf(payload) + size / kRecordSize * kRecordSize, "a record is cut short");
        return false;
    }
    std::vector<bool> visited(g_GameFile.codeChunk.size / 4);
    for (uint32_t record = 0; record < size; record += kRecordSize) {
        const uint8_t* p = payload + record;
        const char* name = image.Text(ReadU32(p), "a record's name lies outside the file");
        if (!name) {
            image.Damage(image.OffsetOf(p), "a record has no name");
            return false;
        }
        int32_t id = Resolve(kind, name);
        if (id < 0) {
            image.Damage(image.OffsetOf(p), "a name does not resolve");
            return false;
        }
        int64_t at = ReadU32(p + 8);
        // The count ends the chain; the distance in the last operand is added but not followed.
        for (uint32_t count = ReadU32(p + 4); count > 0; --count) {
            if (!CheckReference(image, kind, at, visited)) return false;
            uint8_t* operand = image.Base() + at + 4;
            // Read before the write, which destroys the distance.
            uint32_t old = ReadU32(operand);
            if (kind.variables) {
                WriteU32(operand, (old & kVarRefFlagsMask) | (uint32_t(id) & kVarRefIdMask));
                // The shifts extend the sign from bit 28, so a distance field of 0x1FFFFFFC
                // becomes -4.
                at += int32_t((old & kVarRefIdMask) << 3) >> 3;
            } else {
                WriteU32(operand, uint32_t(id));
                // A call operand has no flag bits, so all 32 bits are the signed distance.
                at += int32_t(old);
            }
        }
    }
    return true;
}

}  // namespace

bool VARI_Load(uint8_t* payload, uint32_t size, uint8_t*) {
    return BindChains(payload, size, {true});
}

bool FUNC_Load(uint8_t* payload, uint32_t size, uint8_t*) {
    return BindChains(payload, size, {false});
}
