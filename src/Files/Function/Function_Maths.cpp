// The maths group: kind tests, array accessors, random numbers, arithmetic and trigonometry,
// aggregates, vector functions and the comparison epsilon, with the string built-ins that the
// group registers among them.
#include <math.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Files/Base/Random.h"
#include "Files/Base/Timing.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM_Operand.h"
#include "Files/Function/Function_String.h"
#include "Files/Function/Function_Value.h"
#include "Files/Variable/ScriptArray.h"

namespace {

// The 32-bit float pi that degree conversions use.
constexpr float kPi = 3.1415927410125732f;
// The single-precision pi written out as a double, so that degtorad and radtodeg can work in
// double and still use the same pi as the float functions. A full double pi would change their
// results from about the eighth significant digit.
constexpr double kPiDouble = 3.1415927410125732;

using Args = ScriptValue*;

double Num(const Args args, int i) { return Value_Number(args[i]); }
// Narrowing to float keeps about seven digits, so 16777217 becomes 16777216. Handlers that read
// through Flt lose this precision before they calculate; those that read through Num do not.
float Flt(const Args args, int i) { return static_cast<float>(Value_Number(args[i])); }

void SetNumber(ScriptValue& result, double number) { ScriptValue_SetReal(result, number); }

// Results whose magnitude is below 1e-5 become 0.
float Snap(float value) { return std::fabs(value) < 1e-5f ? 0.0f : value; }

// A 63-bit draw (two values, the first the low half) reduced modulo |n|, with n's sign.
int64_t Random_Int64(int64_t n) {
    // The two draws are separate statements because the order of calls inside one expression is
    // not fixed. Swapping them would change the numbers that a given seed produces.
    uint64_t low = Random_Next();
    uint64_t high = Random_Next();
    // Clearing the top bit keeps the draw within the non-negative range of int64_t.
    uint64_t r = ((high << 32) | low) & 0x7FFFFFFFFFFFFFFFull;
    // Negating as unsigned also works for the lowest int64_t, whose magnitude has no positive
    // int64_t form.
    uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    // Zero is tested after both draws, so a zero range still advances the generator by two steps.
    // The test also prevents a modulo by zero.
    if (magnitude == 0) return 0;
    auto value = static_cast<int64_t>(r % magnitude);
    return n < 0 ? -value : value;
}

// Accepts only the exact argument count and an array that is not null. The callers do nothing when
// this fails, which leaves their result as it was.
bool HasArray(int32_t argc, const Args args, int32_t needed) {
    return argc == needed && args[0].Kind() == VALUE_ARRAY && args[0].arr;
}

// ---- Kind tests: the whole kind word, flag bits included, against the code ----

template <uint32_t Code>
void F_IsKind(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, args[0].kind == Code ? 1.0 : 0.0);
}

// ---- Array accessors: the argument shares the caller's array, so writes reach it ----

void F_ArrayLength1D(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (args[0].Kind() != VALUE_ARRAY || !args[0].arr) return;
    const ScriptArray* array = args[0].arr;
    // Only the first row is measured, and an array without rows has length 0. An argument that is
    // not an array leaves the result untouched.
    SetNumber(result, array->rowCount > 0 ? array->rows[0].length : 0);
}

void F_ArrayLength2D(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    if (args[0].Kind() != VALUE_ARRAY || !args[0].arr || args[1].Kind() != VALUE_REAL) return;
    const ScriptArray* array = args[0].arr;
    double n = args[1].real;
    // The range is tested on the double before the cast, so a huge number or NaN never reaches
    // int32_t. Fractions are cut: with three rows, 2.9 reads row 2, and -0.5 truncates to zero and
    // reads row 0.
    if (n < array->rowCount && std::trunc(n) >= 0) SetNumber(result, array->rows[int32_t(n)].length);
}

void F_ArrayHeight2D(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (HasArray(argc, args, 1)) SetNumber(result, args[0].arr->rowCount);
}

