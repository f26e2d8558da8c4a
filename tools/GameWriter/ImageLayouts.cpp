/*
 * Serialises sprites, backgrounds, fonts, page entries and texture pages into chunks of a
 * GameFileWriter. Each writer opens a chunk, puts a list of labels at its head, binds each label
 * where its record starts and closes the chunk. Page entries are shared through one label vector:
 * NewEntryLabels makes it first, the image writers refer to it by index, and
 * WriteTexturePageEntries binds it. Records are padded so that the next one starts on a 4-byte
 * boundary.
 */
#include "GameWriter/ImageLayouts.h"

#include <cstring>

#include "GameWriter/GameFileWriter.h"

namespace {

// A negative index becomes a plain zero word instead of a reference. An index past the end of the
// labels throws through at(), so a bad index stops the write.
void EntryRef(GameFileWriter& writer, const std::vector<int>& labels, int32_t index) {
    if (index < 0) writer.U32(0);
    else writer.LabelRef(labels.at(size_t(index)));
}

// Mask rows of (width + 7) / 8 bytes, the leftmost pixel in bit 0x80; masks follow each other
// without padding, and the whole block is padded to 4 bytes.
void WriteMasks(GameFileWriter& writer, const SpriteSpec& sprite) {
    writer.U32(uint32_t(sprite.masks.size()));
    std::vector<uint8_t> bits;
    // Rounds up to whole bytes: a width of 10 gives 17 / 8 = 2 bytes per row, and pixel 9 lands in
    // byte 1 as 0x80 >> 1 = 0x40.
    const int32_t rowBytes = (sprite.width + 7) / 8;
    for (const std::vector<uint8_t>& mask : sprite.masks) {
        for (int32_t y = 0; y < sprite.height; ++y) {
            size_t row = bits.size();
            bits.resize(row + size_t(rowBytes), 0);
            for (int32_t x = 0; x < sprite.width; ++x)
                if (mask.at(size_t(y) * size_t(sprite.width) + size_t(x))) bits[row + size_t(x / 8)] |= uint8_t(0x80 >> (x & 7));
        }
    }
    // Padding comes once, after the last mask: two masks of 10 × 3 take 12 bytes and need none,
    // while one takes 6 and grows to 8.
    bits.resize((bits.size() + 3) & ~size_t(3), 0);
    writer.Bytes(bits.data(), bits.size());
}

}  // namespace

// The labels are still unbound here, which lets chunks written earlier point forward to entries
// whose offsets are not known yet.
std::vector<int> NewEntryLabels(GameFileWriter& writer, size_t count) {
    std::vector<int> labels;
    for (size_t i = 0; i < count; ++i) labels.push_back(writer.NewLabel());
    return labels;
}

void WriteSprites(GameFileWriter& writer, const std::vector<SpriteSpec>& sprites, const std::vector<int>& entryLabels) {
    std::vector<int> labels = writer.BeginListChunk("SPRT", sprites);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteSpec& s = sprites[i];
        // An absent sprite keeps its slot in the list, so later indices do not shift, but it
        // writes no record.
        if (!s.present) continue;
        writer.Bind(labels[i]);
        writer.NameRef(s.name.c_str());
        for (int32_t word : {s.width, s.height, s.bboxLeft, s.bboxRight, s.bboxBottom, s.bboxTop}) writer.I32(word);
        writer.U32(s.transparent);
        writer.U32(s.smooth);
        writer.U32(s.preload);
        writer.I32(s.bboxMode);
        writer.U32(s.precise);
        writer.I32(s.originX);
        writer.I32(s.originY);
        // The -1 stands where an ordinary sprite has its frame count, so the two forms can be told
        // apart. Such a sprite writes no frames or masks; its own data follows the type and a zero
        // word.
        if (s.type != 0) {
            writer.I32(-1);
            writer.U32(0);
            writer.I32(s.type);
            writer.U32(0);
            std::vector<uint8_t> data = s.typeData;
            data.resize((data.size() + 3) & ~size_t(3), 0);
            writer.Bytes(data.data(), data.size());
            continue;
        }
        writer.U32(uint32_t(s.frames.size()));
        for (int32_t frame : s.frames) EntryRef(writer, entryLabels, frame);
        WriteMasks(writer, s);
    }
    writer.EndChunk();
}

void WriteBackgrounds(GameFileWriter& writer, const std::vector<BackgroundSpec>& backgrounds,
                      const std::vector<int>& entryLabels) {
    std::vector<int> labels = writer.BeginListChunk("BGND", backgrounds);
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        const BackgroundSpec& b = backgrounds[i];
        if (!b.present) continue;
        writer.Bind(labels[i]);
        writer.NameRef(b.name.c_str());
        writer.U32(b.transparent);
        writer.U32(b.smooth);
        writer.U32(b.preload);
        EntryRef(writer, entryLabels, b.entry);
    }
    writer.EndChunk();
}

