// The particle built-ins in a room without a physics world: each reports its own message and
// keeps its preset result.
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Physics.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "FunctionFixture.h"

namespace {

// Runs the particle functions with no current room. Run_Room and Code_ShowErrors are globals
// shared with other tests, so what SetUp changes in them TearDown puts back.
class PhysicsParticleBuiltins : public BuiltinTest {
protected:
    PhysicsParticleBuiltins() : BuiltinTest({InitPhysicsParticleFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        // Only the showing of errors is switched off; the messages still reach the console text
        // that the test searches.
        Code_ShowErrors = false;
        // The base SetUp has run by now, so this keeps the room pointer as it stands after that
        // step, to be handed back to the base TearDown.
        m_room = Run_Room;
        // With no room there is no world either, and the built-ins report this with the same
        // sentence about the current room.
        Run_Room = nullptr;
    }
    void TearDown() override {
        // The room goes back before the base TearDown runs, so that the base class finds Run_Room
        // as its own SetUp left it.
        Run_Room = m_room;
        Code_ShowErrors = true;
        BuiltinTest::TearDown();
    }
    // Holds the pointer only between SetUp and TearDown; the fixture does not delete the room.
    CRoom* m_room = nullptr;
};

// Table-driven: a new particle built-in is covered by adding a row with its argument count, the
// text in front of the message and the result it gives when it stops early.
TEST_F(PhysicsParticleBuiltins, WithoutAWorldEachReportsItsMessageAndKeepsItsPreset) {
    const std::string plain = "The current room does not have a physics world representation";
    struct Case {
        const char* name;
        int32_t argc;
        const char* prefix;  // null: the plain message
        // The number the script gets back when there is no world: -1 or 0, depending on the
        // function.
        double preset;
    };
    // The prefix is the text actually printed and need not equal the function's name:
    // physics_particle_draw_ext prints physics_particles_draw(), and physics_particle_get_data
    // prints physics_particle_data(). That is why it is written out in each row and not built from
    // the name.
    const Case cases[] = {
        {"physics_particle_create", 8, "physics_particle_create()", -1},
        {"physics_particle_delete", 1, "physics_particle_delete()", 0},
        {"physics_particle_delete_region_circle", 3, "physics_particle_delete_region_circle()", -1},
        {"physics_particle_delete_region_box", 4, "physics_particle_delete_region_box()", -1},
        {"physics_particle_delete_region_poly", 1, "physics_particle_delete_region_poly()", -1},
        {"physics_particle_set_flags", 2, nullptr, 0},
        {"physics_particle_set_category_flags", 2, nullptr, 0},
        {"physics_particle_draw", 4, "physics_particles_draw()", 0},
        {"physics_particle_draw_ext", 9, "physics_particles_draw()", 0},
        {"physics_particle_count", 0, "physics_particle_count()", -1},
        {"physics_particle_get_data", 2, "physics_particle_data()", -1},
        {"physics_particle_get_data_particle", 3, "physics_particle_get_data_particle()", -1},
        {"physics_particle_group_begin", 12, "physics_particle_group_begin()", 0},
        {"physics_particle_group_circle", 2, "physics_particle_group_circle()", 0},
        {"physics_particle_group_box", 3, "physics_particle_group_box()", 0},
        {"physics_particle_group_polygon", 1, "physics_particle_group_polygon()", 0},
        {"physics_particle_group_add_point", 3, "physics_particle_group_add_point()", 0},
        {"physics_particle_group_end", 1, "physics_particle_group_end()", -1},
        {"physics_particle_group_join", 2, "physics_particle_group_join()", 0},
        {"physics_particle_group_delete", 1, "physics_particle_group_delete()", 0},
        {"physics_particle_group_count", 1, "physics_particle_group_count()", -1},
        {"physics_particle_group_get_data", 3, "physics_particle_group_get_data()", -1},
        {"physics_particle_group_get_mass", 1, "physics_particle_group_get_mass()", -1},
        {"physics_particle_group_get_inertia", 1, "physics_particle_group_get_inertia()", -1},
        {"physics_particle_group_get_centre_x", 1, "physics_particle_group_get_centre_x()", -1},
        {"physics_particle_group_get_centre_y", 1, "physics_particle_group_get_centre_y()", -1},
        {"physics_particle_group_get_vel_x", 1, "physics_particle_group_get_vel_x()", -1},
        {"physics_particle_group_get_vel_y", 1, "physics_particle_group_get_vel_y()", -1},
        {"physics_particle_group_get_ang_vel", 1, nullptr, -1},
        {"physics_particle_group_get_x", 1, "physics_particle_group_get_x()", -1},
        {"physics_particle_group_get_y", 1, "physics_particle_group_get_y()", -1},
        {"physics_particle_group_get_angle", 1, "physics_particle_group_get_angle()", -1},
        {"physics_particle_set_group_flags", 2, nullptr, 0},
        {"physics_particle_get_group_flags", 1, nullptr, -1},
        {"physics_particle_get_max_count", 0, "physics_particle_max_count()", -1},
        {"physics_particle_get_radius", 0, "physics_particle_radius()", -1},
        {"physics_particle_get_density", 0, "physics_particle_density()", -1},
        {"physics_particle_get_damping", 0, "physics_particle_damping()", -1},
        {"physics_particle_get_gravity_scale", 0, "physics_particle_gravity_scale()", -1},
        {"physics_particle_set_max_count", 1, "physics_particle_set_max_count()", 0},
        {"physics_particle_set_radius", 1, "physics_particle_set_radius()", 0},
        {"physics_particle_set_density", 1, nullptr, 0},
        {"physics_particle_set_damping", 1, "physics_particle_set_damping()", 0},
        {"physics_particle_set_gravity_scale", 1, "physics_particle_set_gravity_scale()", 0},
    };
    for (const Case& c : cases) {
        // Argument values play no part in the expected outcome, so a row gives only their number.
        // With argc 3 the call gets 1, 1, 1, and with argc 0 an empty list.
        std::vector<ScriptValue> args(size_t(c.argc), Num(1));
        // 1234 is none of the presets, so a result that was never assigned cannot pass for one.
        double result = 1234;
        std::string console = Console([&] { result = Call(c.name, args).real; });
        // With a prefix the text sought is, for example, "physics_particle_count() The current
        // room does not have a physics world representation".
        std::string message = c.prefix ? std::string(c.prefix) + " " + plain : plain;
        EXPECT_NE(console.find(message), std::string::npos) << c.name << ": " << console;
        // The plain sentence is also found inside a prefixed one, so the search above cannot tell
        // the two apart. Rows without a prefix therefore also require that no "() " stands
        // directly before the sentence.
        if (!c.prefix) {
            EXPECT_EQ(console.find("() " + plain), std::string::npos) << c.name << ": " << console;
        }
        // The row's name is added to the failure text because the rows share these checks.
        EXPECT_EQ(result, c.preset) << c.name;
    }
}

}  // namespace