// Packs row and column into the single index that the element functions take. If the stride were
// 32000, row 2 and column 5 would give 64005. The arithmetic is unsigned, so large values wrap
// instead of overflowing a signed integer. Callers must have checked the argument count, since
// this reads args[1] and args[2].
int32_t Index2D(const Args args) {
    return int32_t(uint32_t(Arg_GetInt(args, 1)) * ARRAY_ROW_STRIDE + uint32_t(Arg_GetInt(args, 2)));
}

void F_ArrayGet(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (HasArray(argc, args, 2)) ScriptValue_GetArrayElement(result, args[0], Arg_GetInt(args, 1));
}

void F_ArrayGet2D(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (HasArray(argc, args, 3)) ScriptValue_GetArrayElement(result, args[0], Index2D(args));
}

// Chooses at compile time what an array write returns. Written serves the _pre built-ins and
// Previous the _post ones, matching the values that prefix and postfix operators yield; None
// leaves the result alone.
enum class SetResult { None, Written, Previous };

// Writes value at index of the argument's array; the result is nothing, the value written, or
// the element's value before the write.
void ArraySet(ScriptValue& result, Args args, int32_t index, const ScriptValue& value, SetResult mode) {
    // The old element has to be read before the write below replaces it.
    if (mode == SetResult::Previous) ScriptValue_GetArrayElement(result, args[0], index);
    ScriptValue_SetArrayElement(args[0], value, index);
    // Copies the argument that was written and does not read the element back.
    if (mode == SetResult::Written) ScriptValue_Copy(result, value);
}

template <SetResult Mode>
void F_ArraySet(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (HasArray(argc, args, 3)) ArraySet(result, args, Arg_GetInt(args, 1), args[2], Mode);
}

template <SetResult Mode>
void F_ArraySet2D(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (HasArray(argc, args, 4)) ArraySet(result, args, Index2D(args), args[3], Mode);
}

// ---- Random numbers ----

void F_Random(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // A negative argument flips the sign of the result, because the draw is made for 1.0 and
    // scaled afterwards.
    SetNumber(result, Random_Real(1.0) * Num(args, 0));
}

void F_RandomRange(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The bounds may come in either order. If one is NaN, fmin and fmax both pick the other, and
    // the range shrinks to that single number.
    double lo = std::fmin(Num(args, 0), Num(args, 1)), hi = std::fmax(Num(args, 0), Num(args, 1));
    SetNumber(result, lo + Random_Real(1.0) * (hi - lo));
}

void F_IRandom(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    double x = Num(args, 0);
    // Moving one away from zero before truncating makes the end value reachable. An argument of 5
    // becomes 6 and gives 0 to 5; -5 becomes -6 and gives -5 to 0; 2.7 becomes 3 and gives 0 to 2.
    SetNumber(result, double(Random_Int64(Real_TruncateToInt64(x >= 0 ? x + 1 : x - 1))));
}

void F_IRandomRange(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    double lo = std::fmin(Num(args, 0), Num(args, 1)), hi = std::fmax(Num(args, 0), Num(args, 1));
    int64_t base = Real_TruncateToInt64(lo);
    // The added 1 includes the upper bound: 3 and 7 give a count of 5 and results from 3 to 7. The
    // fraction is cut after the subtraction, so 1.5 and 3.4 give a count of 2, starting from 1.
    SetNumber(result, double(base) + double(Random_Int64(Real_TruncateToInt64(hi - lo + 1))));
}

void F_RandomSetSeed(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) {
    // Only the low 32 bits survive, so -1 seeds with 4294967295, and 4294967296 seeds the same as
    // 0.
    Random_Seed(static_cast<uint32_t>(Real_TruncateToInt64(Num(args, 0))));
}

void F_RandomGetSeed(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetNumber(result, Random_GetSeed());
}

