#pragma once
// The checks every script value passes before the physics library sees it. The library stops
// the process on a failed assertion, so a value it would assert on is refused here: nothing
// changes, and the refusal is reported as the library's own assertion would be.
#include <cstdint>

#include <box2d/box2d.h>

#include "Files/Base/VCL.h"

// Installed by "-debug" (and the options' debug switch): refusals become non-fatal script errors.
void Physics_InstallAssertHandler();
bool Physics_AssertHandlerInstalled();
// Reports a refused value: "%ls %s" from the text and the (empty) message text, through the
// script error reporter when the hook is installed, else on the debug console. Returns false.
bool Physics_Refuse(const wchar_t* text);
// A formatted non-fatal script error of the physics subsystem.
void Physics_ReportError(const char* format, ...) ZX_PRINTF(1, 2);

// Each refuses (and reports) a value the library cannot take; true when the value is fine.
bool Physics_CheckFinite(const wchar_t* text, float value);
bool Physics_CheckFinite(const wchar_t* text, float a, float b);
bool Physics_CheckScale(float scale);
bool Physics_CheckPositive(const wchar_t* text, float value);
bool Physics_CheckNotNegative(const wchar_t* text, float value);
// A polygon the library accepts: 3 to 8 points whose hull, after points closer than half the
// linear slop are welded, has 3 corners, edges of some length and an area.
bool Physics_CheckPolygon(const b2Vec2* points, int32_t count);
// A chain of at least 2 points (3 for a loop) with no two neighbours (a loop's ends included)
// closer than the linear slop.
bool Physics_CheckChain(const b2Vec2* points, int32_t count, bool loop);
// One fixture's part in a body's mass.
struct SPhysicsMassPart {
    const b2Shape* shape;
    float density;
};
// Whether a dynamic body of these parts gets mass properties the library accepts: it sums them
// as the library does and needs a finite mass and, when it turns, a positive inertia about the
// centre of mass (a small shape far from the body origin can cancel it away).
bool Physics_CheckMassParts(const SPhysicsMassPart* parts, int32_t count, bool fixedRotation);
// Mass data the library can apply to a body of that rotation flag.
bool Physics_CheckMassData(const b2MassData& data, bool fixedRotation);
