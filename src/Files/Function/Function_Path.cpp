// The path built-ins: queries of paths and their points and positions, new paths and copies,
// and editing points, kind, closing, precision and shape.
#include "Files/Base/Common.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Value.h"
#include "Files/Path/Path_Main.h"

namespace {

using Args = ScriptValue*;

// Null when the index names no path; Get and Edit test it, and so must any body that calls this
// directly.
CPath* PathArg(const ScriptValue& value) { return Path_Get(Value_Rounded(value)); }
// Coordinates, speeds and positions are narrowed before the path sees them, so 0.1 is passed on as
// about 0.10000000149.
float Single(const ScriptValue& value) { return float(Value_Number(value)); }

// A missing path answers -1 without a message. A coordinate can be -1 as well, so a script that
// must tell them apart asks path_exists first.
template <typename Read>
void Get(ScriptValue& result, const ScriptValue& index, Read read) {
    const CPath* path = PathArg(index);
    ScriptValue_SetReal(result, path ? double(read(*path)) : -1.0);
}

// Applies the change to the path; nothing, silently, when the index names no path.
template <typename Change>
void Edit(const ScriptValue& index, Change change) {
    if (CPath* path = PathArg(index)) change(*path);
}

void F_PathExists(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    ScriptValue_SetReal(r, PathArg(a[0]) ? 1.0 : 0.0);
}
void F_PathGetName(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // The old contents of the result are released before the new string takes their place.
    ScriptValue_Free(r);
    ScriptValue_SetString(r, String_Duplicate(Path_GetName(Value_Rounded(a[0]))));
}
void F_PathGetLength(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CPath& p) { return p.GetLength(); });
}
void F_PathGetKind(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CPath& p) { return p.GetKind(); });
}
void F_PathGetClosed(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CPath& p) { return p.GetClosed() ? 1 : 0; });
}
void F_PathGetPrecision(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CPath& p) { return p.GetPrecision(); });
}
void F_PathGetNumber(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    Get(r, a[0], [](const CPath& p) { return p.GetCount(); });
}
// Point numbers are rounded, so 1.6 asks for point 2. No range is checked here: a number outside
// the path is left to GetPoint.
void F_PathGetPointX(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t n = Value_Rounded(a[1]);
    Get(r, a[0], [n](const CPath& p) { return p.GetPoint(n).x; });
}
void F_PathGetPointY(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t n = Value_Rounded(a[1]);
    Get(r, a[0], [n](const CPath& p) { return p.GetPoint(n).y; });
}
void F_PathGetPointSpeed(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    int32_t n = Value_Rounded(a[1]);
    Get(r, a[0], [n](const CPath& p) { return p.GetPoint(n).speed; });
}
void F_PathGetX(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    float f = Single(a[1]);
    Get(r, a[0], [f](const CPath& p) { return p.XPosition(f); });
}
void F_PathGetY(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    float f = Single(a[1]);
    Get(r, a[0], [f](const CPath& p) { return p.YPosition(f); });
}
// The speed at a position, as opposed to F_PathGetPointSpeed, which reads the speed held by one
// point.
void F_PathGetSpeed(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    float f = Single(a[1]);
    Get(r, a[0], [f](const CPath& p) { return p.SpeedPosition(f); });
}

void F_PathSetKind(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The conversion to unsigned turns a negative number into a very large one: -1 reaches SetKind
    // as 4294967295.
    uint32_t kind = uint32_t(Value_Rounded(a[1]));
    Edit(a[0], [kind](CPath& p) { p.SetKind(kind); });
}
void F_PathSetClosed(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    bool closed = Value_Number(a[1]) >= 0.5;
    Edit(a[0], [closed](CPath& p) { p.SetClosed(closed); });
}
void F_PathSetPrecision(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // Rounded with ties to even, so 4.5 becomes 4; any limit on the range is left to SetPrecision.
    int32_t precision = Value_Rounded(a[1]);
    Edit(a[0], [precision](CPath& p) { p.SetPrecision(precision); });
}

void F_PathAdd(ScriptValue& r, CInstance*, CInstance*, int32_t, Args) { ScriptValue_SetReal(r, Path_Add()); }

void F_PathDuplicate(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    // A missing path is reported, and the result is left as the caller set it. F_PathDelete works
    // the same way, unlike the queries above, which answer -1 silently.
    if (!PathArg(a[0])) return Function_ReportError(false, "Trying to duplicate non-existing path.");
    ScriptValue_SetReal(r, Path_Duplicate(Value_Rounded(a[0])));
}

void F_PathAssign(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // Neither index is looked up here. One false answer covers every failure, so the message
    // cannot say which of the two was wrong.
    if (!Path_Assign(Value_Rounded(a[0]), Value_Rounded(a[1]))) Function_ReportError(false, "Error assigning a path.");
}

