#pragma once
// The project's sprites, backgrounds and fonts as image chunks: PNG files decoded, sprite masks
// and bounding boxes worked out, fonts baked, and every image (a font's glyph sheet is one)
// placed on texture pages that are written as PNG.
#include <string>
#include <vector>

#include "GameWriter/ImageLayouts.h"
#include "Project.h"

struct PackedImages {
    std::vector<SpriteSpec> sprites;
    std::vector<BackgroundSpec> backgrounds;
    std::vector<FontSpec> fonts;
    std::vector<TexturePageEntrySpec> entries;
    std::vector<TexturePageSpec> pages;
};

// False with a message naming the file when an image or font cannot be read or does not fit.
bool Images_Pack(const Project& project, PackedImages* out, std::string* error);
