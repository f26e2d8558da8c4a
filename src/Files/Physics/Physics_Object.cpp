/*
 * Gives an instance its rigid body, numbers the body's fixtures for scripts and checks values
 * before Box2D would assert on them. Instance_CreatePhysicsBody fills a fixture template from the
 * object's settings and hands it to BindFixture, which makes the body and its wrapper on the first
 * bind and adds to the same body on later ones. Density changes and fixture removals are first
 * tried out in Physics_MassStaysValid, so a refusal leaves the body as it was. On teardown,
 * Destroy has to run before the wrapper is deleted, because joint records and contacts still point
 * at the body and its fixtures.
 */
#include "Files/Physics/Physics_Object.h"

#include <cmath>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Physics/Physics_Check.h"
#include "Files/Physics/Physics_Fixture.h"
#include "Files/Physics/Physics_Joint.h"
#include "Files/Physics/Physics_World.h"
#include "Files/Room/Room_Class.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

constexpr float kDegrees = kPhysicsPi / 180.0f;

// A missing name becomes empty text, since building a std::string from null is undefined.
const char* ObjectName(const CInstance* instance) {
    const char* name = Object_GetName(instance->i_objindex);
    return name ? name : "";
}

}  // namespace

// Lists the shapes and densities the body would have after the change and has the total checked,
// without touching the body. Static and kinematic bodies pass at once, as the library gives them
// no mass.
bool Physics_MassStaysValid(const b2Body* body, const SPhysicsMassChange& change) {
    if (change.type != b2_dynamicBody) return true;
    std::vector<SPhysicsMassPart> parts;
    // The library links a new fixture at the head of the body's list and sums in list order.
    if (change.added) parts.push_back({change.added, change.addedDensity});
    // A null body stands for one not created yet, so the added shape is then the only part.
    for (const b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
        if (f == change.removed) continue;
        parts.push_back({f->GetShape(), f == change.changed ? change.changedDensity : f->GetDensity()});
    }
    return Physics_CheckMassParts(parts.data(), int32_t(parts.size()), change.fixedRotation);
}

// The previous position starts at the present one, so no movement shows before the first step. The
// category is an index into the world's category table, negative when the object has none.
CPhysicsObject::CPhysicsObject(CPhysicsWorld* owner, b2Body* libraryBody, float xOffset, float yOffset,
                               int32_t slot)
    : world(owner),
      body(libraryBody),
      xoffset(xOffset),
      yoffset(yOffset),
      xprevious(libraryBody->GetPosition().x),
      yprevious(libraryBody->GetPosition().y),
      category(slot) {}

// Indices count up from 0 and are not reused: after fixtures 0, 1 and 2, removing 1 still makes
// the next one 3. A fixture of another body uses up an index but is not entered, so looking it up
// finds nothing.
int32_t CPhysicsObject::AddFixture(b2Fixture* fixture) {
    int32_t index = next_fixture++;
    if (fixture->GetBody() == body) m_fixtures.Insert(uint32_t(index), fixture);
    return index;
}

void CPhysicsObject::SetPosition(float x, float y) {
    if (!Physics_CheckFinite(L"The body position must be finite:", x, y)) return;
    body->SetTransform(b2Vec2(x, y), body->GetAngle());
    // SetTransform does not wake a sleeping body, which would otherwise hang at the new place.
    body->SetAwake(true);
}

