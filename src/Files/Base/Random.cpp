/*
 * Keeps one file-wide generator state that each draw advances, so the order of calls decides which
 * caller gets which number. Reseeding replaces the whole state, index included.
 */
#include "Files/Base/Random.h"

namespace {

struct Well512State {
    uint32_t words[16];
    uint32_t index;
    uint32_t seed;
};

// Seeded with 0 during static initialisation, so every run starts with the same sequence.
constexpr Well512State Seeded(uint32_t seed) {
    Well512State state{};
    uint32_t x = seed;
    for (uint32_t& word : state.words) {
        // Each word is a 15-bit congruential step and the input of the next: seed 0 starts with
        // 2531011 >> 16 = 38.
        x = ((x * 214013u + 2531011u) >> 16) & 0x7FFFu;
        word = x;
    }
    state.index = 0;
    state.seed = seed;
    return state;
}

constinit Well512State g_state = Seeded(0);

}  // namespace

void Random_Seed(uint32_t seed) { g_state = Seeded(seed); }

uint32_t Random_GetSeed() { return g_state.seed; }

uint32_t Random_Next() {
    uint32_t* s = g_state.words;
    uint32_t i = g_state.index;
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = s[i] = b ^ c;
    uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
    // Adding 15 modulo 16 steps the index back by one, from 0 round to 15.
    i = (i + 15) & 15;
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    g_state.index = i;
    return s[i];
}

double Random_Real(double x) {
    double r = static_cast<double>(Random_Next()) * (1.0 / 4294967296.0);
    return x == 1.0 ? r : r * x;
}

uint32_t Random_Int(int32_t n) {
    uint32_t value = Random_Next();
    // Negating as unsigned keeps INT32_MIN defined, with range 2147483648.
    uint32_t range = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
    return range == 0 ? 0 : value % range;
}
