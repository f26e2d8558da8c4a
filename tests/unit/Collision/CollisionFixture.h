#pragma once
// Sprites with masks drawn by a rule, placed in the sprite list, and instances that use them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Files/Object/Instance_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Platform/MemoryManager.h"

class CollisionTest : public ::testing::Test {
public:
    using Rule = std::function<bool(int x, int y)>;

    void TearDown() override {
        instances.clear();
        Sprites.Clear();
    }

    // A one-frame sprite with the box over the whole frame; a null rule gives no masks.
    static CSprite* MakeSprite(int w, int h, int ox, int oy, bool precise, const Rule& solid) {
        auto* s = new CSprite();
        s->width = w;
        s->height = h;
        s->originX = ox;
        s->originY = oy;
        s->bboxRight = w - 1;
        s->bboxBottom = h - 1;
        s->precise = precise;
        s->frameCount = 1;
        s->frames = static_cast<const TPE**>(MEM_ALLOC(sizeof(TPE*), true));
        if (solid) {
            s->masks = static_cast<SSpriteMask*>(MEM_ALLOC(sizeof(SSpriteMask), true));
            s->maskCount = 1;
            s->hasMasks = 1;
            auto* bytes = static_cast<uint8_t*>(MEM_ALLOC(size_t(w * h), true));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) bytes[y * w + x] = solid(x, y);
            s->masks[0] = {uint32_t(w * h), bytes};
        }
        return s;
    }
    // Adds the sprite to the list; returns its index.
    static int32_t Add(CSprite* sprite) {
        int32_t index = Sprites.count;
        MemoryManager::ReallocInPlace(Sprites.items, sizeof(CSprite*) * size_t(index + 1), __FILE__, __LINE__);
        MemoryManager::ReallocInPlace(Sprites.names, sizeof(char*) * size_t(index + 1), __FILE__, __LINE__);
        Sprites.items[index] = sprite;
        Sprites.names[index] = nullptr;
        Sprites.count = index + 1;
        return index;
    }

    CInstance* Place(int32_t sprite, float x, float y, float xscale = 1, float yscale = 1, float angle = 0) {
        instances.push_back(std::make_unique<CInstance>(x, y, 0, -1, false));
        CInstance* in = instances.back().get();
        in->SetSpriteIndex(sprite);
        in->SetImageXScale(xscale);
        in->SetImageYScale(yscale);
        in->SetImageAngle(angle);
        return in;
    }

    // An 8 × 8 ring one pixel thick, precise; a 2 × 2 block, precise; an 8 × 2 bar; a 10 × 10
    // block without masks.
    static bool Ring(int x, int y) { return x == 0 || y == 0 || x == 7 || y == 7; }
    static bool Full(int, int) { return true; }

    std::vector<std::unique_ptr<CInstance>> instances;
};
