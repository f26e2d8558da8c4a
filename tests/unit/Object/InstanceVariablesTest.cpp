/*
 * Reads and writes instance variables through the getters and setters of the built-in table,
 * looked up by name. SetUp empties the table and registers the instance group, so its slot numbers
 * start at 0. Set and Get wrap a number in a ScriptValue and work on the fixture's one instance,
 * which lets a test compare what was written, what reads back and what the fields hold.
 */
#include <gtest/gtest.h>

#include "Files/Object/Instance_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Variable/Variable_BuiltIn.h"

namespace {

class InstanceVariablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears whatever an earlier test registered; leftover entries would shift the slots that
        // the order test pins.
        Variable_FreeBuiltIns();
        Variable_InitInstanceBuiltIns();
    }
    void TearDown() override {
        Variable_FreeBuiltIns();
        // TearDown runs while the fixture's instance still exists, and the depth test leaves that
        // instance queued.
        ActiveLists_Reset();
    }
    static const SBuiltinVariable& Entry(const char* name) {
        const SBuiltinVariable* entry = Variable_GetBuiltIn(Variable_FindBuiltIn(name));
        EXPECT_NE(entry, nullptr) << name;
        return *entry;
    }
    bool Set(const char* name, double number, int32_t index = 0) {
        ScriptValue value;
        ScriptValue_SetReal(value, number);
        return Entry(name).setter(&instance, index, &value);
    }
    double Get(const char* name, int32_t index = 0) {
        ScriptValue value;
        // An unlikely number, so a getter that succeeds without writing a value shows up in the
        // comparison.
        ScriptValue_SetReal(value, -12345);
        EXPECT_TRUE(Entry(name).getter(&instance, index, &value)) << name;
        // A getter may answer with a 64-bit integer or a real; both are compared as double.
        return value.Kind() == VALUE_INT64 ? double(value.v64) : value.real;
    }

    CInstance instance{10, 20, 100001, -1, false};
};

TEST_F(InstanceVariablesTest, TheGroupIsRegisteredFirstInItsOrder) {
    // Slots are positions in registration order, so adding or moving an entry before one of these
    // changes its number.
    EXPECT_EQ(Variable_FindBuiltIn("x"), 0);
    EXPECT_EQ(Variable_FindBuiltIn("alarm"), 15);
    EXPECT_EQ(Variable_FindBuiltIn("async_load"), 51);
    EXPECT_EQ(Variable_FindBuiltIn("webgl_enabled"), 83);
    EXPECT_FALSE(Entry("id").writable);
    EXPECT_FALSE(Entry("bbox_left").writable);
    EXPECT_TRUE(Entry("phy_rotation").writable);
    EXPECT_FALSE(Entry("phy_mass").writable);
}

TEST_F(InstanceVariablesTest, FlagsAlarmsAndWholeNumbersFollowTheirRounding) {
    struct Case {
        const char* name;
        double written;
        int32_t index;
        double read;
    };
    // Halves round to even: alarm 2.5 becomes 2 and 3.5 becomes 4. A negative number sets solid
    // but clears timeline_running. image_blend keeps 32 unsigned bits, so -1 reads back as
    // 4294967295, while path_position and direction show the clamping and wrapping of their
    // setters.
    for (Case c : {Case{"solid", -1, 0, 1}, Case{"solid", 0.5, 0, 0}, Case{"visible", 0.6, 0, 1},
                   Case{"timeline_running", -1, 0, 0}, Case{"timeline_running", 1.5, 0, 1},
                   Case{"timeline_loop", 0.5, 0, 0}, Case{"alarm", 2.5, 3, 2}, Case{"alarm", 3.5, 3, 4},
                   Case{"path_endaction", 1.5, 0, 2}, Case{"image_blend", -1, 0, 4294967295.0},
                   Case{"path_position", 7, 0, 1}, Case{"direction", -30, 0, 330}}) {
        EXPECT_TRUE(Set(c.name, c.written, c.index)) << c.name;
        EXPECT_EQ(Get(c.name, c.index), c.read) << c.name << " " << c.written;
    }
    EXPECT_TRUE(Set("alarm", 5, 12));  // another index addresses alarm 0
    EXPECT_EQ(instance.GetAlarm(0), 5);
    // The variable maps a bad index to alarm 0, unlike SetAlarm and GetAlarm, which refuse it.
    EXPECT_EQ(Get("alarm", -3), 5);
}

TEST_F(InstanceVariablesTest, DepthChangesQueueTheInstanceOnce) {
    // Writing the depth it already has queues nothing.
    EXPECT_TRUE(Set("depth", instance.i_depth));
    EXPECT_EQ(DepthSortQueue.count, 0);
    EXPECT_TRUE(Set("depth", 40));
    EXPECT_TRUE(Set("depth", 50));
    // The second change finds the instance already queued, yet the newest depth is what reads
    // back.
    EXPECT_EQ(DepthSortQueue.count, 1);
    EXPECT_EQ(Get("depth"), 50);
}

TEST_F(InstanceVariablesTest, ImageSingleAndTheBoxReadTheirSources) {
    // image_single has no value of its own. Writing 2 sets the image index and stops the
    // animation; writing -1 sets the speed to 1 and keeps the index. It reads as the index while
    // the speed is 0 and as -1 otherwise.
    EXPECT_TRUE(Set("image_single", 2));
    EXPECT_EQ(instance.i_imageindex, 2.0f);
    EXPECT_EQ(instance.i_imagespeed, 0.0f);
    EXPECT_EQ(Get("image_single"), 2);
    EXPECT_TRUE(Set("image_single", -1));
    EXPECT_EQ(instance.i_imagespeed, 1.0f);
    EXPECT_EQ(instance.i_imageindex, 2.0f);
    instance.i_imagespeed = 0.5f;
    EXPECT_EQ(Get("image_single"), -1);
    EXPECT_EQ(Get("bbox_left"), 10);
    EXPECT_TRUE(Set("x", 33.9));
    EXPECT_EQ(Get("bbox_left"), 33);  // recomputed after the move
    EXPECT_EQ(Get("sprite_width"), 0);  // no sprite
    EXPECT_EQ(Get("webgl_enabled"), 1);
    EXPECT_EQ(Get("async_load"), -1);
    Delta_Time = 16667;
    EXPECT_EQ(Get("delta_time"), 16667);
    // Delta_Time is a global, so it goes back to 0 for the tests that follow.
    Delta_Time = 0;
}

TEST_F(InstanceVariablesTest, PhysicsVariablesFailWithoutABody) {
    ScriptValue value;
    ScriptValue_SetReal(value, 1);
    for (const char* name : {"phy_position_x", "phy_rotation", "phy_mass", "phy_collision_points"}) {
        EXPECT_FALSE(Entry(name).getter(&instance, 0, &value)) << name;
        // A read-only entry may have no setter to call.
        if (Entry(name).setter) {
            EXPECT_FALSE(Entry(name).setter(&instance, 0, &value)) << name;
        }
    }
}

}  // namespace
