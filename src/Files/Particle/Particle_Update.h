#pragma once
// The per-step update of particle systems: particles age, die and spawn, move, bounce off
// deflectors, are changed by changers and removed by destroyers, change their look over their
// life, and emitters with a stream make new ones.
#include <cstdint>

// Updates every system in use that updates automatically, in index order (the step's last pass
// before the room is drawn).
void ParticleSystem_UpdateAll();
// One update of a system in use.
void ParticleSystem_Update(int32_t system);

// The motion that a velocity gives: direction in degrees 0..360 and speed (a zero velocity keeps
// the direction).
void Particle_VectorToMotion(double vx, double vy, float& direction, float& speed);