void F_Randomize(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    auto t = static_cast<uint64_t>(Timing_GetTime() + Timing_GetStart());
    auto lo = static_cast<uint32_t>(t), hi = static_cast<uint32_t>(t >> 32);
    // Folds the 64-bit time into 32 bits, then crosses the halves of the low word so that each
    // affects the other. With hi at 0 and lo at 0x00010002, the terms 0x00010002, 0x00000001 and
    // 0x00020000 combine to 0x00030003.
    uint32_t seed = (lo + hi) ^ ((lo >> 16) & 0xFFFFu) ^ (lo << 16);
    Random_Seed(seed);
    // Seeds with the top bit set are returned as negative numbers. Passing such a number to
    // random_set_seed restores the same 32 bits.
    SetNumber(result, static_cast<int32_t>(seed));
}

void F_Choose(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc <= 0) return;
    uint32_t index = Random_Int(argc);
    // Keeps the index inside the arguments even if the draw equals the count. The test above has
    // already ruled out an empty list, for which the subtraction would wrap.
    if (index >= uint32_t(argc)) index = uint32_t(argc) - 1;
    ScriptValue_Copy(result, args[index]);
}

// ---- Arithmetic and trigonometry ----

void F_Abs(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The argument passes through float, so the absolute value of -0.1 is the float nearest 0.1,
    // not the double.
    SetNumber(result, std::fabs(Flt(args, 0)));
}

void F_Round(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The result goes through a 32-bit integer, whereas floor and ceil stay in double and keep
    // larger magnitudes.
    SetNumber(result, Real_RoundToInt32(Num(args, 0)));
}

