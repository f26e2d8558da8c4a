// Collision tests of instances against points, rectangles, ellipses, lines and each other, by
// box and by mask, unscaled, scaled and rotated.
#include "unit/Collision/CollisionFixture.h"

namespace {

TEST(PointInEllipseTest, Table) {
    struct Case {
        int32_t l, t, r, b, x, y;
        bool inside;
    };
    // In the box 0 to 10 the centre is (5, 5) and both radii are 5. The point (9, 8) gives 16/25 +
    // 9/25 = 1, exactly on the edge, and counts as inside; (9, 9) gives 32/25 and is out. A side
    // of length 1 halves to 0 in whole numbers.
    for (Case c : {Case{0, 0, 10, 10, 5, 5, true}, Case{0, 0, 10, 10, 10, 5, true}, Case{0, 0, 10, 10, 0, 0, false},
                   Case{0, 0, 10, 10, 9, 8, true}, Case{0, 0, 10, 10, 9, 9, false},
                   Case{0, 0, 1, 10, 0, 5, false},   // a radius of 0 holds nothing
                   Case{0, 0, 10, 1, 5, 0, false}})
        EXPECT_EQ(PointInEllipse(c.l, c.t, c.r, c.b, c.x, c.y), c.inside) << c.x << "," << c.y << " in " << c.r;
}

TEST_F(CollisionTest, PointsAgainstBoxAndMask) {
    // The ring's pixels lie at 100 to 107 both ways and its hollow at 101 to 106, so (103, 103)
    // hits the box but not the mask.
    CInstance* ring = Place(Add(MakeSprite(8, 8, 0, 0, true, Ring)), 100, 100);
    struct Case {
        float x, y;
        bool precise, hit;
    };
    for (Case c : {Case{100, 100, true, true}, Case{103, 103, true, false}, Case{103, 103, false, true},
                   Case{107.9f, 100, false, true}, Case{108, 100, false, false},  // right + 1 misses
                   Case{99.99f, 100, false, false}, Case{107, 104, true, true}, Case{100, 107.4f, true, true},
                   Case{100, 107.5f, true, false}})  // 107.5 rounds to the even 108, below the ring
        EXPECT_EQ(ring->CollisionPoint(c.x, c.y, c.precise), c.hit) << c.x << "," << c.y << " " << c.precise;
    // A marked instance no longer collides, not even at a point inside its box.
    ring->i_marked = 1;
    EXPECT_FALSE(ring->CollisionPoint(100, 100, false));
}

TEST_F(CollisionTest, RectanglesEllipsesAndLinesAgainstAPreciseRing) {
    CInstance* ring = Place(Add(MakeSprite(8, 8, 0, 0, true, Ring)), 100, 100);
    struct Case {
        const char* shape;
        float x1, y1, x2, y2;
        bool precise, hit;
    };
    // Shapes that stay within 101 to 106 touch only the hollow, so they miss by mask and hit by
    // box. The third rectangle gives its y values in reverse order and still hits, because it
    // reaches the ring's column 107. The ellipse ending at 99.4 stops short of the box at 100.
    const Case cases[] = {
        {"rect", 102, 102, 105, 105, true, false},  {"rect", 102, 102, 105, 105, false, true},
        {"rect", 105, 105, 107, 102, true, true},   {"rect", 90, 90, 99, 99, false, false},
        {"ellipse", 101, 101, 106, 106, true, false}, {"ellipse", 96, 96, 104, 104, true, true},
        {"ellipse", 80, 80, 99.4f, 99.4f, false, false},
        // Two x coordinates rounding alike make the ellipse a rectangle.
        {"ellipse", 103.2f, 101, 102.8f, 106, true, false}, {"ellipse", 107.2f, 101, 106.8f, 106, true, true},
        {"line", 102, 103, 105, 104, true, false},  {"line", 90, 90, 110, 110, true, true},
        {"line", 102, 103, 102, 120, true, true},   {"line", 90, 120, 120, 119, false, false},
    };
    for (const Case& c : cases) {
        // The first letter picks the call, and whatever is not 'r' or 'e' is tested as a line.
        bool hit = c.shape[0] == 'r'   ? ring->CollisionRectangle(c.x1, c.y1, c.x2, c.y2, c.precise)
                   : c.shape[0] == 'e' ? ring->CollisionEllipse(c.x1, c.y1, c.x2, c.y2, c.precise)
                                       : ring->CollisionLine(c.x1, c.y1, c.x2, c.y2, c.precise);
        EXPECT_EQ(hit, c.hit) << c.shape << " " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(CollisionTest, ALineIsClippedToTheBoxColumns) {
    // The sprite has no masks, so even a precise test falls back on its box. The steep line below
    // rises 2 per column: it is at y 20 where x is 0 and at y 40 where x is 10, under the box all
    // the way, although its own bounding box overlaps the block.
    CInstance* block = Place(Add(MakeSprite(10, 10, 0, 0, false, nullptr)), 0, 0);
    EXPECT_TRUE(block->CollisionLine(-10, 5, 100, 5, true));
    EXPECT_FALSE(block->CollisionLine(-10, -5, 100, -1, false));
    // Clipped to x 0..10 the steep line lies below the box.
    EXPECT_FALSE(block->CollisionLine(-10, 0, 20, 60, false));
    // This one rises half a pixel per column and enters at x 0 with y 5, inside the box.
    EXPECT_TRUE(block->CollisionLine(-10, 0, 20, 15, false));
}

TEST_F(CollisionTest, AnInstanceWithoutAUsableShapeHasAOnePixelBox) {
    // There is no sprite at all here. A point misses even at (5, 3), while a rectangle around that
    // place hits. The rectangle starting at x 6 misses, so 5.7 is not rounded up.
    CInstance* none = Place(-1, 5.7f, 3.2f);
    EXPECT_FALSE(none->CollisionPoint(5, 3, false));
    EXPECT_TRUE(none->CollisionRectangle(0, 0, 10, 10, true));
    EXPECT_FALSE(none->CollisionRectangle(6, 0, 10, 10, false));
    CSprite* empty = MakeSprite(4, 4, 0, 0, false, nullptr);
    // The sprite is in the list and has a 4 × 4 box, but with no frames left a point inside that
    // box misses.
    empty->frameCount = 0;
    CInstance* frameless = Place(Add(empty), 0, 0);
    EXPECT_FALSE(frameless->CollisionPoint(1, 1, false));
}

TEST_F(CollisionTest, InstancesAgainstEachOther) {
    const int32_t ring = Add(MakeSprite(8, 8, 0, 0, true, Ring));
    const int32_t dot = Add(MakeSprite(2, 2, 0, 0, true, Full));
    const int32_t bar = Add(MakeSprite(8, 2, 0, 0, true, Full));
    const int32_t box = Add(MakeSprite(2, 2, 0, 0, false, nullptr));
    struct Case {
        const char* what;
        int32_t a;
        float ax, ay, axs, ays, aangle;
        int32_t b;
        float bx, by;
        bool precise, hit;
    };
    // At double width the ring covers x 100 to 115 and its right border 114 and 115, so 106 is
    // hollow. Mirrored about origin 0 it lies left of 100, with its far border at 92. Positive
    // angles turn towards smaller y: the flat bar covers only y 100 and 101, but at 90 degrees it
    // runs up to about 92 and meets the dot at 95. A sprite without masks counts as solid over its
    // box.
    const Case cases[] = {
        {"dot in the hollow", ring, 100, 100, 1, 1, 0, dot, 103, 103, true, false},
        {"dot in the hollow by box", ring, 100, 100, 1, 1, 0, dot, 103, 103, false, true},
        {"dot on the border", ring, 100, 100, 1, 1, 0, dot, 100, 103, true, true},
        {"dot outside the boxes", ring, 100, 100, 1, 1, 0, dot, 108, 103, false, false},
        {"hollow of a scaled ring", ring, 100, 100, 2, 1, 0, dot, 106, 103, true, false},
        {"border of a scaled ring", ring, 100, 100, 2, 1, 0, dot, 114, 103, true, true},
        {"border of a mirrored ring", ring, 100, 100, -1, 1, 0, dot, 92, 103, true, true},
        {"unrotated bar misses", bar, 100, 100, 1, 1, 0, dot, 100, 95, true, false},
        {"bar turned upwards", bar, 100, 100, 1, 1, 90, dot, 100, 95, true, true},
        {"bar turned a little", bar, 100, 100, 1, 1, 30, dot, 105, 96, true, true},
        {"beside a bar turned a little", bar, 100, 100, 1, 1, 30, dot, 101, 94, true, false},
        {"box sprite in the hollow", ring, 100, 100, 1, 1, 0, box, 103, 103, true, false},
        {"box sprite on the border", ring, 100, 100, 1, 1, 0, box, 106, 106, true, true},
    };
    for (const Case& c : cases) {
        // The pointer stays good when placing the second instance makes the list grow, because the
        // list owns each instance through a unique_ptr.
        CInstance* a = Place(c.a, c.ax, c.ay, c.axs, c.ays, c.aangle);
        CInstance* b = Place(c.b, c.bx, c.by);
        EXPECT_EQ(Collision_Instance(a, b, c.precise), c.hit) << c.what;
        // The answer must not depend on which of the two is asked, even when only one is scaled,
        // rotated or masked.
        EXPECT_EQ(Collision_Instance(b, a, c.precise), c.hit) << c.what << " (swapped)";
    }
    CInstance* a = Place(ring, 0, 0);
    // An instance never hits itself, although its box naturally overlaps its own.
    EXPECT_FALSE(Collision_Instance(a, a, false));
    CInstance* b = Place(ring, 1, 1);
    EXPECT_TRUE(Collision_Instance(a, b, false));
    b->i_marked = 1;
    EXPECT_FALSE(Collision_Instance(a, b, false));
}

TEST_F(CollisionTest, TheMaskSpriteGivesTheShape) {
    const int32_t ring = Add(MakeSprite(8, 8, 0, 0, true, Ring));
    const int32_t dot = Add(MakeSprite(2, 2, 0, 0, true, Full));
    CInstance* a = Place(dot, 100, 100);
    // The ring now stands in for the instance's own 2 × 2 dot, which covers only 100 and 101. The
    // hit at x 107 can come only from the ring's right column.
    a->SetMaskIndex(ring);
    EXPECT_FALSE(a->CollisionPoint(103, 103, true));
    EXPECT_TRUE(a->CollisionPoint(107, 103, true));
}

}  // namespace

namespace {

// Boxes read from a file may span the whole room range: the exact test looks only where the two
// frames lie, unscaled, scaled and rotated, and gives the answer the frames give.
TEST_F(CollisionTest, ExactTestsLookOnlyWhereTheFramesLie) {
    CSprite* ring = MakeSprite(8, 8, 0, 0, true, Ring);
    // The test hands the sprite over directly; being in the list is what gets it released in
    // TearDown.
    Add(ring);
    struct Case {
        int32_t bx;
        float scale, angle;
        bool hit;
    };
    // Unscaled rings at 100 and 104 cover 100 to 107 and 104 to 111 and overlap. At scale 2, the
    // one at 100 reaches 115 and so meets the one at 112. At 2000000 the frames are far apart, and
    // only the boxes overlap.
    for (Case c : {Case{104, 1, 0, true}, Case{2000000, 1, 0, false}, Case{112, 2, 0, true},
                   Case{2000000, 2, 0, false}, Case{104, 1, 45, true}, Case{2000000, 1, 45, false}}) {
        // The box is 4294967295 wide, more than an int32_t can hold, and walking through all of it
        // pixel by pixel would practically never end.
        SSpritePlacement a{0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 100, 100, c.scale, c.scale, c.angle};
        SSpritePlacement b{0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, c.bx, 100, c.scale, c.scale, c.angle};
        EXPECT_EQ(PreciseCollision(ring, a, ring, b), c.hit) << c.bx << " scale " << c.scale << " angle " << c.angle;
    }
}

}  // namespace
