// The graphics group's drawing state, colour and shape built-ins: conversions and results, and
// a scene drawn through them compared with its golden image.
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "unit/Function/FunctionFixture.h"
#include "unit/Graphics/GraphicsEngineFixture.h"

namespace {

// Calls the built-ins by their script names and checks what comes back, first as numbers, then as
// pixels. The colour tests need only the registered functions, so their fixture does no more than
// register them. The shape test also needs the engine running, so its fixture joins the engine
// set-up to its own registration. Colour, alpha, precision and blend mode carry over from call to
// call, so the order of the draw calls is part of what is tested.
class GraphicsColourBuiltins : public BuiltinTest {
protected:
    GraphicsColourBuiltins() : BuiltinTest({InitGraphicFunctions}) {}
};

TEST_F(GraphicsColourBuiltins, ColoursAreMadeAndTakenApartWithoutClamping) {
    struct Case {
        const char* name;
        std::initializer_list<double> args;
        double result;
    };
    // Red is the low byte, green the next, blue the third, so an unclamped red of 256 lands in
    // green's bits. Merging rounds each channel: 0x0000FF to 0xFF0000 at 0.25 gives red 191.25,
    // 0xBF, and blue 63.75, 0x40.
    const Case cases[] = {
        {"make_colour_rgb", {255, 0, 0}, 255},
        {"make_color_rgb", {0, 0, 255}, 16711680},
        {"make_colour", {256, 0, 0}, 256},
        {"make_color", {1.9, 0, 0}, 1},
        {"make_colour_rgb", {0, 0, 65536}, 0},           // wraps in 32 bits
        {"make_colour_rgb", {0, 0, 128}, 8388608},
        {"make_colour_rgb", {0, 0, 32768}, -2147483648.0},  // read back as signed
        {"colour_get_green", {65280}, 255},
        {"color_get_red", {16777215.4}, 255},
        {"colour_get_blue", {0x123456}, 0x12},
        {"colour_get_red", {-1}, -1},  // the remainder keeps the sign
        {"colour_get_value", {0xFFFFFF}, 255},
        {"color_get_saturation", {0x0000FF}, 255},
        {"colour_get_hue", {0x00FF00}, 85},
        {"make_colour_hsv", {0, 0, 255}, 0xFFFFFF},
        {"make_color_hsv", {256 + 0, 255, 255}, 0x0000FF},  // each cut to its low 8 bits
        {"merge_colour", {0x000000, 0xFFFFFF, 0.5}, 0x808080},
        {"merge_color", {0x0000FF, 0xFF0000, 0.25}, 0x4000BF},
    };
    for (const Case& c : cases) EXPECT_EQ(RealOf(c.name, c.args), c.result) << c.name;
}

TEST_F(GraphicsColourBuiltins, DrawStateIsStoredAsTheEngineKeepsIt) {
    // Alpha is kept as a byte: 0.5 * 255 = 127.5 is cut to 127, so about 0.498 is read back.
    RealOf("draw_set_alpha", {0.5});
    EXPECT_FLOAT_EQ(float(RealOf("draw_get_alpha", {})), 127.0f / 255.0f);
    RealOf("draw_set_colour", {0x123456});
    EXPECT_EQ(RealOf("draw_get_color", {}), 0x123456);
    RealOf("draw_set_color", {4294967295.0});  // large colours wrap
    EXPECT_EQ(RealOf("draw_get_colour", {}), 0xFFFFFF);
    RealOf("draw_set_alpha_test_ref_value", {128.5});
    EXPECT_EQ(RealOf("draw_get_alpha_test_ref_value", {}), 128);
    // Puts back values that leave later drawing opaque; the colour stays as last set.
    RealOf("draw_set_alpha_test_ref_value", {0});
    RealOf("draw_set_alpha", {1});
}

class GraphicsShapeBuiltins : public GraphicsEngineTest, public OwnBuiltins {
protected:
    void SetUp() override {
        GraphicsEngineTest::SetUp();
        // The engine is up before the built-ins open, and TearDown goes in reverse.
        Open({InitGraphicFunctions});
    }
    void TearDown() override {
        Close();
        GraphicsEngineTest::TearDown();
    }
    static void Call(const char* name, std::initializer_list<double> numbers) { CallReal(name, numbers); }
};

TEST_F(GraphicsShapeBuiltins, ShapesDrawnThroughTheBuiltins) {
    Call("draw_clear", {0x402010});
    Call("draw_set_colour", {0x00FFFF});
    Call("draw_rectangle", {4, 4, 30, 24, 0.5});  // a flag at 0.5 is an outline
    Call("draw_roundrect", {36, 4, 76, 24, 0});
    Call("draw_roundrect_colour_ext", {82, 4, 122, 24, 4, 4, 0x0000FF, 0xFF0000, 0});
    Call("draw_set_alpha", {0.5});
    Call("draw_circle", {140, 14, 10, 0});
    Call("draw_set_alpha", {1});
    // Set after the first circle, which keeps the earlier precision.
    Call("draw_set_circle_precision", {8.4});
    Call("draw_circle_colour", {14, 44, 10, 0xFFFFFF, 0x00FF00, 0});
    Call("draw_ellipse_color", {30, 34, 70, 54, 0xFF00FF, 0x00FFFF, 1});
    Call("draw_triangle_colour", {80, 54, 100, 34, 120, 54, 0x0000FF, 0x00FF00, 0xFF0000, 0});
    Call("draw_set_color", {0xFFFFFF});
    Call("draw_line_width_colour", {4, 64, 150, 70, 3, 0x0000FF, 0x00FF00});
    Call("draw_arrow", {4, 80, 60, 80, 10});
    Call("draw_button", {70, 74, 100, 94, 1});
    Call("draw_healthbar", {106, 76, 156, 84, 50, 0x000000, 0x0000FF, 0x00FF00, 0, 1, 1});
    Call("draw_rectangle_colour", {4, 98, 40, 116, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0});
    Call("draw_primitive_begin", {5});  // a triangle strip
    Call("draw_vertex_colour", {50, 116, 0x0000FF, 1});
    Call("draw_vertex_colour", {50, 98, 0x00FF00, 1});
    Call("draw_vertex_colour", {80, 116, 0xFF0000, 1});
    // Has no colour or alpha arguments, so it takes the current white and alpha 1.
    Call("draw_vertex", {80, 98});
    Call("draw_primitive_end", {});
    Call("draw_point_colour", {90, 106, 0xFFFFFF});
    // Over the clear colour, red 0x10 + 0xFF saturates at 0xFF while green 0x20 and blue 0x40
    // stay.
    Call("draw_set_blend_mode", {1});  // additive
    Call("draw_set_colour", {0x0000FF});
    Call("draw_ellipse", {100, 94, 150, 118, 0});
    Call("draw_set_blend_mode", {0});
    // One image covers every call above, so changing any visible shape needs a new golden image.
    ExpectGolden("builtin_shapes");
}

}  // namespace
