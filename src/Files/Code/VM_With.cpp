// pushenv and popenv: a with-block runs its body once per instance, with that instance as self
// and the enclosing self as other. The record it keeps on the stack is in VM_With.h.
#include "Files/Code/VM_With.h"

#include "Files/Code/VM_World.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kWord = VM_WITH_WORD;
constexpr int64_t kArrayRecord = VM_WITH_ARRAY_RECORD;

uint8_t* PushWord(uint8_t* top, const void* pointer) {
    top -= kWord;
    VM_Store(top, reinterpret_cast<uintptr_t>(pointer));
    return top;
}

uint8_t* PushWord(uint8_t* top, int64_t value) {
    top -= kWord;
    VM_Store(top, value);
    return top;
}

inline void JumpBy(uint32_t word, VMRunState* state) {
    // The offset counts words from the instruction, while pc is already one word past it: an
    // offset of 5 adds 5 * 4 - 4 = 16 bytes.
    state->pc += uint32_t(int32_t(4 * VM_BranchOffset(word) - 4));
}

struct Collected {
    CInstance** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

void Collect(CInstance* instance, void* context) {
    auto* list = static_cast<Collected*>(context);
    // Instances fill slots 1 to count, so a capacity of 16 holds 15 and the sixteenth doubles it
    // to 32.
    if (list->count + 1 >= list->capacity) {
        list->capacity = list->capacity ? list->capacity * 2 : 16;
        MemoryManager::ReallocInPlace(list->items, sizeof(CInstance*) * size_t(list->capacity), __FILE__, __LINE__);
    }
    // Slot 0 stays null: the array form of the record needs it as its end.
    list->items[++list->count] = instance;
}

}  // namespace

// Every path past the checks leaves a complete record, even when the body is skipped, because
// DoPopEnv reads the enclosing self and other from it.
uint8_t* DoPushEnv(uint32_t word, uint8_t* top, const uint8_t*, VMRunState* state) {
    int32_t code = VM_Load<int32_t>(top);
    top += 4;
    if (code == -5 || code == -7) {
        VMError(state, code == -5 ? "Cannot use global in with statement" : "Cannot use local in with statement");
        return top;
    }
    // The largest record is the array form: self, other, array, cursor and -1, five words or 40
    // bytes.
    if (!VM_EnsureStack(state, top, 5 * kWord)) return top;
    CInstance* self = state->self;
    CInstance* other = state->other;
    top = PushWord(top, self);
    top = PushWord(top, other);
    if (code == -1 || code == -6) {
        // Self stays as it is and also becomes other for the single pass.
        state->other = self;
        return PushWord(top, int64_t(0));
    }
    if (code == -2) {
        state->self = other;
        state->other = self;
        return PushWord(top, int64_t(0));
    }
    if (code == -4 || code <= -8) {
        JumpBy(word, state);
        return PushWord(top, int64_t(0));
    }
    if (code >= 100000) {
        // The end marker goes down before the lookup, so a missing instance needs only the jump.
        top = PushWord(top, int64_t(0));
        CInstance* instance = VM_World.findLiveInstance(code);
        if (!instance) {
            JumpBy(word, state);
            return top;
        }
        state->self = instance;
        state->other = self;
        return top;
    }
    // All instances (-3) or an object index.
    state->other = self;
    // The list is complete before the body first runs, so instances the body creates get no pass.
    Collected list;
    bool exists = VM_World.collectInstances(code, Collect, &list);
    if (!exists || list.count == 0) {
        MemoryManager::Free(list.items);
        JumpBy(word, state);
        return PushWord(top, int64_t(0));
    }
    CInstance** items = list.items;
    int32_t k = list.count;
    if (k <= 2) {
        // One or two instances fit in the record without the array, which is freed at once. With
        // two, items[2] waits above the marker while items[1] runs.
        top = PushWord(top, int64_t(0));
        if (k == 2) top = PushWord(top, items[2]);
        state->self = items[1];
        MemoryManager::Free(items);
        return top;
    }
    // Three or more: the body runs for the last collected first, then back to the first.
    items[0] = nullptr;
    // For A, B, C the array is {null, A, B, C} and the cursor points at C, which runs now; each
    // popenv steps it back, to B, then A, then the null that ends the block. The array's address
    // is kept for freeing.
    top = PushWord(top, items);
    top = PushWord(top, items + k);
    top = PushWord(top, kArrayRecord);
    state->self = items[k];
    return top;
}

uint8_t* DoPopEnv(uint32_t word, uint8_t* top, const uint8_t*, VMRunState* state) {
    bool breakOut = ((word >> 16) & 0xFF) == kPopEnvExitType;
    int64_t head = VM_Load<int64_t>(top);
    // The break form drops all instances still waiting and goes straight to restoring self and
    // other.
    if (breakOut) {
        if (head == kArrayRecord) {
            // The array's address lies in the third word and must be read before the record's
            // words are dropped.
            MemoryManager::Free(reinterpret_cast<void*>(VM_Load<uintptr_t>(top + 2 * kWord)));
            top += 3 * kWord;
        } else {
            while (top < state->frame && VM_Load<int64_t>(top) != 0) top += kWord;
            top += kWord;
        }
    } else if (head == kArrayRecord) {
        if (VM_WithNextOfArray(top, state)) {
            JumpBy(word, state);
            return top;
        }
        MemoryManager::Free(reinterpret_cast<void*>(VM_Load<uintptr_t>(top + 2 * kWord)));
        top += 3 * kWord;
    } else {
        // A zero head was the end marker, so the block is done. Any other head is the second
        // instance: its word is consumed here, leaving the marker on top for the next popenv.
        top += kWord;
        if (head != 0) {
            state->self = reinterpret_cast<CInstance*>(static_cast<uintptr_t>(head));
            JumpBy(word, state);
            return top;
        }
    }
    // Other was pushed after self, so it is the nearer of the two.
    state->other = reinterpret_cast<CInstance*>(VM_Load<uintptr_t>(top));
    state->self = reinterpret_cast<CInstance*>(VM_Load<uintptr_t>(top + kWord));
    return top + 2 * kWord;
}
