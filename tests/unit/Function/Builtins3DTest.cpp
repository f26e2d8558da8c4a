// The 3D built-ins that need no device: script matrices, the frustum test against the initial
// planes, the light index message, and misuse reports.
#include <cmath>

#include "Files/Function/Function_3D.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Graphics/Graphics_Matrix.h"
#include "unit/Function/FunctionFixture.h"

namespace {

class Builtins3D : public BuiltinTest {
protected:
    Builtins3D() : BuiltinTest({Init3DFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        Code_ShowErrors = false;
    }
    void TearDown() override {
        Code_ShowErrors = true;
        BuiltinTest::TearDown();
    }
    std::vector<double> Array(const ScriptValue& value) {
        std::vector<double> out;
        if (value.Kind() != VALUE_ARRAY || !value.arr || value.arr->rowCount < 1) return out;
        const ScriptArrayRow& row = value.arr->rows[0];
        for (int32_t i = 0; i < row.length; ++i) out.push_back(row.items[i].real);
        return out;
    }
};

TEST_F(Builtins3D, MatrixBuildRotatesAsTheTransformRotationDoes) {
    const std::vector<double> m = Array(Call("matrix_build", {Num(0), Num(0), Num(0), Num(0), Num(0), Num(90), Num(1),
                                                              Num(1), Num(1)}));
    ASSERT_EQ(m.size(), 16u);
    // A quarter turn about z takes x to y: e0 = 0, e1 = -1, e4 = 1, e5 = 0 in the engine's order.
    const double expected[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[size_t(i)], expected[i], 1e-6) << "element " << i;
    float rotation[16];
    Matrix_BuildRotationZ(rotation, 90);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[size_t(i)], rotation[i], 1e-6) << "element " << i;

    // Scale and translation land in their own elements.
    const std::vector<double> s = Array(Call("matrix_build", {Num(5), Num(6), Num(7), Num(0), Num(0), Num(0), Num(2),
                                                              Num(3), Num(4)}));
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(s[0], 2);
    EXPECT_EQ(s[5], 3);
    EXPECT_EQ(s[10], 4);
    EXPECT_EQ(s[12], 5);
    EXPECT_EQ(s[13], 6);
    EXPECT_EQ(s[14], 7);
}

TEST_F(Builtins3D, MatrixMultiplyAppliesTheFirstMatrixFirst) {
    // Scale by 2, then move by (10, 0, 0): the move stays 10 (scaling after it would make 20).
    auto array = [&](std::initializer_list<double> numbers) {
        std::vector<ScriptValue> args;
        for (double n : numbers) args.push_back(Num(n));
        return Call("matrix_build", args);
    };
    ScriptValue scale{}, move{};
    ScriptValue_Copy(scale, array({0, 0, 0, 0, 0, 0, 2, 2, 2}));
    ScriptValue_Copy(move, array({10, 0, 0, 0, 0, 0, 1, 1, 1}));
    const std::vector<double> m = Array(Call("matrix_multiply", {scale, move}));
    ASSERT_EQ(m.size(), 16u);
    EXPECT_EQ(m[0], 2);
    EXPECT_EQ(m[12], 10);
}

TEST_F(Builtins3D, TheFrustumTestsSpheresAgainstTheInitialPlanes) {
    // Before any build every plane is (-99999, -99999, -99999, 0): the origin with no radius is
    // on all of them, a point at 1 is far outside, a huge radius reaches it.
    EXPECT_EQ(RealOf("frustum_test_sphere", {0, 0, 0, 0}), 1);
    EXPECT_EQ(RealOf("frustum_test_sphere", {1, 1, 1, 0}), 0);
    EXPECT_EQ(RealOf("frustum_test_sphere", {1, 1, 1, 299997}), 1);
}

TEST_F(Builtins3D, MisuseIsReportedWithItsMessage) {
    struct Case {
        const char* name;
        std::vector<ScriptValue> args;
        const char* message;
        double result;
    };
    const Case cases[] = {
        {"matrix_get", {Num(3)}, "Illegal matrix type", 0},
        {"matrix_get", {Num(-1)}, "Illegal matrix type", 0},
        {"matrix_get", {Str("0")}, "Illegal argument type", 0},
        {"matrix_set", {Num(0), Num(1)}, "Illegal argument type", 0},
        {"matrix_build", {Num(0)}, "Illegal argument count or type", 0},
        {"d3d_transform_vertex", {Num(1), Str("2"), Num(3)}, "Illegal argument type", 0},
        {"d3d_light_define_point", {Num(8), Num(0), Num(0), Num(0), Num(10), Num(0)},
         "Light index out of range - must be between 0 and 7 (inclusive)", -1},
        {"d3d_light_enable", {Num(-1), Num(1)}, "Light index out of range", -1},
        {"draw_enable_alphablend", {Str("yes")}, "Illegal argument type: true/false expected", 0},
    };
    for (const Case& c : cases) {
        Code_ErrorsOff = false;  // a fatal report silences the ones after it
        double result = 0;
        std::string console = Console([&] { result = Call(c.name, c.args).real; });
        EXPECT_NE(console.find(c.message), std::string::npos) << c.name << ": " << console;
        EXPECT_EQ(result, c.result) << c.name;
    }
    EXPECT_EQ(RealOf("d3d_light_enable", {0, 1}), -1);
}

}  // namespace
