/*
 * Checks the ds_ built-ins, which keep stacks, queues, lists, maps, priority queues and grids in
 * one table per kind and name them to game code by a slot number, the handle. Tests call a
 * built-in by name, then look at its result, at the console text or straight into the tables.
 * Entries of lists and maps can carry a mark saying that their number is the handle of another
 * container, which is then destroyed along with its holder. Tables, comparison precision and error
 * flags are global, so the fixture resets them, and the literal handles in the tests rely on
 * starting with empty tables.
 */
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_DS.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Queue.h"
#include "Files/Support/DS_Value.h"
#include "Files/Support/Support_CRC32.h"
#include "FunctionFixture.h"

namespace {

constexpr const char* kMissing = "Data structure with index does not exist.";

class DsBuiltins : public BuiltinTest {
protected:
    DsBuiltins() : BuiltinTest({InitDSFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        CRC32_Init();
        Code_ShowErrors = false;
    }
    void TearDown() override {
        // Frees what a test left behind, including containers that hold themselves, so that the
        // next test gets handle 0 again for its first container.
        DS_FreeAll();
        // ds_set_precision changes a global, and a coarse value left behind would make later
        // searches match the wrong entries.
        DS_SetPrecision(1e-08);
        Code_ShowErrors = true;
        BuiltinTest::TearDown();
    }
    // What the call wrote on the console (its error reports).
    std::string Errors(const char* name, std::initializer_list<ScriptValue> args) {
        // The result of the call is dropped. A test that needs the result as well as the message
        // calls Console itself, with an expectation inside the lambda.
        return Console([&] { Call(name, args); });
    }
    // This looks for the message anywhere in the output, so other text around it does not matter.
    // Where silence is the point, tests compare the whole console text with "" instead.
    static bool Reported(const std::string& console, const char* message) {
        return console.find(message) != std::string::npos;
    }
    // Kind 1 is a map and kind 2 a list.
    double Exists(double handle, double kind) { return RealOf("ds_exists", {handle, kind}); }
};

// An argument count of -1 marks a built-in that takes a varying number of values, such as
// ds_list_add. Adding an entry in the middle would shift the index of those after it.
TEST_F(DsBuiltins, TheGroupRegistersInItsFixedOrder) {
    // Compiled code calls built-ins by their index: the order and argument counts are fixed.
    const std::vector<std::pair<const char*, int32_t>> expected = {
        {"ds_set_precision", 1}, {"ds_exists", 2},
        {"ds_stack_create", 0}, {"ds_stack_destroy", 1}, {"ds_stack_clear", 1}, {"ds_stack_copy", 2},
        {"ds_stack_size", 1}, {"ds_stack_empty", 1}, {"ds_stack_push", -1}, {"ds_stack_pop", 1}, {"ds_stack_top", 1}, {"ds_stack_write", 1}, {"ds_stack_read", 2},
        {"ds_queue_create", 0}, {"ds_queue_destroy", 1}, {"ds_queue_clear", 1}, {"ds_queue_copy", 2},
        {"ds_queue_size", 1}, {"ds_queue_empty", 1}, {"ds_queue_enqueue", -1}, {"ds_queue_dequeue", 1},
        {"ds_queue_head", 1}, {"ds_queue_tail", 1}, {"ds_queue_write", 1}, {"ds_queue_read", 2},
        {"ds_list_create", 0}, {"ds_list_destroy", 1}, {"ds_list_clear", 1}, {"ds_list_copy", 2},
        {"ds_list_size", 1}, {"ds_list_empty", 1}, {"ds_list_add", -1}, {"ds_list_insert", 3},
        {"ds_list_replace", 3}, {"ds_list_delete", 2}, {"ds_list_find_index", 2}, {"ds_list_find_value", 2},
        {"ds_list_mark_as_list", 2}, {"ds_list_mark_as_map", 2}, {"ds_list_sort", 2}, {"ds_list_shuffle", 1}, {"ds_list_write", 1}, {"ds_list_read", 2},
        {"ds_list_set", 3}, {"ds_list_set_post", 3}, {"ds_list_set_pre", 3},
        {"ds_map_create", 0}, {"ds_map_destroy", 1}, {"ds_map_clear", 1}, {"ds_map_copy", 2}, {"ds_map_size", 1},
        {"ds_map_empty", 1}, {"ds_map_add", 3}, {"ds_map_set", 3}, {"ds_map_set_pre", 3}, {"ds_map_set_post", 3},
        {"ds_map_add_list", 3}, {"ds_map_add_map", 3}, {"ds_map_replace", 3}, {"ds_map_replace_list", 3},
        {"ds_map_replace_map", 3}, {"ds_map_delete", 2}, {"ds_map_exists", 2}, {"ds_map_find_value", 2},
        {"ds_map_find_previous", 2}, {"ds_map_find_next", 2}, {"ds_map_find_first", 1}, {"ds_map_find_last", 1}, {"ds_map_write", 1}, {"ds_map_read", 2},
        {"ds_map_secure_save", 2}, {"ds_map_secure_load", 1},
        {"ds_priority_create", 0}, {"ds_priority_destroy", 1}, {"ds_priority_clear", 1}, {"ds_priority_copy", 2},
        {"ds_priority_size", 1}, {"ds_priority_empty", 1}, {"ds_priority_add", 3},
        {"ds_priority_change_priority", 3}, {"ds_priority_find_priority", 2}, {"ds_priority_delete_value", 2},
        {"ds_priority_delete_min", 1}, {"ds_priority_find_min", 1}, {"ds_priority_delete_max", 1},
        {"ds_priority_find_max", 1}, {"ds_priority_write", 1}, {"ds_priority_read", 2},
        {"ds_grid_create", 2}, {"ds_grid_destroy", 1}, {"ds_grid_copy", 2}, {"ds_grid_resize", 3},
        {"ds_grid_width", 1}, {"ds_grid_height", 1}, {"ds_grid_clear", 2}, {"ds_grid_set", 4},
        {"ds_grid_set_pre", 4}, {"ds_grid_set_post", 4}, {"ds_grid_add", 4}, {"ds_grid_multiply", 4},
        {"ds_grid_set_region", 6}, {"ds_grid_add_region", 6}, {"ds_grid_multiply_region", 6},
        {"ds_grid_set_disk", 5}, {"ds_grid_add_disk", 5}, {"ds_grid_multiply_disk", 5},
        {"ds_grid_set_grid_region", 8}, {"ds_grid_add_grid_region", 8}, {"ds_grid_multiply_grid_region", 8},
        {"ds_grid_get", 3}, {"ds_grid_get_sum", 5}, {"ds_grid_get_max", 5}, {"ds_grid_get_min", 5},
        {"ds_grid_get_mean", 5}, {"ds_grid_get_disk_sum", 4}, {"ds_grid_get_disk_max", 4},
        {"ds_grid_get_disk_min", 4}, {"ds_grid_get_disk_mean", 4}, {"ds_grid_value_exists", 6},
        {"ds_grid_value_x", 6}, {"ds_grid_value_y", 6}, {"ds_grid_value_disk_exists", 5},
        {"ds_grid_value_disk_x", 5}, {"ds_grid_value_disk_y", 5}, {"ds_grid_shuffle", 1},
        {"ds_grid_write", 1}, {"ds_grid_read", 2}, {"ds_grid_sort", 3},
    };
    // This guards the expected table itself against a row lost or added in an edit.
    EXPECT_EQ(expected.size(), 128u);
    // The check must stop the test on failure, because the loop below reads entries up to the
    // expected size and would run past a shorter table.
    ASSERT_EQ(BuiltinFunctions.count, int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_STREQ(BuiltinFunctions.entries[i].name, expected[i].first) << i;
        EXPECT_EQ(BuiltinFunctions.entries[i].argCount, expected[i].second) << expected[i].first;
    }
}

TEST_F(DsBuiltins, HandlesAreReusedAndTheTablesGrowBySixteen) {
    EXPECT_EQ(RealOf("ds_list_create", {}), 0);
    EXPECT_EQ(DsLists.capacity, 16);
    EXPECT_EQ(RealOf("ds_list_create", {}), 1);
    EXPECT_EQ(RealOf("ds_list_create", {}), 2);
    RealOf("ds_list_destroy", {1});
    EXPECT_EQ(Exists(1, 2), 0);
    // The freed slot 1 is filled before the table is extended, so this is not 3. A number kept by
    // a script after a destroy can therefore come to name another container.
    EXPECT_EQ(RealOf("ds_list_create", {}), 1);
    // Lists 0 to 2 exist already and this makes 3 to 16. The seventeenth list does not fit in 16
    // slots, so the capacity goes up to 32.
    for (int i = 3; i < 17; ++i) EXPECT_EQ(RealOf("ds_list_create", {}), i);
    EXPECT_EQ(DsLists.capacity, 32);
    EXPECT_EQ(RealOf("ds_map_create", {}), 0);  // each kind has its own table
    EXPECT_EQ(RealOf("ds_stack_create", {}), 0);
    EXPECT_EQ(RealOf("ds_queue_create", {}), 0);
    EXPECT_EQ(RealOf("ds_priority_create", {}), 0);
    EXPECT_EQ(RealOf("ds_grid_create", {2, 2}), 0);
    for (int kind = 1; kind <= 7; ++kind) {
        // Handle 0 is in use for the six real kinds, and 7 is not a kind at all.
        bool made = kind != 7;
        EXPECT_EQ(Exists(0, kind), made ? 1 : 0) << kind;
    }
    EXPECT_EQ(Exists(-1, 2), 0);
    // Slot 17 lies within the capacity of 32 but holds no list, so being inside the table is not
    // enough to exist.
    EXPECT_EQ(Exists(17, 2), 0);
}

TEST_F(DsBuiltins, HandlesRoundTiesToEvenOrTruncateWhereSaid) {
    for (int i = 0; i < 3; ++i) RealOf("ds_stack_create", {});
    // Different contents in stacks 1 and 2 make the value that comes back tell which stack a
    // fractional handle chose.
    RealOf("ds_stack_push", {2, 20});
    RealOf("ds_stack_push", {1, 10});
    EXPECT_EQ(RealOf("ds_stack_top", {1.5}), 20);  // 1.5 names stack 2
    // Stack 0 is empty at this point. Rounding the half upwards would reach stack 1 and answer 1.
    EXPECT_EQ(RealOf("ds_stack_size", {0.5}), 0);  // 0.5 names stack 0
    RealOf("ds_stack_push", {0.6, 5});             // truncated: stack 0
    EXPECT_EQ(RealOf("ds_stack_size", {0}), 1);
    // The same 0.6 went to stack 0 when pushing and goes to stack 1 when popping, so a fractional
    // handle can put a value in one stack and take it from another.
    EXPECT_EQ(RealOf("ds_stack_pop", {0.6}), 10);  // rounded: stack 1
    RealOf("ds_list_create", {});
    RealOf("ds_list_create", {});
    // The 7 goes into list 0 while list 1 stays empty, so a handle of 0.9 finds it when truncated
    // and misses it when rounded.
    RealOf("ds_list_add", {0, 7});
    EXPECT_EQ(RealOf("ds_list_find_index", {0.9, 7}), 0);  // truncated: list 0
    EXPECT_EQ(RealOf("ds_list_find_value", {0.9, 0}), 0);  // rounded: list 1, empty
    EXPECT_TRUE(Reported(Errors("ds_stack_size", {Str("0")}), kMissing));  // a text names nothing
}

TEST_F(DsBuiltins, InvalidHandlesAreReportedAndChangeNothing) {
    // No container exists yet, so even handle 0 is missing. The rows with a handle alone show that
    // ds_list_add and ds_stack_push check it even when there is nothing to add, and 1e10 is a
    // handle beyond the range of a 32-bit integer.
    struct Case {
        const char* name;
        std::initializer_list<double> args;
    } cases[] = {
        {"ds_stack_destroy", {0}}, {"ds_stack_pop", {3}},           {"ds_queue_dequeue", {0}},
        {"ds_list_size", {-1}},    {"ds_list_add", {0, 1}},         {"ds_list_add", {0}},
        {"ds_map_destroy", {0}},   {"ds_map_add", {0, 1, 2}},       {"ds_priority_add", {0, 1, 2}},
        {"ds_stack_push", {0}},    {"ds_map_copy", {0, 0}},         {"ds_priority_find_min", {1e10}},
    };
    for (const Case& c : cases) {
        std::string console = Console([&] { EXPECT_EQ(RealOf(c.name, c.args), 0) << c.name; });
        EXPECT_TRUE(Reported(console, kMissing)) << c.name;
    }
    RealOf("ds_queue_create", {});
    // Queue 5 does not exist, yet nothing is reported: with no values to add, the handle is not
    // looked at. Stacks and lists behave differently, as the table above shows.
    EXPECT_EQ(Errors("ds_queue_enqueue", {Num(5)}), "");  // the handle alone: nothing at all
    // Asking whether a missing container exists is a normal question, not an error.
    EXPECT_EQ(Errors("ds_exists", {Num(5), Num(1)}), "");
    EXPECT_EQ(RealOf("ds_queue_size", {0}), 0);
}

TEST_F(DsBuiltins, PrecisionTakesTheMagnitudeOfANumber) {
    RealOf("ds_list_create", {});
    RealOf("ds_list_add", {0, 1});
    // 1 and 1.4 differ by 0.4, far more than the starting precision of 1e-08. With the 0.5 set
    // next they count as equal, and the search answers position 0.
    EXPECT_EQ(RealOf("ds_list_find_index", {0, 1.4}), -1);
    RealOf("ds_set_precision", {-0.5});
    EXPECT_EQ(DS_Precision, 0.5);
    EXPECT_EQ(RealOf("ds_list_find_index", {0, 1.4}), 0);
    // A text is ignored and leaves the precision as it was.
    Call("ds_set_precision", {Str("0.1")});
    EXPECT_EQ(DS_Precision, 0.5);
}

TEST_F(DsBuiltins, StackQueueAndPriorityResults) {
    RealOf("ds_stack_create", {});
    // Values are pushed from left to right, so the last argument ends up on top.
    RealOf("ds_stack_push", {0, 1, 2, 3});
    EXPECT_EQ(RealOf("ds_stack_pop", {0}), 3);
    EXPECT_EQ(RealOf("ds_stack_empty", {0}), 0);
    RealOf("ds_stack_clear", {0});
    // Popping an empty stack gives 0, which a script cannot tell from a stored 0 without asking
    // for the size first.
    EXPECT_EQ(RealOf("ds_stack_pop", {0}), 0);
    EXPECT_EQ(RealOf("ds_stack_empty", {0}), 1);

    RealOf("ds_queue_create", {});
    Call("ds_queue_enqueue", {Num(0), Str("first"), Num(2)});
    EXPECT_EQ(Text("ds_queue_head", {Num(0)}), "first");
    EXPECT_EQ(RealOf("ds_queue_tail", {0}), 2);
    EXPECT_EQ(Text("ds_queue_dequeue", {Num(0)}), "first");
    RealOf("ds_queue_create", {});
    // The first handle is the destination and the second the source. One value is copied because
    // "first" has already left the queue.
    RealOf("ds_queue_copy", {1, 0});
    EXPECT_EQ(RealOf("ds_queue_size", {1}), 1);

    RealOf("ds_priority_create", {});
    // The value comes before its priority. "b" and "c" share priority 1, and the two deletions
    // below show that the one added first leaves first.
    Call("ds_priority_add", {Num(0), Str("a"), Num(2)});
    Call("ds_priority_add", {Num(0), Str("b"), Num(1)});
    Call("ds_priority_add", {Num(0), Str("c"), Num(1)});
    EXPECT_EQ(Text("ds_priority_find_max", {Num(0)}), "a");
    EXPECT_EQ(Text("ds_priority_delete_min", {Num(0)}), "b");
    EXPECT_EQ(Text("ds_priority_delete_min", {Num(0)}), "c");
    EXPECT_EQ(Real("ds_priority_find_priority", {Num(0), Str("a")}), 2);
    // An unknown value answers 0, the same as a value whose priority is 0.
    EXPECT_EQ(Real("ds_priority_find_priority", {Num(0), Str("zzz")}), 0);
    EXPECT_EQ(Text("ds_priority_delete_max", {Num(0)}), "a");
    EXPECT_EQ(RealOf("ds_priority_delete_max", {0}), 0);
}

TEST_F(DsBuiltins, ListAndMapResultsCarryNoMarks) {
    RealOf("ds_list_create", {});
    RealOf("ds_map_create", {});
    RealOf("ds_list_add", {0, 0, 9});
    EXPECT_EQ(RealOf("ds_list_mark_as_map", {0, 0}), 0);
    // The mark is a flag bit in the stored kind, so the test reads the table directly; a value
    // fetched through the built-in has the bit removed, as the next line shows.
    EXPECT_EQ(DsLists.Get(0)->Get(0)->kind, VALUE_REAL | VALUE_FLAG_MAP);
    EXPECT_EQ(Call("ds_list_find_value", {Num(0), Num(0)}).kind, VALUE_REAL);
    EXPECT_EQ(RealOf("ds_list_mark_as_list", {0, 5}), 0);  // outside: nothing marked
    // The _post form answers the value that was there before, the _pre form the new one.
    EXPECT_EQ(RealOf("ds_list_set_post", {0, 1, 4}), 9);
    // Position 4 lies past the end of a two-entry list. The list grows to five entries, and the
    // old value of a position that did not exist is 0.
    EXPECT_EQ(RealOf("ds_list_set_post", {0, 4, 1}), 0);
    EXPECT_EQ(Text("ds_list_set_pre", {Num(0), Num(2), Str("v")}), "v");
    EXPECT_EQ(RealOf("ds_list_size", {0}), 5);

    // The map is entered in itself, and the fixture has to be able to free it that way at the end.
    EXPECT_EQ(Real("ds_map_add_map", {Num(0), Str("self"), Num(0)}), 1);
    EXPECT_EQ(Call("ds_map_find_value", {Num(0), Str("self")}).kind, VALUE_REAL);
    EXPECT_EQ(Real("ds_map_add", {Num(0), Str("k"), Num(1)}), 1);
    // Adding under a key that exists is refused, so the 1 stays; the ds_map_set_post call below
    // gets it back as the old value.
    EXPECT_EQ(Real("ds_map_add", {Num(0), Str("k"), Num(2)}), 0);
    EXPECT_EQ(Real("ds_map_set_post", {Num(0), Str("k"), Num(3)}), 1);
    // A new key has no old value, so here the _post form answers the value just stored.
    EXPECT_EQ(Real("ds_map_set_post", {Num(0), Str("new"), Num(4)}), 4);
    EXPECT_EQ(Real("ds_map_set_pre", {Num(7), Str("k"), Num(5)}), 5);  // made before the handle is checked
    EXPECT_EQ(Real("ds_map_replace", {Num(0), Str("k"), Num(6)}), 1);
    // The 0 means that the key was not there before, not that the call failed: the entry is added,
    // as the next check shows.
    EXPECT_EQ(Real("ds_map_replace", {Num(0), Str("other"), Num(6)}), 0);
    EXPECT_EQ(Real("ds_map_exists", {Num(0), Str("other")}), 1);
    Call("ds_map_delete", {Num(0), Str("other")});
    EXPECT_EQ(Real("ds_map_exists", {Num(0), Str("other")}), 0);
    EXPECT_EQ(Real("ds_map_find_value", {Num(0), Str("none")}), 0);
    ScriptValue wide{};
    // A 64-bit integer key with the value 5 has no neighbour in this map, and the search answers
    // 0.
    wide.kind = VALUE_INT64;
    wide.v64 = 5;
    EXPECT_EQ(Real("ds_map_find_next", {Num(0), wide}), 0);
    EXPECT_TRUE(Reported(Console([&] { EXPECT_EQ(Real("ds_map_find_first", {Num(1)}), 0); }), kMissing));
}

TEST_F(DsBuiltins, NestedValuesMustNameContainersOfTheirKind) {
    RealOf("ds_map_create", {});
    RealOf("ds_list_create", {});
    // Map 0 and list 0 are the containers in existence, so 3, 1 and -1 name nothing. The text "0"
    // is refused too, although list 0 exists: texts are not converted to handles.
    struct Case {
        const char* name;
        ScriptValue value;
        const char* message;
    } cases[] = {
        {"ds_map_add_list", Num(3), "Invalid list index for value"},
        {"ds_map_add_map", Num(1), "Invalid map index for value"},
        {"ds_map_replace_list", Str("0"), "Invalid list index for value"},
        {"ds_map_replace_map", Num(-1), "Invalid map index for value"},
    };
    for (Case& c : cases) {
        std::string console = Console([&] { EXPECT_EQ(Real(c.name, {Num(0), Str("key"), c.value}), 0) << c.name; });
        EXPECT_TRUE(Reported(console, c.message)) << c.name;
    }
    // The nested handle is checked before the map is changed, so the four refused calls left no
    // entry behind.
    EXPECT_EQ(RealOf("ds_map_size", {0}), 0);
    EXPECT_EQ(Real("ds_map_replace_list", {Num(0), Str("key"), Num(0.9)}), 0);  // truncated: list 0, added
    // The mark proves that list 0 was accepted; the 0 returned above said only that the key was
    // new.
    EXPECT_EQ(DsMaps.Get(0)->FindFirst()->value.kind, VALUE_REAL | VALUE_FLAG_LIST);
}

TEST_F(DsBuiltins, MarkedContainersGoWithTheirOwner) {
    // A list owning a map: destroying the list destroys the map; deleting the entry does not.
    RealOf("ds_list_create", {});
    RealOf("ds_map_create", {});
    RealOf("ds_map_create", {});
    // The first 0 is the list and the other two numbers are the values, which the next two calls
    // mark as maps 0 and 1.
    RealOf("ds_list_add", {0, 0, 1});
    RealOf("ds_list_mark_as_map", {0, 0});
    RealOf("ds_list_mark_as_map", {0, 1});
    // Deleting the entry drops the list's claim on map 1, which then outlives the list. Map 0 is
    // still marked when the list goes, and goes with it.
    RealOf("ds_list_delete", {0, 1});
    RealOf("ds_list_destroy", {0});
    EXPECT_EQ(Exists(0, 1), 0);
    EXPECT_EQ(Exists(1, 1), 1);

    // A map and its copy share a nested list: it is destroyed once, with whichever goes first.
    RealOf("ds_list_create", {});  // list 0
    Call("ds_map_add_list", {Num(1), Str("items"), Num(0)});
    double copy = RealOf("ds_map_create", {});
    // The copy takes the mark over with the entry but does not duplicate the nested list, so two
    // maps now claim list 0.
    RealOf("ds_map_copy", {copy, 1});
    RealOf("ds_map_destroy", {1});
    EXPECT_EQ(Exists(0, 2), 0);
    EXPECT_EQ(RealOf("ds_list_create", {}), 0);  // the slot is reused ...
    // A mark is just a number and does not know that its list was replaced. Clearing the copy
    // therefore destroys the new list, which nobody ever put into it.
    RealOf("ds_map_clear", {copy});             // ... and the copy's mark now names it
    EXPECT_EQ(Exists(0, 2), 0);
}

TEST_F(DsBuiltins, CyclesOfMarksAreDestroyedOnce) {
    RealOf("ds_map_create", {});
    RealOf("ds_map_create", {});
    RealOf("ds_list_create", {});
    // Map 0 leads to map 1 and back again, and map 1 also leads to a list that holds itself.
    // Destroying must cope with reaching a container it is already taking down, or it would go
    // round for ever or free one twice.
    Call("ds_map_add_map", {Num(0), Str("next"), Num(1)});
    Call("ds_map_add_map", {Num(1), Str("next"), Num(0)});
    Call("ds_map_add_list", {Num(1), Str("list"), Num(0)});
    RealOf("ds_list_add", {0, 0});
    RealOf("ds_list_mark_as_list", {0, 0});  // the list holds itself
    RealOf("ds_map_destroy", {0});
    EXPECT_EQ(Exists(0, 1), 0);
    EXPECT_EQ(Exists(1, 1), 0);
    EXPECT_EQ(Exists(0, 2), 0);

    // Clearing a container that holds itself empties it and keeps it.
    RealOf("ds_list_create", {});
    RealOf("ds_list_add", {0, 0});
    RealOf("ds_list_mark_as_list", {0, 0});
    // Clearing normally destroys marked containers, but here the marked one is the list being
    // cleared, which has to survive.
    RealOf("ds_list_clear", {0});
    EXPECT_EQ(Exists(0, 2), 1);
    EXPECT_EQ(RealOf("ds_list_size", {0}), 0);
}

TEST_F(DsBuiltins, GridBuiltins) {
    EXPECT_EQ(RealOf("ds_grid_create", {3, 2}), 0);
    EXPECT_EQ(RealOf("ds_grid_create", {-3, 2}), 1);  // a negative size: an empty grid
    EXPECT_EQ(RealOf("ds_grid_width", {1}), 0);
    // A new cell holds 0, so that is the old value the first _post call answers; the second one
    // answers the 5 just written.
    EXPECT_EQ(RealOf("ds_grid_set_post", {0, 1, 1, 5}), 0);
    EXPECT_EQ(RealOf("ds_grid_set_post", {0, 1, 1, 6}), 5);
    EXPECT_EQ(RealOf("ds_grid_set_pre", {0, 2, 1, 7}), 7);
    EXPECT_EQ(RealOf("ds_grid_get", {0, 1, 1}), 6);
    EXPECT_EQ(Console([&] { EXPECT_EQ(RealOf("ds_grid_get", {0, 3, 0}), 0); }), "");  // outside: silently 0
    // Writing outside is reported, while reading outside is not. The whole line is compared, so
    // handle, position and size must keep this form.
    EXPECT_EQ(Console([&] { RealOf("ds_grid_add", {0, 3, 0, 1}); }),
              "Grid 0, index out of bounds writing [3,0] - size is [3,2]\n");
    EXPECT_EQ(RealOf("ds_grid_value_x", {0, 0, 0, 2, 1, 7}), 2);
    // A value that is not found gives -1, which cannot be mistaken for a column or row.
    EXPECT_EQ(RealOf("ds_grid_value_y", {0, 0, 0, 2, 1, 8}), -1);
    EXPECT_EQ(RealOf("ds_grid_value_disk_exists", {0, 1, 1, 0.5, 6}), 1);
    // Both corners of a region belong to it: the sum 6 + 7 = 13 needs column 2 and row 1, the last
    // ones of the grid.
    EXPECT_EQ(RealOf("ds_grid_get_sum", {0, 0, 0, 2, 1}), 13);
    // The disk around the 7 has radius 1 and also takes in the neighbouring 6, so the maximum is
    // 7.
    EXPECT_EQ(RealOf("ds_grid_get_disk_max", {0, 2, 1, 1}), 7);

    // Too large to hold: refused with a message, no grid. A resize to 0 is a fatal error.
    std::string console = Console([&] { EXPECT_EQ(RealOf("ds_grid_create", {100000, 100000}), -1); });
    EXPECT_TRUE(Reported(console, "Data structure is too large."));
    EXPECT_TRUE(Reported(Console([&] { RealOf("ds_grid_resize", {0, 0, 4}); }),
                         "Error: Can not resize a grid with a dimension of 0"));
    EXPECT_TRUE(Code_ErrorsOff);
    // The fatal report raised this flag, and it is lowered by hand before the test goes on.
    Code_ErrorsOff = false;
    // The refused resize left the grid at its old width.
    EXPECT_EQ(RealOf("ds_grid_width", {0}), 3);

    // Sorting wants exactly three reals; the handle and column are truncated.
    RealOf("ds_grid_sort", {0.9, 1.9, 0});
    EXPECT_EQ(RealOf("ds_grid_get", {0, 1, 0}), 6);
    // The text is not taken as a 1 for ascending order, which would have moved the 6 back down to
    // row 1. Nothing is sorted.
    Call("ds_grid_sort", {Num(0), Num(1), Str("1")});
    EXPECT_EQ(RealOf("ds_grid_get", {0, 1, 0}), 6);
}

TEST_F(DsBuiltins, ReleaseModeGridAccessIsSilentAndStaysInside) {
    RealOf("ds_grid_create", {2, 2});
    // Passing false turns the silent form on, and true brings the reports back, as the end of the
    // test shows.
    DsGrid_SetReleaseMode(false);
    std::string console = Console([&] {
        RealOf("ds_grid_set", {0, 1, 1, 9});
        // Column 2 is one past the right edge. The write must be dropped and not land in a
        // neighbouring cell, such as the start of the next row.
        RealOf("ds_grid_set", {0, 2, 0, 9});
        RealOf("ds_grid_set", {5, 0, 0, 9});
        EXPECT_EQ(RealOf("ds_grid_get", {0, 1, 1}), 9);
        EXPECT_EQ(RealOf("ds_grid_get", {0, -1, 0}), 0);
        EXPECT_EQ(RealOf("ds_grid_get", {5, 0, 0}), 0);
    });
    EXPECT_EQ(console, "");
    // The sum over the whole grid is just the 9 written inside, so the stray writes changed no
    // cell.
    EXPECT_EQ(RealOf("ds_grid_get_sum", {0, 0, 0, 1, 1}), 9);
    // The mode is global, so it goes back to reporting before the test ends.
    DsGrid_SetReleaseMode(true);
    EXPECT_TRUE(Reported(Errors("ds_grid_get", {Num(5), Num(0), Num(0)}), kMissing));
}

TEST_F(DsBuiltins, TextFormsThroughTheBuiltins) {
    RealOf("ds_list_create", {});
    Call("ds_list_add", {Num(0), Num(1), Str("ab")});
    // The same text is read into a second list below, so writing and reading are held to one fixed
    // form and not just to each other.
    EXPECT_EQ(Text("ds_list_write", {Num(0)}), "2D0100000200000000000000000000000000F03F01000000020000006162");
    RealOf("ds_list_create", {});
    Call("ds_list_read", {Num(1.9), Str("2D0100000200000000000000000000000000F03F01000000020000006162")});  // truncated
    EXPECT_EQ(Text("ds_list_find_value", {Num(1), Num(1)}), "ab");
    // The text breaks off early, and a failed read must leave the two entries already there.
    Call("ds_list_read", {Num(1), Str("2D01")});  // damaged: unchanged
    EXPECT_EQ(RealOf("ds_list_size", {1}), 2);

    RealOf("ds_map_create", {});
    Call("ds_map_add", {Num(0), Str("a"), Num(1)});
    EXPECT_EQ(Text("ds_map_write", {Num(0)}), "1:61:3FF0");
    RealOf("ds_map_create", {});
    // A comma separates the entries of a map, and an entry may end right after its last colon, so
    // this text gives two entries.
    Call("ds_map_read", {Num(1), Str("1:61:3FF0,1:62:"), Num(1)});
    EXPECT_EQ(RealOf("ds_map_size", {1}), 2);

    for (const char* kind : {"stack", "queue", "priority", "grid"}) {
        std::string create = std::string("ds_") + kind + "_create", write = std::string("ds_") + kind + "_write",
                    read = std::string("ds_") + kind + "_read";
        // A grid needs its size to be created; the other kinds take no arguments.
        double handle = kind == std::string("grid") ? RealOf(create.c_str(), {1, 1}) : RealOf(create.c_str(), {});
        std::string text = Text(write.c_str(), {Num(handle)});
        // Without this check, a write that gave no text both times would still pass the comparison
        // below.
        EXPECT_NE(text, "<real>") << kind;
        Call(read.c_str(), {Num(handle), Str(text.c_str())});
        EXPECT_EQ(Text(write.c_str(), {Num(handle)}), text) << kind;
    }
    Code_QuietErrors = true;  // the argument readers' reports are fatal; only their effect matters here
    // First the text argument is a number, then the handle is a text. Either mistake must leave
    // list 0 with its two entries.
    Call("ds_list_read", {Num(0), Num(5)});
    Call("ds_list_read", {Str("0"), Str("2D01000000000000")});
    EXPECT_EQ(RealOf("ds_list_size", {0}), 2);
}

TEST_F(DsBuiltins, NativeQueueOperations) {
    int32_t queue = DsQueue_Create();
    // A null text pointer makes the value a number, taken from the first field; otherwise the text
    // is queued and the number is ignored.
    const DsQueueArg values[] = {{1, nullptr}, {0, "two"}};
    DsQueue_EnqueueValues(queue, 2, values);
    EXPECT_EQ(DsQueue_Size(queue), 2);
    ScriptValue out = Num(0);
    DsQueue_Dequeue(queue, out);
    EXPECT_EQ(out.real, 1);
    DsQueue_Dequeue(queue, out);
    EXPECT_STREQ(out.str, "two");
    // The dequeued text is left in out, and releasing it falls to the caller.
    ScriptValue_Free(out);
    std::string console = Console([&] {
        // In these native calls a negative handle is accepted in silence, whereas a handle of zero
        // or more that names no queue is reported, as the last check shows.
        DsQueue_EnqueueValues(-1, 2, values);  // negative: nothing, silently
        EXPECT_EQ(DsQueue_Size(-1), 0);
        DsQueue_Clear(-3);
    });
    EXPECT_EQ(console, "");
    EXPECT_TRUE(Reported(Console([&] { DsQueue_Clear(queue + 1); }), kMissing));
}

}  // namespace
