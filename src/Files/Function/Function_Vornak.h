#pragma once
// The device and service group is registered in one fixed order that mixes its sources; each
// source lists its built-ins by name and the order table in Function_Vornak.cpp picks them up.
#include <cstddef>
#include <span>

#include "Files/Code/Code_Function.h"

struct VornakBuiltin {
    const char* name;
    BuiltinFunction function;
};

// Virtual keys, URLs, timer, locale, GUI layer, pointer devices, application surface,
// release mode, player_run (Function_Vornak_Device.cpp).
std::span<const VornakBuiltin> Vornak_DeviceBuiltins();
// Base64 and the text and file digests (Function_Vornak_Digest.cpp).
std::span<const VornakBuiltin> Vornak_DigestBuiltins();
// Achievement built-ins (Function_Vornak_Achievement.cpp).
std::span<const VornakBuiltin> Vornak_AchievementBuiltins();
// Services without a back end here: ads, social, cloud, analytics, tiles, fixed device answers
// (Function_Vornak_Services.cpp).
std::span<const VornakBuiltin> Vornak_ServiceBuiltins();

// Loads the achievement cache and registers the device and service group in its fixed order.
void InitVornakFunctions();
