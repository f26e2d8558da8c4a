// The point and rectangle tests of the game group: inclusive edges, the barycentric triangle test
// and the three answers of the rectangle tests.
#include "Files/Function/Function_Game.h"
#include "unit/Function/FunctionFixture.h"

namespace {

class GeometryBuiltins : public BuiltinTest {
protected:
    GeometryBuiltins() : BuiltinTest({GameFunctions_RegisterGeometry}) {}
};

struct Case {
    const char* name;
    std::vector<double> args;
    double expected;
};

TEST_F(GeometryBuiltins, PointsAndRectanglesInShapes) {
    const Case cases[] = {
        {"point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {10, 0, 0, 0, 10, 10}, 1},  // edges count
        {"point_in_rectangle", {10.5, 5, 0, 0, 10, 10}, 0},
        {"point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0},  // corners out of order
        {"point_in_triangle", {0.5, 0.5, 0, 0, 2, 0, 0, 2}, 1},
        {"point_in_triangle", {0, 0, 0, 0, 2, 0, 0, 2}, 1},  // the first corner: s = t = 0
        {"point_in_triangle", {1, 1, 0, 0, 2, 0, 0, 2}, 0},  // s + t = 1 on the opposite edge
        {"point_in_triangle", {3, 3, 0, 0, 2, 0, 0, 2}, 0},
        {"point_in_circle", {3, 4, 0, 0, 5}, 1},
        {"point_in_circle", {3, 4.1, 0, 0, 5}, 0},
        {"rectangle_in_rectangle", {2, 2, 4, 4, 0, 0, 10, 10}, 1},
        {"rectangle_in_rectangle", {8, 8, 12, 12, 0, 0, 10, 10}, 2},
        {"rectangle_in_rectangle", {-5, -5, 15, 15, 0, 0, 10, 10}, 0},  // encloses it, no corner inside
        {"rectangle_in_rectangle", {20, 20, 30, 30, 0, 0, 10, 10}, 0},
        {"rectangle_in_triangle", {0.1, 0.1, 0.5, 0.5, 0, 0, 4, 0, 0, 4}, 1},
        {"rectangle_in_triangle", {1, 1, 3, 3, 0, 0, 4, 0, 0, 4}, 2},
        {"rectangle_in_triangle", {5, 5, 6, 6, 0, 0, 4, 0, 0, 4}, 0},
        {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 2}, 1},
        {"rectangle_in_circle", {0, 0, 4, 4, 0, 0, 2}, 2},
        {"rectangle_in_circle", {-10, -10, 10, 10, 0, 0, 2}, 2},  // the circle inside the rectangle
        {"rectangle_in_circle", {3, 3, 4, 4, 0, 0, 2}, 0},  // nearest point (3, 3) lies 4.24 away
    };
    for (const Case& c : cases) {
        std::vector<ScriptValue> args;
        for (double value : c.args) args.push_back(Num(value));
        EXPECT_EQ(Call(c.name, args).real, c.expected) << c.name << " case " << (&c - cases);
    }
}

}  // namespace
