// The update of a particle system, pass by pass.
#include "Files/Particle/Particle_Update.h"

#include <cmath>

#include "Files/Base/Random.h"
#include "Files/Debug/Profiler.h"
#include "Files/Particle/Particle_System.h"
#include "Files/Particle/Particle_Type.h"

namespace {

// Pi as rounded to single precision. Radians and Particle_VectorToMotion share it, so converting
// to a vector and back uses the same constant.
constexpr double kPi = 3.1415927410125732;
double Radians(double degrees) { return degrees * kPi / 180.0; }

// Runs from u = 0 up to 2 and back down: the wiggle phases' triangle wave.
double Fold(double u) { return u > 2.0 ? 4.0 - u : u; }

// n particles of the type at the position; a negative n makes one with chance 1 in -n.
void Spawn(int32_t system, float x, float y, int32_t type, int32_t n) {
    if (n < 0) {
        // For n = -4 only draws below 0.25 truncate to 0 and go on. Widening before the negation
        // keeps the lowest int32_t value from overflowing.
        if (std::trunc(Random_Real(1.0) * -double(n)) != 0.0) return;
        n = 1;
    }
    if (n > 0) ParticleSystem_CreateParticles(system, x, y, type, n);
}

// Particles made during the pass are aged with the others, but they die and spawn from the next
// update on: a type that spawns itself every step would otherwise never end the pass.
void AgeParticles(int32_t system, SParticleList& list) {
    const int32_t before = list.count;
    // The count is read again on each turn because spawning can append to this list.
    for (int32_t i = 0; i < list.count; ++i) {
        SParticle& p = list.items[i];
        ++p.age;
        if (i >= before) continue;
        const SParticleType* t = ParticleType_Record(p.type);
        // Spawning may move the particle block, after which p no longer points into it. The
        // position is copied here and exists is written before Spawn for that reason.
        const float x = p.x, y = p.y;
        if (p.age >= p.life) {
            p.exists = 0;
            if (t) Spawn(system, x, y, t->deathType, t->deathNumber);
        } else if (t) {
            Spawn(system, x, y, t->stepType, t->stepNumber);
        }
    }
    // Removal waits until the loop is over, since closing gaps earlier would shift the indexes and
    // the boundary held in before.
    list.RemoveDead();
}

void MoveParticles(SParticleSystem& s) {
    for (SParticle& p : s.particles) {
        const SParticleType* t = ParticleType_Record(p.type);
        if (!t) continue;
        // ApplyDeflectors mirrors the move about this position, so it has to be saved before x and
        // y change.
        p.xprevious = p.x, p.yprevious = p.y;
        p.speed += t->speedIncrease;
        if (p.speed < 0.0f) p.speed = 0.0f;
        p.direction += t->directionIncrease;
        p.orientation += t->orientationIncrease;
        double ax = 0.0, ay = 0.0;
        // Without gravity or attractors, speed and direction are left as they are, sparing the
        // conversion to a vector and back.
        if (t->gravity != 0.0f || !s.attractors.empty()) {
            // y grows downwards, hence the minus: direction 90 at speed 2 gives vy = -2.
            double vx = std::cos(Radians(p.direction)) * p.speed, vy = -std::sin(Radians(p.direction)) * p.speed;
            if (t->gravity != 0.0f) {
                vx += std::cos(Radians(t->gravityDirection)) * t->gravity;
                vy += -std::sin(Radians(t->gravityDirection)) * t->gravity;
            }
            for (const SParticleAttractor& a : s.attractors) {
                if (!a.exists) continue;
                double dx = double(a.x) - p.x, dy = double(a.y) - p.y;
                double dist = std::sqrt(dx * dx + dy * dy);
                // The zero tests also protect the divisions by dist and a.distance below.
                if (dist > a.distance || dist == 0.0 || a.force == 0.0f || a.distance == 0.0f) continue;
                double fx = a.force * dx / dist, fy = a.force * dy / dist;
                // 1 at the attractor and 0 at its reach. With distance 100 and dist 75 it is 0.25,
                // so the quadratic kind pulls with 0.0625 of the force.
                double falloff = (a.distance - dist) / a.distance;
                if (a.kind == kForceLinear) fx *= falloff, fy *= falloff;
                if (a.kind == kForceQuadratic) fx *= falloff * falloff, fy *= falloff * falloff;
                // An additive force enters the velocity and carries over to later steps; otherwise
                // it only shifts the particle during this one.
                if (a.additive)
                    vx += fx, vy += fy;
                else
                    ax += fx, ay += fy;
            }
            Particle_VectorToMotion(vx, vy, p.direction, p.speed);
        }
        const int64_t age = p.age, phase = p.phase;
        // A triangle wave in -1..1 with a period of 24 steps, or 20 for speed below. For phase 0,
        // age 0 gives -1, age 6 gives 0, age 12 gives 1 and age 18 gives 0 again.
        double wd = Fold(double((age + 3 * phase) % 24) / 6.0) - 1.0;
        double ws = Fold(double((age + 4 * phase) % 20) / 5.0) - 1.0;
        // The wiggled values stay local; stored in the particle, they would add up from step to
        // step.
        double speed = ws * t->speedWiggle + p.speed;
        double direction = t->directionWiggle * wd + p.direction;
        p.x = float(p.x + std::cos(Radians(direction)) * speed + ax);
        p.y = float(p.y - std::sin(Radians(direction)) * speed + ay);
    }
}

// A newly cleared part has an all-zero region and so does nothing until one is set. The strict
// comparisons also keep the widths and heights divided by later above zero.
template <class Part>
bool HasRegion(const Part& part) {
    return part.exists && part.xmin < part.xmax && part.ymin < part.ymax;
}

template <class Part>
bool Inside(const Part& part, const SParticle& p) {
    return p.x >= part.xmin && p.x <= part.xmax && p.y >= part.ymin && p.y <= part.ymax;
}

void ApplyDeflectors(SParticleSystem& s) {
    for (const SParticleDeflector& d : s.deflectors) {
        if (!HasRegion(d)) continue;
        for (SParticle& p : s.particles) {
            if (!Inside(d, p)) continue;
            if (d.kind == kDeflectHorizontal) {
                // Mirrors the horizontal part of the heading: 30 becomes 150, and 270 becomes -90
                // and then 270 again.
                p.direction = 180.0f - p.direction;
                if (p.direction < 0.0f) p.direction += 360.0f;
                // Reflects this step's move about its start: from 10 to 14 becomes from 10 to 6.
                p.x = p.xprevious - (p.x - p.xprevious);
            } else {
                p.direction = 360.0f - p.direction;
                p.y = p.yprevious - (p.y - p.yprevious);
            }
            p.speed -= d.friction;
            if (p.speed < 0.0f) p.speed = 0.0f;
        }
    }
}

// -1, 0 or 1: where the whole-pixel position lies across the region's half-width.
double Cell(float v, float min, float max) {
    return std::trunc(std::trunc(v - (min + max) / 2.0f) * 2.0f / (max - min));
}

void ApplyChangers(SParticleSystem& s) {
    bool removed = false;
    // Changers act in table order, so a particle changed by one can be changed again in the same
    // step by a later one whose fromType matches its new type.
    for (const SParticleChanger& c : s.changers) {
        if (!HasRegion(c)) continue;
        for (SParticle& p : s.particles) {
            if (!Inside(c, p) || p.type != c.fromType) continue;
            double nx = Cell(p.x, c.xmin, c.xmax), ny = Cell(p.y, c.ymin, c.ymax);
            if (c.shape == kRegionEllipse && nx * nx + ny * ny > 1.0) continue;
            if (c.shape == kRegionDiamond && std::fabs(nx) + std::fabs(ny) > 1.0) continue;
            // Zeroed because the setup leaves the record untouched for a type not in use; exists
            // then stays 0, which the whole change below detects.
            SParticle scratch{};
            Particle_SetupFromType(p.x, p.y, c.toType, scratch);
            p.type = scratch.type;
            if (c.kind == kChangeAll) {
                p = scratch;
                removed |= p.exists != 1;
            } else if (c.kind == kChangeShape) {
                p.colour = scratch.colour, p.alpha = scratch.alpha, p.size = scratch.size;
                p.image = scratch.image, p.orientation = scratch.orientation;
            } else {
                p.speed = scratch.speed, p.direction = scratch.direction;
            }
        }
    }
    // A particle changed wholly into a type that does not exist is an empty record: it goes.
    if (removed) s.particles.RemoveDead();
}

void ApplyDestroyers(SParticleSystem& s) {
    for (const SParticleDestroyer& d : s.destroyers) {
        if (!HasRegion(d)) continue;
        for (SParticle& p : s.particles) {
            if (!Inside(d, p)) continue;
            // Scales the region to -1..1 on each axis. In a 0..10 square, the point (7.5, 8.75)
            // gives 0.5 and 0.75: the ellipse takes it (0.8125), the diamond does not (1.25).
            float nx = (p.x - (d.xmin + d.xmax) * 0.5f) * 2.0f / (d.xmax - d.xmin);
            float ny = (p.y - (d.ymin + d.ymax) * 0.5f) * 2.0f / (d.ymax - d.ymin);
            if (d.shape == kRegionRectangle ||
                (d.shape == kRegionEllipse && nx * nx + ny * ny <= 1.0f) ||
                (d.shape == kRegionDiamond && std::fabs(nx) + std::fabs(ny) <= 1.0f))
                p.exists = 0;
        }
    }
    s.particles.RemoveDead();
}

void UpdateAppearance(SParticleSystem& s) {
    for (SParticle& p : s.particles) {
        const SParticleType* t = ParticleType_Record(p.type);
        if (!t) continue;
        p.size += t->sizeIncrease;
        if (p.size < 0.0f) p.size = 0.0f;
        Particle_ComputeColour(p);
        // Alpha runs from alpha1 to alpha2 while u goes from 0 to 1, then to alpha3 at 2. Age 25
        // of 100 gives 0.5, midway between the first two; a particle without a life uses alpha2.
        float u = p.life > 0 ? 2.0f * float(p.age) / float(p.life) : 1.0f;
        p.alpha = u < 1.0f ? (1.0f - u) * t->alpha1 + u * t->alpha2 : (2.0f - u) * t->alpha2 + (u - 1.0f) * t->alpha3;
    }
}

}  // namespace