void F_PathAppend(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    CPath* path = PathArg(a[0]);
    const CPath* other = PathArg(a[1]);
    // With both paths missing, only the first message appears, because the path to be extended is
    // tested first.
    if (!path) return Function_ReportError(false, "Appending to non-existing path.");
    if (!other) return Function_ReportError(false, "Appending a non-existing path.");
    // Equal arguments make path and other the same object, a case that any change to Append has to
    // allow for.
    path->Append(*other);
}

void F_PathDelete(ScriptValue& r, CInstance*, CInstance*, int32_t, Args a) {
    if (!PathArg(a[0])) return Function_ReportError(false, "Trying to delete non-existing path.");
    ScriptValue_SetReal(r, Path_Delete(Value_Rounded(a[0])) ? 1.0 : 0.0);
}

void F_PathAddPoint(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The lambda keeps only the pointer to the arguments, which is enough because Edit runs it at
    // once. The arguments are converted only when the path exists.
    Edit(a[0], [a](CPath& p) { p.AddPoint(Single(a[1]), Single(a[2]), Single(a[3])); });
}
void F_PathInsertPoint(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The point number comes first and moves the coordinates and speed one place along compared
    // with F_PathAddPoint. F_PathChangePoint reads the same layout.
    Edit(a[0], [a](CPath& p) { p.InsertPoint(Value_Rounded(a[1]), Single(a[2]), Single(a[3]), Single(a[4])); });
}
void F_PathChangePoint(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Edit(a[0], [a](CPath& p) { p.ChangePoint(Value_Rounded(a[1]), Single(a[2]), Single(a[3]), Single(a[4])); });
}
void F_PathDeletePoint(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Edit(a[0], [a](CPath& p) { p.DeletePoint(Value_Rounded(a[1])); });
}
void F_PathClearPoints(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // Empties the path's points through Clear; the path itself is not deleted, so its index
    // remains in use, unlike after F_PathDelete.
    Edit(a[0], [](CPath& p) { p.Clear(); });
}
void F_PathReverse(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Edit(a[0], [](CPath& p) { p.Reverse(); });
}
void F_PathMirror(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Edit(a[0], [](CPath& p) { p.Mirror(); });
}
void F_PathFlip(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Edit(a[0], [](CPath& p) { p.Flip(); });
}
void F_PathRotate(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // The angle is passed on in single precision and is neither wrapped nor limited here.
    Edit(a[0], [a](CPath& p) { p.Rotate(Single(a[1])); });
}
void F_PathRescale(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // Takes two separate numbers and both must be given; a single one does not stand for both.
    Edit(a[0], [a](CPath& p) { p.Rescale(Single(a[1]), Single(a[2])); });
}
void F_PathShift(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    Edit(a[0], [a](CPath& p) { p.Shift(Single(a[1]), Single(a[2])); });
}

}  // namespace

// Each count is one more than the highest argument its body reads, such as 5 for
// path_insert_point, which reads up to a[4]. The bodies do not check it, so keep the two in step.
// The names path_name and path_get_name share one body.
void InitPathFunctions() {
    Function_Register("path_name", F_PathGetName, 1);
    Function_Register("path_exists", F_PathExists, 1);
    Function_Register("path_get_name", F_PathGetName, 1);
    Function_Register("path_get_length", F_PathGetLength, 1);
    Function_Register("path_get_kind", F_PathGetKind, 1);
    Function_Register("path_get_closed", F_PathGetClosed, 1);
    Function_Register("path_get_precision", F_PathGetPrecision, 1);
    Function_Register("path_get_number", F_PathGetNumber, 1);
    Function_Register("path_get_point_x", F_PathGetPointX, 2);
    Function_Register("path_get_point_y", F_PathGetPointY, 2);
    Function_Register("path_get_point_speed", F_PathGetPointSpeed, 2);
    Function_Register("path_get_x", F_PathGetX, 2);
    Function_Register("path_get_y", F_PathGetY, 2);
    Function_Register("path_get_speed", F_PathGetSpeed, 2);
    Function_Register("path_set_kind", F_PathSetKind, 2);
    Function_Register("path_set_closed", F_PathSetClosed, 2);
    Function_Register("path_set_precision", F_PathSetPrecision, 2);
    Function_Register("path_add", F_PathAdd, 0);
    Function_Register("path_duplicate", F_PathDuplicate, 1);
    Function_Register("path_assign", F_PathAssign, 2);
    Function_Register("path_append", F_PathAppend, 2);
    Function_Register("path_delete", F_PathDelete, 1);
    Function_Register("path_add_point", F_PathAddPoint, 4);
    Function_Register("path_insert_point", F_PathInsertPoint, 5);
    Function_Register("path_change_point", F_PathChangePoint, 5);
    Function_Register("path_delete_point", F_PathDeletePoint, 2);
    Function_Register("path_clear_points", F_PathClearPoints, 1);
    Function_Register("path_reverse", F_PathReverse, 1);
    Function_Register("path_mirror", F_PathMirror, 1);
    Function_Register("path_flip", F_PathFlip, 1);
    Function_Register("path_rotate", F_PathRotate, 2);
    Function_Register("path_rescale", F_PathRescale, 3);
    Function_Register("path_shift", F_PathShift, 3);
}
