#pragma once
// Registers the particle group ("Particle.." of the start-up's registration).
void InitParticleFunctions();
