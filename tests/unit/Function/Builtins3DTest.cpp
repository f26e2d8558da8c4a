// The 3D built-ins: script matrices, the frustum test against the initial planes and against a
// real projection, the light index message, misuse reports, and models loaded and saved.
#include <cmath>

#include "Files/Function/Function_3D.h"
#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/Graphics_Model.h"
#include "Files/Variable/ScriptArray.h"
#include "unit/Function/FunctionFixture.h"
#include "unit/Graphics/Scene3DFixture.h"
#include "unit/IO/SaveAreaFixture.h"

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

// The built-ins on a screen of their own.
class Builtins3DOnScreen : public Scene3D, public OwnBuiltins {
protected:
    void SetUp() override {
        Scene3D::SetUp();
        Open({Init3DFunctions});
    }
    void TearDown() override {
        Close();
        Scene3D::TearDown();
    }
    static double Call(const char* name, std::initializer_list<double> numbers) { return CallReal(name, numbers); }
};

TEST_F(Builtins3DOnScreen, TheFrustumOfAPerspectiveProjection) {
    // The eye at the origin looking along z with a 90 degree field, square, from 1 to 100: the
    // side planes are x = ±z and y = ±z, the near one z = 1, the far one z = 100.
    Call("d3d_set_projection_ext", {0, 0, 0, 0, 0, 1, 0, 1, 0, 90, 1, 1, 100});
    EXPECT_EQ(Call("frustum_build", {}), 0);
    const double side = 10 / std::sqrt(2.0);  // (60, 0, 50) lies 10 / √2 outside x = z
    struct Case {
        double x, y, z, radius, inside;
    };
    const Case cases[] = {
        {0, 0, 50, 1, 1},
        {0, 0, 150, 1, 0},   {0, 0, 150, 49, 0},   {0, 0, 150, 51, 1},   // 50 beyond the far plane
        {0, 0, -5, 5, 0},    {0, 0, -5, 7, 1},                           // 6 before the near plane
        {60, 0, 50, side - 0.5, 0}, {60, 0, 50, side + 0.5, 1},
        {-60, 0, 50, side - 0.5, 0}, {-60, 0, 50, side + 0.5, 1},
        {0, 60, 50, side - 0.5, 0},  {0, -60, 50, side + 0.5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call("frustum_test_sphere", {c.x, c.y, c.z, c.radius}), c.inside)
            << c.x << ", " << c.y << ", " << c.z << " radius " << c.radius;
}

// Models loaded from and saved to the save area and the game folder.
class ModelBuiltins : public Builtins3D, public SaveArea {
protected:
    void SetUp() override {
        Builtins3D::SetUp();
        Open();
    }
    void TearDown() override {
        Close();
        Builtins3D::TearDown();
    }
    size_t CommandCount(double model) {
        const C3DModel* m = Model_Get(int32_t(model));
        return m ? m->Commands().size() : size_t(-1);
    }
};

TEST_F(ModelBuiltins, LoadLooksInTheSaveAreaThenTheGameFolder) {
    Write(Game() + "both.txt", "100\n1\n2 1 2 3\n");
    Write(Save() + "both.txt", "100\n2\n2 1 2 3\n2 4 5 6\n");
    Write(Game() + "game.txt", "100\n3\n2 1 2 3\n2 4 5 6\n1\n");
    Write(Game() + "other.txt", "101\n1\n2 1 2 3\n");
    struct Case {
        const char* file;
        double result;
        size_t commands;
        const char* console;
    };
    const Case cases[] = {
        {"both.txt", 1, 2, ""},
        {"game.txt", 1, 3, ""},
        {"other.txt", 1, 0, ""},  // found but no model: answers 1, stays empty
        {"missing.txt", 0, 0, "d3d_model_load - unable to find file missing.txt\n"},
    };
    for (const Case& c : cases) {
        const double model = RealOf("d3d_model_create", {});
        RealOf("d3d_model_vertex", {model, 7, 8, 9});
        double result = -2;
        const std::string console = Console([&] { result = Call("d3d_model_load", {Num(model), Str(c.file)}).real; });
        EXPECT_EQ(result, c.result) << c.file;
        EXPECT_EQ(console, c.console) << c.file;
        // A file that is found replaces what the model held; a missing one leaves it.
        EXPECT_EQ(CommandCount(model), c.result == 1 ? c.commands : 1u) << c.file;
        RealOf("d3d_model_destroy", {model});
    }
    EXPECT_EQ(Call("d3d_model_load", {Str("0"), Str("both.txt")}).real, -1);
}

TEST_F(ModelBuiltins, SaveWritesIntoTheSaveAreaMakingItsFolders) {
    const double model = RealOf("d3d_model_create", {});
    RealOf("d3d_model_cylinder", {model, 0, 0, 0, 10, 10, 20, 1, 2, 0.5, 23.5});
    EXPECT_EQ(Call("d3d_model_save", {Num(model), Str("models/one.txt")}).real, -1);
    // Closed as a flag (0.5 is true), steps rounded to even: 24.
    EXPECT_EQ(Read(Save() + "models/one.txt"),
              "100\n1\n11     0.0000     0.0000     0.0000    10.0000    10.0000    20.0000     1.0000     2.0000"
              "     1.0000    24.0000\n");
    const double copy = RealOf("d3d_model_create", {});
    EXPECT_EQ(Call("d3d_model_load", {Num(copy), Str("models/one.txt")}).real, 1);
    EXPECT_EQ(Model_Get(int32_t(copy))->SaveToText(), Model_Get(int32_t(model))->SaveToText());
    // A destroyed model's slot is the next one made.
    RealOf("d3d_model_destroy", {model});
    EXPECT_EQ(RealOf("d3d_model_create", {}), model);
    RealOf("d3d_model_destroy", {model});
    RealOf("d3d_model_destroy", {copy});
}

}  // namespace
