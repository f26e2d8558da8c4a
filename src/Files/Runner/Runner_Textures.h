#pragma once
// Texture pages: the "TXTR" chunk's page images become textures, and the page field of every
// texture page entry of the "TPAG" chunk is rewritten to its page's texture id, so that an
// entry names its texture directly for the rest of the run.
#include <cstdint>

struct TPE;
class GameImage;

constexpr uint32_t kTPESize = 22;  // eleven signed 16-bit values

// The entry at a file offset, checked to lie inside the image on an even offset (damage
// reported otherwise); offset 0 gives null without complaint. *ok is false on damage.
const TPE* TPE_AtOffset(GameImage& image, uint32_t offset, bool* ok);

// Reads the "TPAG" chunk: u32 count, then one entry offset per entry; every entry is checked
// and the table kept for TXTR_Load.
bool TPAG_Load(const uint8_t* payload, uint32_t size);

// Reads the "TXTR" chunk: creates one texture per page, each from its own bytes, and rewrites
// the page field of every entry of the page table. False (damage reported) when the chunk's
// tables or a page's data lie outside the chunk, or when no page table was read before.
bool TXTR_Load(const uint8_t* payload, uint32_t size);

// Starts decoding the pages of the game file's first "TXTR" chunk on worker threads, so that
// they decode while the runner sets up; TXTR_Load takes them over. Nothing starts when the chunk
// is not sound (TXTR_Load then reports it).
void TXTR_StartDecoding();
// Stops and drops pages started and not taken over.
void TXTR_EndDecoding();