void F_Floor(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { SetNumber(result, std::floor(Num(args, 0))); }
void F_Ceil(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { SetNumber(result, std::ceil(Num(args, 0))); }

void F_Sign(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    double x = Num(args, 0);
    // NaN needs its own test because it fails every ordered comparison; it counts as negative
    // here.
    SetNumber(result, (x < 0 || std::isnan(x)) ? -1.0 : x == 0 ? 0.0 : 1.0);
}

void F_Frac(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    double x = Num(args, 0);
    // The fraction keeps the sign of the input: -2.75 gives -0.75.
    SetNumber(result, x - std::trunc(x));
}

void F_Sqrt(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    double x = Num(args, 0);
    // NaN is rejected along with negative numbers. After the error the result is left unset by
    // this handler.
    if (x < 0 || std::isnan(x)) return Function_ReportError(false, "Cannot apply sqrt to negative number.");
    SetNumber(result, std::sqrt(x));
}

void F_Sqr(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { SetNumber(result, Num(args, 0) * Num(args, 0)); }
void F_Exp(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { SetNumber(result, std::exp(Num(args, 0))); }
void F_Ln(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { SetNumber(result, std::log(Num(args, 0))); }
void F_Log2(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The quotient of two rounded logarithms can miss a whole number in its last bits, even for a
    // power of two.
    SetNumber(result, std::log(Num(args, 0)) / std::log(2.0));
}
void F_Log10(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) { SetNumber(result, std::log10(Num(args, 0))); }

float ToRadians(float degrees) { return degrees * kPi / 180.0f; }
float ToDegrees(float radians) { return radians * 180.0f / kPi; }

// One body serves six built-ins, with the C function and the unit fixed at compile time. Snap
// hides the rounding of pi: the cosine of 90 degrees comes out near 1e-7 or smaller in float and
// is returned as exactly 0.
template <float (*Fn)(float), bool Degrees>
void F_Trig(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    float x = Flt(args, 0);
    SetNumber(result, Snap(Fn(Degrees ? ToRadians(x) : x)));
}

template <bool Cosine, bool Degrees>
void F_ArcTrig(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    float x = Flt(args, 0);
    // Written as a negated range test so that NaN fails too. The value is already a float here, so
    // an input such as 1.00000001 has been rounded to 1 and passes.
    if (!(x >= -1.0f && x <= 1.0f))
        return Function_ReportError(false, Cosine ? "Error in function arccos()." : "Error in function arcsin().");
    float angle = Cosine ? acosf(x) : asinf(x);
    // Snapping comes after the conversion, so the 1e-5 limit applies to the unit the script
    // receives.
    SetNumber(result, Snap(Degrees ? ToDegrees(angle) : angle));
}

template <bool Degrees>
void F_ArcTan(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    float angle = atanf(Flt(args, 0));
    SetNumber(result, Snap(Degrees ? ToDegrees(angle) : angle));
}

template <bool Degrees>
void F_ArcTan2(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The first argument is y and the second x. Both signs count, so 1 and -1 in degrees give
    // about 135, where a plain arctangent of the quotient would give -45.
    float angle = atan2f(Flt(args, 0), Flt(args, 1));
    SetNumber(result, Snap(Degrees ? ToDegrees(angle) : angle));
}

void F_DegToRad(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Works in double and does not snap small results, unlike the trigonometric built-ins.
    SetNumber(result, Num(args, 0) * kPiDouble / 180.0);
}
void F_RadToDeg(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, Num(args, 0) * 180.0 / kPiDouble);
}
void F_Power(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Cases that pow cannot express yield NaN without an error report, such as -8 raised to one
    // third.
    SetNumber(result, std::pow(Num(args, 0), Num(args, 1)));
}
void F_LogN(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The base is the first argument: 2 and 8 give about 3.
    SetNumber(result, std::log(Num(args, 1)) / std::log(Num(args, 0)));
}

// ---- Aggregates ----

template <bool Max>
void F_MinMax(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    for (int32_t i = 0; i < argc; ++i) {
        // Checked for all arguments before any comparison, because the code below reads the real
        // field directly. The raw kind must equal VALUE_REAL, so 32-bit and 64-bit integers are
        // refused as well as strings.
        if (args[i].kind != VALUE_REAL) {
            return Function_ReportError(false, Max ? "Error max(): illegal argument; strings not permitted"
                                                   : "Error min(): illegal argument; strings not permitted");
        }
    }
    if (argc <= 0) return;
    // A NaN in first place stays the result, since no later comparison with it succeeds; a NaN
    // further on is skipped.
    double best = args[0].real;
    for (int32_t i = 1; i < argc; ++i)
        if (Max ? args[i].real > best : args[i].real < best) best = args[i].real;
    SetNumber(result, best);
}

void F_Mean(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc <= 0) return;
    double sum = 0;
    for (int32_t i = 0; i < argc; ++i) sum += Num(args, i);
    SetNumber(result, sum / argc);
}

// Sorts by taking the smallest remaining value each time; a taken value counts as 2147483647.
void F_Median(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc <= 0) return;
    std::vector<double> values(argc);
    for (int32_t i = 0; i < argc; ++i) values[i] = Num(args, i);
    double taken = 0;
    // Runs argc / 2 + 1 times, so the last value taken is the middle one. Three values stop at the
    // second smallest. Four values stop at the third, so 1, 2, 3 and 4 give 3: an even count
    // yields the upper middle value, not an average.
    for (int32_t k = 0; k <= argc / 2; ++k) {
        int32_t smallest = 0;
        for (int32_t i = 1; i < argc; ++i)
            if (values[i] < values[smallest]) smallest = i;
        taken = values[smallest];
        values[smallest] = 2147483647.0;
    }
    SetNumber(result, taken);
}

void F_Clamp(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc < 3) return;
    double x = Num(args, 0), lo = Num(args, 1), hi = Num(args, 2);
    // The upper limit is applied last and wins if the limits are reversed: 5 with limits 10 and 0
    // first becomes 10, then 0.
    if (lo > x) x = lo;
    if (x > hi) x = hi;
    SetNumber(result, x);
}

void F_Lerp(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc != 3) return;
    double a = Num(args, 0), b = Num(args, 1), t = Num(args, 2);
    // The factor is not limited to 0 to 1, so 0 and 10 with 1.5 give 15.
    SetNumber(result, a + (b - a) * t);
}

// ---- Vectors ----

void F_PointDistance(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Coordinates are narrowed before the subtraction, so two large positions less than a float
    // step apart can have distance 0.
    float dx = Flt(args, 2) - Flt(args, 0), dy = Flt(args, 3) - Flt(args, 1);
    SetNumber(result, std::sqrt(dx * dx + dy * dy));
}