void Particle_VectorToMotion(double vx, double vy, float& direction, float& speed) {
    // A zero vector has no heading, so the old direction is kept.
    double d = direction;
    if (vx != 0.0) {
        double g = std::atan2(vy, vx) * 180.0 / kPi;
        // Turns the downward y angle into a counterclockwise one: the vector (1, 1) has g = 45 and
        // gives 315.
        d = g > 0.0 ? 360.0 - g : -g;
    } else if (vy > 0.0) {
        d = 270.0;
    } else if (vy < 0.0) {
        d = 90.0;
    }
    // Wraps a kept direction too: -90 becomes 270.
    direction = float(d - std::floor(d / 360.0) * 360.0);
    speed = float(std::sqrt(vx * vx + vy * vy));
}

// Ageing comes first, so particles that die are not moved. Deflectors follow the move because they
// need its start and end, and appearance comes after the changers so that it uses the new types.
// Emitters run last, so their particles are first aged and moved in the next update.
void ParticleSystem_Update(int32_t system) {
    SParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    AgeParticles(system, s->particles);
    MoveParticles(*s);
    if (!s->deflectors.empty()) ApplyDeflectors(*s);
    if (!s->changers.empty()) ApplyChangers(*s);
    if (!s->destroyers.empty()) ApplyDestroyers(*s);
    UpdateAppearance(*s);
    for (size_t i = 0; i < s->emitters.size(); ++i) {
        const SParticleEmitter& e = s->emitters[i];
        // A negative number is passed on as well, since the burst treats it as a chance.
        if (e.exists && e.number != 0) ParticleEmitter_Burst(system, int32_t(i), e.type, e.number);
    }
}

void ParticleSystem_UpdateAll() {
    ProfileScope profile(PROF_ParticleSystem_UpdateAll);
    for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
        const SParticleSystem* s = ParticleSystem_Get(i);
        // The flag matters only here; calling ParticleSystem_Update directly works with it off.
        if (s && s->autoUpdate) ParticleSystem_Update(i);
    }
}
