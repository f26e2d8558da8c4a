#pragma once
// A physics world with instances of no object bound to template fixtures, for the physics tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Physics/Physics_Fixture.h"
#include "Files/Physics/Physics_Object.h"
#include "Files/Physics/Physics_World.h"

class PhysicsTest : public ::testing::Test {
protected:
    // An object index that names no object: its instances have no collision partners.
    static constexpr int32_t kNoObject = 900000;

    void SetUp() override { Code_ShowErrors = false; }
    void TearDown() override {
        for (CInstance* instance : m_instances) delete instance;
        m_worlds.clear();
        Physics_FreeAll();  // the template and joint tables, as at the end of a run
        Code_ShowErrors = true;
        Code_ErrorFlag = false;
    }

    CPhysicsWorld* NewWorld(float scale, int32_t updateSpeed) {
        m_worlds.push_back(std::make_unique<CPhysicsWorld>(scale, updateSpeed));
        return m_worlds.back().get();
    }
    CInstance* NewInstance(float x, float y, int32_t object = kNoObject) {
        m_instances.push_back(new CInstance(x, y, 100001 + int32_t(m_instances.size()), object, false));
        return m_instances.back();
    }
    // A box template of half sizes in metres and a density.
    static CPhysicsFixture* Box(float halfWidth, float halfHeight, float density) {
        CPhysicsFixture* fixture = CPhysicsFixture::Create();
        fixture->SetBoxShape(halfWidth, halfHeight);
        fixture->definition.density = density;
        return fixture;
    }
    // A new instance at (x, y) with a body of one box fixture.
    CInstance* BoxBody(CPhysicsWorld* world, float x, float y, float half, float density) {
        CInstance* instance = NewInstance(x, y);
        CPhysicsFixture* fixture = Box(half, half, density);
        EXPECT_EQ(world->BindFixture(fixture, instance, 0, 0), 0);
        CPhysicsFixture::Delete(fixture->id);
        return instance;
    }
    // Runs fn with the consoles captured; returns what they wrote.
    template <class Fn>
    static std::string Console(Fn fn) {
        ::testing::internal::CaptureStdout();
        fn();
        return ::testing::internal::GetCapturedStdout();
    }

private:
    // Instances go before their worlds (their bodies live there).
    std::vector<std::unique_ptr<CPhysicsWorld>> m_worlds;
    std::vector<CInstance*> m_instances;
};