void F_PointDistance3D(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    float dx = Flt(args, 3) - Flt(args, 0), dy = Flt(args, 4) - Flt(args, 1), dz = Flt(args, 5) - Flt(args, 2);
    SetNumber(result, std::sqrt(dx * dx + dy * dy + dz * dz));
}

void F_PointDirection(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    float dx = Flt(args, 2) - Flt(args, 0), dy = Flt(args, 3) - Flt(args, 1);
    // Handles vertical lines and equal points without atan2f. Directions run counterclockwise
    // while y grows downward, so a target with larger y lies at 270. Equal points give 0.
    if (dx == 0.0f) return SetNumber(result, dy > 0 ? 270.0 : dy < 0 ? 90.0 : 0.0);
    float d = ToDegrees(atan2f(dy, dx));
    // Mirrors the angle and brings it into 0 up to 360. An offset of (1, 1) has d at 45 and gives
    // 315; (1, -1) has d at -45 and gives 45.
    SetNumber(result, d > 0 ? 360.0f - d : -d);
}

// Values within 1e-4 of a whole number become that number (toward zero).
double SnapWhole(float v) {
    float whole = std::trunc(v);
    // The cut is one-sided: 3.00005 becomes 3, but 2.99995 truncates to 2, is too far from it and
    // stays as it is.
    return std::fabs(v - whole) < 1e-4f ? whole : v;
}

void F_LengthDirX(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, SnapWhole(cosf(ToRadians(Flt(args, 1))) * Flt(args, 0)));
}

void F_LengthDirY(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The sign is reversed to match point_direction, where 90 points towards smaller y: length 10
    // at direction 90 gives -10. The length is the first argument and the direction in degrees the
    // second.
    SetNumber(result, SnapWhole(-(sinf(ToRadians(Flt(args, 1))) * Flt(args, 0))));
}

void F_DotProduct(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // The plain dot products stay in double; the normalised ones below calculate in float.
    SetNumber(result, Num(args, 0) * Num(args, 2) + Num(args, 1) * Num(args, 3));
}

void F_DotProduct3D(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, Num(args, 0) * Num(args, 3) + Num(args, 1) * Num(args, 4) + Num(args, 2) * Num(args, 5));
}

void F_DotProductNormalised(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    float x1 = Flt(args, 0), y1 = Flt(args, 1), x2 = Flt(args, 2), y2 = Flt(args, 3);
    float length1 = std::sqrt(x1 * x1 + y1 * y1), length2 = std::sqrt(x2 * x2 + y2 * y2);
    // Dividing by both lengths leaves the cosine of the angle between the vectors, up to rounding.
    // A vector of length zero gives NaN, from 0 divided by 0.
    SetNumber(result, (x1 * x2 + y1 * y2) / (length2 * length1));
}

void F_DotProduct3DNormalised(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    float x1 = Flt(args, 0), y1 = Flt(args, 1), z1 = Flt(args, 2);
    float x2 = Flt(args, 3), y2 = Flt(args, 4), z2 = Flt(args, 5);
    float length1 = std::sqrt(x1 * x1 + y1 * y1 + z1 * z1), length2 = std::sqrt(x2 * x2 + y2 * y2 + z2 * z2);
    // Same calculation with a third component, including NaN for a vector of length zero.
    SetNumber(result, (x1 * x2 + y1 * y2 + z1 * z2) / (length2 * length1));
}

// ---- Epsilon and angles ----

void F_MathSetEpsilon(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc != 1 || args[0].Kind() != VALUE_REAL) return;
    double e = args[0].real;
    // Zero is allowed and 1 is not. NaN fails both comparisons, so it takes the error branch and
    // the shared MathEpsilon keeps its value.
    if (e >= 0 && e < 1)
        MathEpsilon = e;
    else
        Function_ReportError(true, "math_set_epsilon :: value should be between 0 and 1");
}