void WriteFonts(GameFileWriter& writer, const std::vector<FontSpec>& fonts, const std::vector<int>& entryLabels,
                const std::vector<uint16_t>& codePoints) {
    std::vector<int> labels = writer.BeginListChunk("FONT", fonts);
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontSpec& f = fonts[i];
        if (!f.present) continue;
        writer.Bind(labels[i]);
        writer.NameRef(f.name.c_str());
        // A missing face name is passed as a null pointer, not as an empty string.
        writer.NameRef(f.faceName.empty() ? nullptr : f.faceName.c_str());
        writer.I32(f.size);
        writer.U32(f.bold);
        writer.U32(f.italic);
        // Three values share one word: first character in the low 16 bits, charset in the next 8,
        // antialias + 1 on top. The + 1 turns the default -1 into 0, so 32, 0 and -1 give
        // 0x00000020, and antialias 2 gives 0x03000020.
        writer.U32(uint32_t(f.first & 0xFFFF) | uint32_t(f.charset & 0xFF) << 16 | uint32_t(f.antialias + 1) << 24);
        writer.I32(f.last);
        EntryRef(writer, entryLabels, f.entry);
        for (float scale : {f.xscale, f.yscale}) {
            uint32_t bits;
            // Copies the float's bit pattern, so a scale of 1 is stored as 0x3F800000 and not
            // converted to an integer.
            std::memcpy(&bits, &scale, 4);
            writer.U32(bits);
        }
        writer.U32(uint32_t(f.glyphs.size()));
        // All glyph references come before the first glyph record, so each record needs its label
        // ahead of time. Seven 16-bit fields and two zero bytes make 16 bytes per glyph.
        std::vector<int> glyphLabels = NewEntryLabels(writer, f.glyphs.size());
        for (int label : glyphLabels) writer.LabelRef(label);
        for (size_t g = 0; g < f.glyphs.size(); ++g) {
            writer.Bind(glyphLabels[g]);
            for (int16_t field : f.glyphs[g]) {
                writer.U8(uint8_t(uint16_t(field)));
                writer.U8(uint8_t(uint16_t(field) >> 8));
            }
            writer.U8(0);  // keeps the next record on a 4-byte boundary
            writer.U8(0);
        }
    }
    for (size_t c = 0; c < 256; ++c) {
        // A code without a given code point stands for itself, also when the list is shorter than
        // 256; anything past 256 is ignored.
        uint16_t code = c < codePoints.size() ? codePoints[c] : uint16_t(c);
        writer.U8(uint8_t(code));
        writer.U8(uint8_t(code >> 8));
    }
    writer.EndChunk();
}

void WriteTexturePageEntries(GameFileWriter& writer, const std::vector<TexturePageEntrySpec>& entries,
                             const std::vector<int>& entryLabels) {
    writer.BeginChunk("TPAG");
    writer.ListOfLabels(entryLabels);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The labels must be the ones the image chunks used, one per entry and in the same order.
        // A shorter vector throws; each entry takes 22 bytes plus 2 of padding.
        writer.Bind(entryLabels.at(i));
        for (int16_t field : entries[i]) {
            writer.U8(uint8_t(uint16_t(field)));
            writer.U8(uint8_t(uint16_t(field) >> 8));
        }
        writer.U8(0);  // keeps the next entry on a 4-byte boundary
        writer.U8(0);
    }
    writer.EndChunk();
}

void WriteTextures(GameFileWriter& writer, const std::vector<TexturePageSpec>& pages) {
    // Two sets of labels, because the small records (flags and a reference) all come first and the
    // image data follows after them.
    std::vector<int> entries, data;
    for (size_t i = 0; i < pages.size(); ++i) {
        entries.push_back(writer.NewLabel());
        data.push_back(writer.NewLabel());
    }
    writer.BeginChunk("TXTR");
    writer.ListOfLabels(entries);
    for (size_t i = 0; i < pages.size(); ++i) {
        writer.Bind(entries[i]);
        writer.U32(pages[i].flags);
        writer.LabelRef(data[i]);
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        writer.Bind(data[i]);
        writer.Bytes(pages[i].data.data(), pages[i].data.size());
        // Data of 10 bytes gets 2 zero bytes; a multiple of 4 gets none.
        for (size_t pad = pages[i].data.size(); pad % 4; ++pad) writer.U8(0);
    }
    writer.EndChunk();
}

std::vector<uint8_t> RawPage(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> block = {'R', 'A', 'W', ' '};
    auto word = [&](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) block.push_back(uint8_t(v >> shift));
    };
    word(width);
    word(height);
    word(0);
    // Pixel 0xFF112233 becomes the bytes 11 22 33 FF. The count is not compared with width ×
    // height, so the caller must pass exactly that many pixels.
    for (uint32_t pixel : pixels)
        block.insert(block.end(), {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel), uint8_t(pixel >> 24)});
    return block;
}
