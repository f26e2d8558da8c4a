#pragma once
// The game's pseudo-random numbers: one WELL512a generator, seeded with 0 before the game starts.
#include <cstdint>

void Random_Seed(uint32_t seed);
uint32_t Random_GetSeed();
uint32_t Random_Next();
// A double in [0, x): the next value scaled by 2^-32, times x.
double Random_Real(double x);
// The next value modulo |n|; 0 for n = 0.
uint32_t Random_Int(int32_t n);