void F_AngleDifference(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    if (argc != 2 || args[0].Kind() != VALUE_REAL || args[1].Kind() != VALUE_REAL)
        return Function_ReportError(true, "angle_difference: illegal argument or argument count");
    float d = Flt(args, 0) - Flt(args, 1);
    d = std::fmod(d, 360.0f);
    // The first fmod leaves a value between -360 and 360, so adding 540 makes it positive and the
    // second fmod cannot return a negative one. Taking 180 off then gives -180 up to, but not
    // including, 180. For angles 10 and 350, d goes from -340 to 200, stays 200, and ends at 20.
    // Opposite directions give -180.
    d = d + 540.0f;
    d = std::fmod(d, 360.0f);
    SetNumber(result, d - 180.0f);
}

}  // namespace

// Ties script names to handlers and argument counts. Template handlers appear under several names,
// each with its own arguments, so a change to one body affects all of its built-ins.
void InitMathFunctions() {
    Function_Register("is_real", F_IsKind<VALUE_REAL>, 1);
    Function_Register("is_string", F_IsKind<VALUE_STRING>, 1);
    Function_Register("is_array", F_IsKind<VALUE_ARRAY>, 1);
    Function_Register("is_undefined", F_IsKind<VALUE_UNDEFINED>, 1);
    Function_Register("is_int32", F_IsKind<VALUE_INT32>, 1);
    Function_Register("is_int64", F_IsKind<VALUE_INT64>, 1);
    Function_Register("is_ptr", F_IsKind<VALUE_PTR>, 1);
    Function_Register("is_vec3", F_IsKind<VALUE_VEC3>, 1);
    Function_Register("is_vec4", F_IsKind<VALUE_VEC3>, 1);  // no kind of its own
    Function_Register("is_matrix", F_IsKind<VALUE_MATRIX>, 1);
    Function_Register("array_length_1d", F_ArrayLength1D, 1);
    Function_Register("array_length_2d", F_ArrayLength2D, 2);
    Function_Register("array_height_2d", F_ArrayHeight2D, 1);
    Function_Register("array_get", F_ArrayGet, 2);
    Function_Register("array_set", F_ArraySet<SetResult::None>, 3);
    Function_Register("array_set_pre", F_ArraySet<SetResult::Written>, 3);
    Function_Register("array_set_post", F_ArraySet<SetResult::Previous>, 3);
    Function_Register("array_get_2D", F_ArrayGet2D, 3);
    Function_Register("array_set_2D", F_ArraySet2D<SetResult::None>, 4);
    Function_Register("array_set_2D_pre", F_ArraySet2D<SetResult::Written>, 4);
    Function_Register("array_set_2D_post", F_ArraySet2D<SetResult::Previous>, 4);
    Function_Register("random", F_Random, 1);
    Function_Register("random_range", F_RandomRange, 2);
    Function_Register("irandom", F_IRandom, 1);
    Function_Register("irandom_range", F_IRandomRange, 2);
    Function_Register("random_set_seed", F_RandomSetSeed, 1);
    Function_Register("random_get_seed", F_RandomGetSeed, 0);
    Function_Register("randomize", F_Randomize, 0);
    Function_Register("abs", F_Abs, 1);
    Function_Register("round", F_Round, 1);
    Function_Register("floor", F_Floor, 1);
    Function_Register("ceil", F_Ceil, 1);
    Function_Register("sign", F_Sign, 1);
    Function_Register("frac", F_Frac, 1);
    Function_Register("sqrt", F_Sqrt, 1);
    Function_Register("sqr", F_Sqr, 1);
    Function_Register("exp", F_Exp, 1);
    Function_Register("ln", F_Ln, 1);
    Function_Register("log2", F_Log2, 1);
    Function_Register("log10", F_Log10, 1);
    Function_Register("sin", F_Trig<sinf, false>, 1);
    Function_Register("cos", F_Trig<cosf, false>, 1);
    Function_Register("tan", F_Trig<tanf, false>, 1);
    Function_Register("arcsin", F_ArcTrig<false, false>, 1);
    Function_Register("arccos", F_ArcTrig<true, false>, 1);
    Function_Register("arctan", F_ArcTan<false>, 1);
    Function_Register("arctan2", F_ArcTan2<false>, 2);
    Function_Register("dsin", F_Trig<sinf, true>, 1);
    Function_Register("dcos", F_Trig<cosf, true>, 1);
    Function_Register("dtan", F_Trig<tanf, true>, 1);
    Function_Register("darcsin", F_ArcTrig<false, true>, 1);
    Function_Register("darccos", F_ArcTrig<true, true>, 1);
    Function_Register("darctan", F_ArcTan<true>, 1);
    Function_Register("darctan2", F_ArcTan2<true>, 2);
    Function_Register("degtorad", F_DegToRad, 1);
    Function_Register("radtodeg", F_RadToDeg, 1);
    Function_Register("power", F_Power, 2);
    Function_Register("logn", F_LogN, 2);
    // A count of -1 goes to handlers that accept a varying number of arguments and rely on argc,
    // so those must cope with an empty list themselves.
    Function_Register("min", F_MinMax<false>, -1);
    Function_Register("max", F_MinMax<true>, -1);
    Function_Register("min3", F_MinMax<false>, 3);
    Function_Register("max3", F_MinMax<true>, 3);
    Function_Register("mean", F_Mean, -1);
    Function_Register("median", F_Median, -1);
    Function_Register("choose", F_Choose, -1);
    Function_Register("clamp", F_Clamp, 3);
    Function_Register("lerp", F_Lerp, 3);
    // The string handlers from here to string_count are declared in Function_String.h.
    Function_Register("real", F_Real, 1);
    Function_Register("string", F_String, 1);
    Function_Register("string_format", F_StringFormat, 3);
    Function_Register("chr", F_Chr, 1);
    Function_Register("ansi_char", F_AnsiChar, 1);
    Function_Register("ord", F_Ord, 1);
    Function_Register("string_length", F_StringLength, 1);
    Function_Register("string_pos", F_StringPos, 2);
    Function_Register("string_copy", F_StringCopy, 3);
    Function_Register("string_char_at", F_StringCharAt, 2);
    Function_Register("string_ord_at", F_StringOrdAt, 2);
    Function_Register("string_byte_length", F_StringByteLength, 1);
    Function_Register("string_byte_at", F_StringByteAt, 2);
    Function_Register("string_set_byte_at", F_StringSetByteAt, 3);
    Function_Register("string_delete", F_StringDelete, 3);
    Function_Register("string_insert", F_StringInsert, 3);
    Function_Register("string_lower", F_StringLower, 1);
    Function_Register("string_upper", F_StringUpper, 1);
    Function_Register("string_repeat", F_StringRepeat, 2);
    Function_Register("string_letters", F_StringLetters, 1);
    Function_Register("string_digits", F_StringDigits, 1);
    Function_Register("string_lettersdigits", F_StringLettersDigits, 1);
    Function_Register("string_replace", F_StringReplace, 3);
    Function_Register("string_replace_all", F_StringReplaceAll, 3);
    Function_Register("string_count", F_StringCount, 2);
    Function_Register("point_distance", F_PointDistance, 4);
    Function_Register("point_direction", F_PointDirection, 4);
    Function_Register("lengthdir_x", F_LengthDirX, 2);
    Function_Register("lengthdir_y", F_LengthDirY, 2);
    Function_Register("point_distance_3d", F_PointDistance3D, 6);
    Function_Register("dot_product", F_DotProduct, 4);
    Function_Register("dot_product_normalised", F_DotProductNormalised, 4);
    Function_Register("dot_product_3d", F_DotProduct3D, 6);
    Function_Register("dot_product_3d_normalised", F_DotProduct3DNormalised, 6);
    Function_Register("math_set_epsilon", F_MathSetEpsilon, 1);
    Function_Register("angle_difference", F_AngleDifference, 2);
}