void CPhysicsObject::SetRotation(float degrees) {
    if (!Physics_CheckFinite(L"The body angle must be finite:", degrees)) return;
    body->SetTransform(body->GetPosition(), degrees * kDegrees);
    body->SetAwake(true);
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy) {
    if (!Physics_CheckFinite(L"The body velocity must be finite:", vx, vy)) return;
    // The library ignores a velocity on a static body, so a moving one is turned kinematic first.
    // A zero velocity leaves it static.
    if (vx * vx + vy * vy > 0 && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
    body->SetLinearVelocity(b2Vec2(vx, vy));
    body->SetAwake(true);
}

// Unlike the linear setter this keeps the body type, and the library ignores spin on a static
// body.
void CPhysicsObject::SetAngularVelocity(float degrees) {
    if (!Physics_CheckFinite(L"The body angular velocity must be finite:", degrees)) return;
    body->SetAngularVelocity(degrees * kDegrees);
    body->SetAwake(true);
}

void CPhysicsObject::ApplyForce(b2Vec2 point, b2Vec2 force) {
    // Adding point and force tests four numbers with two: a NaN or infinity in either term makes
    // the sum non-finite, even infinity minus infinity.
    if (!Physics_CheckFinite(L"The force must be finite:", point.x + force.x, point.y + force.y)) return;
    body->ApplyForce(force, point, true);
}

void CPhysicsObject::ApplyImpulse(b2Vec2 point, b2Vec2 impulse) {
    if (!Physics_CheckFinite(L"The impulse must be finite:", point.x + impulse.x, point.y + impulse.y)) return;
    body->ApplyLinearImpulse(impulse, point, true);
}

// The point is rotated and moved into the world, the force only rotated. On a body turned by 90
// degrees a local force of (1,0) acts as (0,1).
void CPhysicsObject::ApplyLocalForce(b2Vec2 point, b2Vec2 force) {
    ApplyForce(body->GetWorldPoint(point), body->GetWorldVector(force));
}

void CPhysicsObject::ApplyLocalImpulse(b2Vec2 point, b2Vec2 impulse) {
    ApplyImpulse(body->GetWorldPoint(point), body->GetWorldVector(impulse));
}

void CPhysicsObject::ApplyTorque(float torque) {
    if (Physics_CheckFinite(L"The torque must be finite:", torque)) body->ApplyTorque(torque, true);
}

void CPhysicsObject::ApplyAngularImpulse(float impulse) {
    if (Physics_CheckFinite(L"The angular impulse must be finite:", impulse)) body->ApplyAngularImpulse(impulse, true);
}

// The values hold until the library next computes the mass from the fixtures, which SetDensity,
// RemoveFixture and adding a fixture with density all cause.
void CPhysicsObject::SetMassData(float mass, float x, float y, float inertia) {
    b2MassData data;
    data.mass = mass;
    data.center = b2Vec2(x, y);
    data.I = inertia;
    if (Physics_CheckMassData(data, body->IsFixedRotation())) body->SetMassData(&data);
}

// A result of 0 can mean a frictionless fixture as well as an unknown index.
float CPhysicsObject::GetFriction(int32_t index) const {
    b2Fixture* fixture = FindFixture(index);
    return fixture ? fixture->GetFriction() : 0;
}

float CPhysicsObject::GetDensity(int32_t index) const {
    b2Fixture* fixture = FindFixture(index);
    return fixture ? fixture->GetDensity() : 0;
}

float CPhysicsObject::GetRestitution(int32_t index) const {
    b2Fixture* fixture = FindFixture(index);
    return fixture ? fixture->GetRestitution() : 0;
}

// Contacts that already exist keep the friction they were created with.
void CPhysicsObject::SetFriction(int32_t index, float value) {
    b2Fixture* fixture = FindFixture(index);
    if (fixture && Physics_CheckFinite(L"The friction must be finite:", value)) fixture->SetFriction(value);
}

void CPhysicsObject::SetDensity(int32_t index, float value) {
    b2Fixture* fixture = FindFixture(index);
    if (!fixture || !Physics_CheckNotNegative(L"The density must not be negative:", value)) return;
    SPhysicsMassChange change{body->GetType(), body->IsFixedRotation()};
    change.changed = fixture;
    change.changedDensity = value;
    // Checked before the density is stored, so a refused value changes neither fixture nor mass.
    if (!Physics_MassStaysValid(body, change)) return;
    fixture->SetDensity(value);
    // SetDensity alone leaves the body's mass as it was; this recomputes it from the fixtures.
    body->ResetMassData();
}

void CPhysicsObject::SetRestitution(int32_t index, float value) {
    b2Fixture* fixture = FindFixture(index);
    if (fixture && Physics_CheckFinite(L"The restitution must be finite:", value)) fixture->SetRestitution(value);
}

bool CPhysicsObject::RemoveFixture(int32_t index) {
    b2Fixture* fixture = FindFixture(index);
    if (!fixture) return false;
    SPhysicsMassChange change{body->GetType(), body->IsFixedRotation()};
    change.removed = fixture;
    if (!Physics_MassStaysValid(body, change)) return false;
    // The contacts must drop the fixture while its pointer is still valid, as DestroyFixture frees
    // it.
    world->Contacts().ForgetFixture(fixture, world->CurrentContact());
    body->DestroyFixture(fixture);
    // The library has already freed the fixture, so only the table entry goes. If it stayed,
    // FindFixture would return a dead pointer.
    m_fixtures.Delete(uint32_t(index), DisposeMode::Keep);
    return true;
}

void CPhysicsObject::Destroy() {
    if (body) {
        // Joints go first: the library destroys a body's joints along with it, which would leave
        // their records holding dead pointers.
        PhysicsJoint_DeleteForBody(body);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
            world->Contacts().ForgetFixture(fixture, world->CurrentContact());
        world->DestroyBody(this);
    }
    m_fixtures.Clear(DisposeMode::Keep);
}

// Clearing the pointer makes a later Destroy skip the library calls, since the world frees its
// bodies itself.
void CPhysicsObject::Release() {
    body = nullptr;
    m_fixtures.Clear(DisposeMode::Keep);
}

// Returns the fixture's index on the instance's body, or -1 when something is refused. The checks
// come before the library objects are made, so a refusal leaves no half-built body.
int32_t CPhysicsWorld::BindFixture(CPhysicsFixture* fixture, CInstance* instance, float xOffset, float yOffset) {
    if (!fixture->Finalise(instance)) return -1;
    if (!fixture->Shape()) {
        std::string text = std::string("No fixture shape data present for ") + ObjectName(instance) + "\n";
        Code_LogError(text.c_str(), false);
        return -1;
    }
    b2FixtureDef& definition = fixture->definition;
    if (!Physics_CheckNotNegative(L"The density must not be negative:", definition.density) ||
        !Physics_CheckFinite(L"The friction and restitution must be finite:", definition.friction,
                             definition.restitution))
        return -1;
    // The category depends on the instance's object, so it is looked up again at each bind.
    // Without a slot both category and mask are 0.
    int32_t slot = CategoryForObject(instance->i_objindex);
    fixture->category = slot >= 0 ? m_categories[slot].category : 0;
    fixture->mask = slot >= 0 ? m_categories[slot].mask : 0;
    definition.shape = fixture->Shape();
    definition.userData.pointer = Physics_FilterBits(fixture->category, fixture->mask);
    CPhysicsObject* object = instance->i_physicsobject;
    // On an existing body the template's damping, kinematic and awake settings and the offsets are
    // not used; they count only when the body is made.
    if (object) {
        SPhysicsMassChange change{object->body->GetType(), object->body->IsFixedRotation()};
        change.added = definition.shape;
        change.addedDensity = definition.density;
        // The library recomputes the mass only for a fixture with density, so one with density 0
        // needs no mass check.
        if (definition.density > 0 && !Physics_MassStaysValid(object->body, change)) return -1;
        int32_t index = object->AddFixture(object->body->CreateFixture(&definition));
        if (object->category >= 0) ApplyCategories();
        return index;
    }
    // Image angles turn the opposite way to the library's, hence the sign: 90 degrees becomes
    // about -1.57 radians.
    float angle = -instance->i_imageangle * kDegrees;
    if (!Physics_CheckNotNegative(L"The damping must not be negative:", fixture->linear_damping) ||
        !Physics_CheckNotNegative(L"The damping must not be negative:", fixture->angular_damping) ||
        !Physics_CheckFinite(L"The body angle must be finite:", angle))
        return -1;
    b2BodyDef body;
    // Density decides first: above 0 the body is dynamic even if marked kinematic. With density 0
    // the mark chooses between kinematic and static.
    body.type = definition.density > 0 ? b2_dynamicBody : fixture->kinematic ? b2_kinematicBody : b2_staticBody;
    SPhysicsMassChange change{body.type, false};
    change.added = definition.shape;
    change.addedDensity = definition.density;
    if (!Physics_MassStaysValid(nullptr, change)) return -1;
    body.angle = angle;
    body.linearDamping = fixture->linear_damping;
    body.angularDamping = fixture->angular_damping;
    body.allowSleep = true;
    body.awake = fixture->awake != 0;
    // The body points back to its instance, so it must be destroyed before the instance is freed.
    body.userData.pointer = reinterpret_cast<uintptr_t>(instance);
    float ox = xOffset, oy = yOffset;
    // Turns the offset with the body. At image angle 90, c is 0 and s is -1, so an offset of
    // (10,0) becomes (0,-10) and the body origin lies 10 units greater in y than the instance.
    if (ox != 0 || oy != 0) {
        float c = std::cos(angle), s = std::sin(angle);
        ox = xOffset * c - yOffset * s;
        oy = yOffset * c + xOffset * s;
    }
    body.position = b2Vec2((instance->i_x - ox) * scale, (instance->i_y - oy) * scale);
    if (!Physics_CheckFinite(L"The body position must be finite:", body.position.x, body.position.y)) return -1;
    b2Body* libraryBody = m_world->CreateBody(&body);
    b2Fixture* made = libraryBody->CreateFixture(&definition);
    // The wrapper keeps the unrotated offset, which stays valid as the body turns.
    object = new CPhysicsObject(this, libraryBody, xOffset, yOffset, slot);
    instance->i_physicsobject = object;
    int32_t index = object->AddFixture(made);
    ApplyCategories();
    return index;
}

void Instance_CreatePhysicsBody(CInstance* instance, CRoom* room) {
    CObject* object = instance->i_object;
    if (!object || !object->uses_physics || !room || !room->physics_world || !Sprite_Exists(instance->i_spriteindex))
        return;
    CPhysicsWorld* world = room->physics_world;
    CPhysicsFixture* fixture = CPhysicsFixture::Create();
    const char* name = ObjectName(instance);
    // A circle's radius is the x of its second point, so at least two points are needed; with
    // fewer the radius is 0. A stored 16 at world scale 0.1 and image scale 2 gives 3.2.
    if (object->shape == 0) {
        if (object->point_count < 2) Code_LogError(("Corrupt shape data for " + std::string(name) + "\n").c_str(), false);
        float radius = object->point_count >= 2 ? object->points[2] * world->scale : 0;
        // A circle cannot be stretched, so with unequal scales the radius stays unscaled. A flip
        // on one axis, such as -1 and 1, counts as unequal.
        if (std::fabs(instance->i_imagescalex - instance->i_imagescaley) >= 0.0001f)
            Code_LogError(("Image scale for physics object using circle collision should not vary across axes: " +
                           std::string(name) + "\n")
                              .c_str(),
                          false);
        else
            radius *= std::fabs(instance->i_imagescalex);
        fixture->SetCircleShape(radius);
    } else {
        fixture->SetPolygonShape();
        // One negative scale mirrors the outline and reverses its winding, so the points are then
        // read backwards: 3, 2, 1, 0 for four. Two negative scales amount to a half turn and keep
        // the order.
        bool mirrored = instance->i_imagescalex * instance->i_imagescaley < 0;
        for (int32_t k = 0; k < object->point_count; ++k) {
            int32_t i = mirrored ? object->point_count - 1 - k : k;
            fixture->AddPoint(object->points[2 * i] * world->scale * instance->i_imagescalex,
                              object->points[2 * i + 1] * world->scale * instance->i_imagescaley);
        }
    }
    fixture->linear_damping = object->linear_damping;
    fixture->angular_damping = object->angular_damping;
    fixture->definition.isSensor = object->sensor != 0;
    fixture->definition.filter.groupIndex = int16_t(object->group);
    fixture->definition.density = object->density;
    fixture->definition.restitution = object->restitution;
    fixture->definition.friction = object->friction;
    fixture->awake = object->awake;
    if (object->kinematic) fixture->kinematic = 1;
    world->BindFixture(fixture, instance, 0, 0);
    // The template served this one body: it leaves the table (its id stays used).
    CPhysicsFixture::Delete(fixture->id);
}

void Instance_DestroyPhysicsBody(CInstance* instance) {
    CPhysicsObject* object = instance->i_physicsobject;
    if (!object) return;
    object->Destroy();
    delete object;
    // Cleared so that a later BindFixture makes a new body instead of using the freed wrapper.
    instance->i_physicsobject = nullptr;
}
