#pragma once
// The project's fonts baked with FreeType the way the runner rasterises a font file at run
// time: each font's glyphs on one sheet (which becomes one texture page entry) and its records.
#include <string>
#include <vector>

#include "GameWriter/ImageLayouts.h"
#include "Project.h"

struct BakedFont {
    FontSpec spec;  // entry still -1
    int width = 0, height = 0;
    std::vector<uint32_t> sheet;  // 0xAARRGGBB, rows top to bottom
};

// False with a message naming the font's file when its font file cannot be read or opened.
bool Fonts_Bake(const Project& project, std::vector<BakedFont>* out, std::string* error);
