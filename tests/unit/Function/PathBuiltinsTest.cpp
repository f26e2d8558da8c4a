// The path built-ins: rounding of indices, -1 for no path, silent setters, and the messages of
// copies, appends and deletions.
#include "Files/Function/Function_Resource.h"
#include "Files/Path/Path_Main.h"
#include "unit/Function/FunctionFixture.h"

namespace {

// Each test gets the path functions registered and starts from an empty path table. The tests lean
// on that: they expect the name __newpath0 for their first path and take ids such as 5, 7 and 9 to
// name no path.
class PathBuiltins : public BuiltinTest {
protected:
    PathBuiltins() : BuiltinTest({InitPathFunctions}) {}
    void TearDown() override {
        // Paths live outside the fixture, so one left behind would still be there in the next test
        // and shift the ids and names it expects.
        Path_DeleteAll();
        BuiltinTest::TearDown();
    }
    // A new open straight path through the points; its index.
    int32_t MakePath(std::initializer_list<std::pair<double, double>> points) {
        int32_t index = int32_t(RealOf("path_add", {}));
        // A closed value of 0.4 counts as false, while 0.5 counts as true, as the setter test
        // shows, so this path stays open.
        RealOf("path_set_closed", {double(index), 0.4});
        for (auto [x, y] : points) RealOf("path_add_point", {double(index), x, y, 100});
        return index;
    }
    // Runs the calls in order under a single console capture and gives back what they printed
    // together. Results are dropped, and arguments can only be numbers.
    std::string Errors(std::initializer_list<std::pair<const char*, std::initializer_list<double>>> calls) {
        return Console([&] {
            for (const auto& [name, numbers] : calls) RealOf(name, numbers);
        });
    }
};

TEST_F(PathBuiltins, QueriesRoundTheIndexAndGiveMinusOneForNoPath) {
    int32_t p = MakePath({{0, 0}, {30, 40}});
    // p + 0.4 rounds back to p, whereas p + 1.0 is the next id, which is free because only one
    // path was made.
    EXPECT_EQ(RealOf("path_exists", {p + 0.4}), 1);
    EXPECT_EQ(RealOf("path_exists", {p + 1.0}), 0);
    EXPECT_EQ(Text("path_get_name", {Num(p)}), "__newpath0");
    EXPECT_EQ(Text("path_name", {Num(9)}), "<undefined>");
    // The single segment runs from (0, 0) to (30, 40), so its length is the root of 900 + 1600,
    // which is 50.
    EXPECT_EQ(RealOf("path_get_length", {double(p)}), 50);
    EXPECT_EQ(RealOf("path_get_closed", {double(p)}), 0);
    EXPECT_EQ(RealOf("path_get_number", {double(p)}), 2);
    EXPECT_EQ(RealOf("path_get_point_x", {double(p), 1}), 30);
    // On an existing path a point number out of range gives speed 1, not the -1 that stands for a
    // missing path.
    EXPECT_EQ(RealOf("path_get_point_speed", {double(p), 5}), 1);  // outside the points
    // Position 0.5 is halfway along the path, so y is half of 40. The comparison allows for float
    // rounding.
    EXPECT_FLOAT_EQ(RealOf("path_get_y", {double(p), 0.5}), 20);
    EXPECT_EQ(RealOf("path_get_speed", {double(p), 0.5}), 100);
    // These take the path alone; the second loop holds queries that also need a point number or a
    // position, hence the extra argument there.
    for (const char* name : {"path_get_length", "path_get_kind", "path_get_closed", "path_get_precision",
                             "path_get_number"})
        EXPECT_EQ(RealOf(name, {7}), -1) << name;
    for (const char* name : {"path_get_point_x", "path_get_x", "path_get_speed"})
        EXPECT_EQ(RealOf(name, {7, 0}), -1) << name;
}

TEST_F(PathBuiltins, SettersClampAndDoNothingForNoPath) {
    int32_t p = MakePath({{0, 0}, {10, 0}});
    RealOf("path_set_kind", {double(p), 2});
    EXPECT_EQ(RealOf("path_get_kind", {double(p)}), 0);
    // Kind is first raised to 1 so that the following -1 is seen to overwrite it with 0 and not
    // merely to be ignored.
    RealOf("path_set_kind", {double(p), 1});
    RealOf("path_set_kind", {double(p), -1});
    EXPECT_EQ(RealOf("path_get_kind", {double(p)}), 0);
    RealOf("path_set_precision", {double(p), 12});
    EXPECT_EQ(RealOf("path_get_precision", {double(p)}), 8);
    // Closing adds the way back to the first point: 10 out and 10 back make 20.
    RealOf("path_set_closed", {double(p), 0.5});
    EXPECT_EQ(RealOf("path_get_length", {double(p)}), 20);
    EXPECT_EQ(Errors({{"path_set_kind", {9, 1}}, {"path_add_point", {9, 1, 1, 1}}, {"path_shift", {9, 1, 1}}}), "");
    // The points go from (0,0) (10,0) to (0,0) (5,5) (10,0) by the insertion, to (0,5) (5,5)
    // (10,0) by the change, to (0,5) (5,5) by the deletion, and to (10,5) (15,5) by the shift.
    RealOf("path_insert_point", {double(p), 1, 5, 5, 100});
    RealOf("path_change_point", {double(p), 0, 0, 5, 100});
    RealOf("path_delete_point", {double(p), 2});
    RealOf("path_shift", {double(p), 10, 0});
    EXPECT_EQ(RealOf("path_get_point_x", {double(p), 0}), 10);
    EXPECT_EQ(RealOf("path_get_number", {double(p)}), 2);
    RealOf("path_clear_points", {double(p)});
    // The answer 0 and not -1 shows that the path itself outlives the clearing of its points.
    EXPECT_EQ(RealOf("path_get_number", {double(p)}), 0);
}

TEST_F(PathBuiltins, CopiesAppendsAndDeletionsReportWhatIsMissing) {
    int32_t p = MakePath({{0, 0}, {10, 0}});
    // One call prints both messages, and the path keeps its two points.
    std::string printed = Errors({{"path_assign", {double(p), double(p)}}});
    EXPECT_NE(printed.find("ERROR: Can not assign a path to itself!"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Error assigning a path."), std::string::npos) << printed;
    EXPECT_EQ(RealOf("path_get_number", {double(p)}), 2);
    // Appending a path to itself adds the points it had before the call once: 2 + 2 = 4.
    RealOf("path_append", {double(p), double(p)});
    EXPECT_EQ(RealOf("path_get_number", {double(p)}), 4);
    // Target and source have their own messages: here 5 is the missing target, in the next call
    // the missing source.
    EXPECT_NE(Errors({{"path_append", {5, double(p)}}}).find("Appending to non-existing path."), std::string::npos);
    EXPECT_NE(Errors({{"path_append", {double(p), 5}}}).find("Appending a non-existing path."), std::string::npos);
    EXPECT_NE(Errors({{"path_duplicate", {5}}}).find("Trying to duplicate non-existing path."), std::string::npos);
    int32_t copy = int32_t(RealOf("path_duplicate", {double(p)}));
    EXPECT_EQ(copy, p + 1);
    EXPECT_EQ(RealOf("path_get_number", {double(copy)}), 4);
    EXPECT_EQ(RealOf("path_delete", {double(p)}), 1);
    EXPECT_NE(Errors({{"path_delete", {double(p)}}}).find("Trying to delete non-existing path."), std::string::npos);
    // A deleted slot can be assigned to again.
    RealOf("path_assign", {double(p), double(copy)});
    // The four points come from the copy; -1 here would mean that the slot had stayed empty.
    EXPECT_EQ(RealOf("path_get_number", {double(p)}), 4);
}

}  // namespace
