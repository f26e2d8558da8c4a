// 3D mode, drawing depth, projections and the world transform with its stack.
#include "Files/Graphics/Graphics_3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/Graphics/Graphics_Matrix.h"
#include "Files/Graphics/Graphics_Settings.h"
#include "Files/Graphics_API/Graphics_API.h"

// The mode switch and the projection setters below write this state; it must be changed together
// with the matrices it describes.
S3DState g_3D;

namespace {

// The matrix slots passed to GraphicsAPI_SetMatrix and GraphicsAPI_GetMatrix.
enum { kView = 0, kProjection = 1, kWorld = 2 };
constexpr int kStackSize = 51;

// Saved world matrices. top is the index of the latest one, from 0 to 50, and -1 means empty.
struct STransformStack {
    float matrices[kStackSize][16];
    int top = -1;
};
STransformStack TransformStack;

void SetView(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, float upX, float upY,
             float upZ) {
    const float eye[3] = {fromX, fromY, fromZ}, target[3] = {toX, toY, toZ}, up[3] = {upX, upY, upZ};
    float view[16];
    Matrix_BuildLookAt(view, eye, target, up);
    GraphicsAPI_SetMatrix(kView, view);
}

// The projection setters' rotation: -angle in radians with pi as its single-precision value.
double ViewRotation(float angle) { return -double(angle) * double(3.1415927f) / 180.0; }

// Range and orthographic flag are stored along with the matrix, so readers of g_3D never see
// values of an earlier projection.
void SetRangeAndProjection(float zNear, float zFar, bool orthographic, const float projection[16]) {
    g_3D.zNear = zNear;
    g_3D.zFar = zFar;
    g_3D.orthographic = orthographic;
    GraphicsAPI_SetMatrix(kProjection, projection);
}

void SetWorld(const float matrix[16]) { GraphicsAPI_SetMatrix(kWorld, matrix); }

// The existing world transform, then the new one.
void AddWorld(const float matrix[16]) {
    float world[16], product[16];
    GraphicsAPI_GetMatrix(kWorld, world);
    Matrix_Multiply(product, world, matrix);
    SetWorld(product);
}

// The offset sits in elements 12 to 14, the same places GR_3D_Transform_Vertex adds it from.
void Translation(float out[16], float x, float y, float z) {
    Matrix_Identity(out);
    out[12] = x, out[13] = y, out[14] = z;
}

void Scaling(float out[16], float xs, float ys, float zs) {
    Matrix_Identity(out);
    out[0] = xs, out[5] = ys, out[10] = zs;
}

// The angle is negated here for both axis setters; the X, Y and Z setters hand theirs to the
// matrix builders unchanged.
void RotationAxis(float out[16], float x, float y, float z, float angle) {
    float axis[3] = {x, y, z};
    Matrix_BuildRotationAxis(out, axis, -angle);
}

}  // namespace

bool GR_3D_Set_Mode(bool on) {
    // Setting the mode it already has neither flushes nor touches perspective and hidden, so
    // values set by hand survive a repeated call.
    if (on == g_3D.mode) return true;
    // Drawing already batched belongs to the old mode and has to go out before the state changes.
    GraphicsAPI_FlushBatch();
    g_3D.mode = on;
    g_3D.perspective = on;
    GR_3D_Set_Hidden(on);
    return true;
}

// Only the view changes; projection, depth range and the culling flag keep their earlier values.
void GR_3D_Set_Projection(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, float upX,
                          float upY, float upZ) {
    SetView(fromX, fromY, fromZ, toX, toY, toZ, upX, upY, upZ);
}

void GR_3D_Set_Projection_Ext(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, float upX,
                              float upY, float upZ, float angle, float aspect, float zNear, float zFar) {
    SetView(fromX, fromY, fromZ, toX, toY, toZ, upX, upY, upZ);
    float projection[16];
    // The angle comes in degrees and the builder takes radians.
    Matrix_BuildPerspectiveFOV(projection, angle * kDegreesToRadians, aspect, zNear, zFar);
    SetRangeAndProjection(zNear, zFar, false, projection);
    g_3D.viewCullingOff = false;
}

// The view looks at the rectangle's centre along z, from z = -16000. With a range of 1 to 32000 it
// reaches z = 16000, the upper limit of the drawing depth. The angle turns the up vector: 0 gives
// (0, 1, 0), and 90 gives about (-1, 0, 0).
void GR_3D_Set_Projection_Ortho(float x, float y, float w, float h, float angle) {
    float cx = x + w * 0.5f, cy = y + h * 0.5f;
    double a = ViewRotation(angle);
    SetView(cx, cy, -16000.0f, cx, cy, 0.0f, float(std::sin(a)), float(std::cos(a)), 0.0f);
    float projection[16];
    // The negative height flips the vertical axis.
    Matrix_BuildOrtho(projection, w, -h, 1.0f, 32000.0f);
    SetRangeAndProjection(1.0f, 32000.0f, true, projection);
    g_3D.viewCullingOff = true;
}

// The eye stands w away from the z = 0 plane, and the near plane at distance 1 is 1 wide and h / w
// high. For 640 × 480 that is 1 × 0.75, which grows to 640 × 480 at distance 640, so drawing at
// depth 0 exactly fills the rectangle. w must not be 0.
void GR_3D_Set_Projection_Perspective(float x, float y, float w, float h, float angle) {
    float cx = x + w * 0.5f, cy = y + h * 0.5f;
    double a = ViewRotation(angle);
    SetView(cx, cy, -w, cx, cy, 0.0f, float(std::sin(a)), float(std::cos(a)), 0.0f);
    float projection[16];
    Matrix_BuildPerspective(projection, w / w, h / w, 1.0f, 32000.0f);
    SetRangeAndProjection(1.0f, 32000.0f, false, projection);
    g_3D.viewCullingOff = false;
}

void GR_3D_Transform_Set_Identity() {
    float m[16];
    Matrix_Identity(m);
    SetWorld(m);
}

void GR_3D_Transform_Set_Translation(float x, float y, float z) {
    float m[16];
    Translation(m, x, y, z);
    SetWorld(m);
}

// The Add functions apply after what is already set, so order matters: scaling by 2 and then
// adding a translation of 10 takes x = 1 to 12, while the reverse takes it to 22.
void GR_3D_Transform_Add_Translation(float x, float y, float z) {
    float m[16];
    Translation(m, x, y, z);
    AddWorld(m);
}

void GR_3D_Transform_Set_Scaling(float xs, float ys, float zs) {
    float m[16];
    Scaling(m, xs, ys, zs);
    SetWorld(m);
}

void GR_3D_Transform_Add_Scaling(float xs, float ys, float zs) {
    float m[16];
    Scaling(m, xs, ys, zs);
    AddWorld(m);
}

void GR_3D_Transform_Set_Rotation_X(float angle) {
    float m[16];
    Matrix_BuildRotationX(m, angle);
    SetWorld(m);
}

void GR_3D_Transform_Add_Rotation_X(float angle) {
    float m[16];
    Matrix_BuildRotationX(m, angle);
    AddWorld(m);
}

void GR_3D_Transform_Set_Rotation_Y(float angle) {
    float m[16];
    Matrix_BuildRotationY(m, angle);
    SetWorld(m);
}

void GR_3D_Transform_Add_Rotation_Y(float angle) {
    float m[16];
    Matrix_BuildRotationY(m, angle);
    AddWorld(m);
}

void GR_3D_Transform_Set_Rotation_Z(float angle) {
    float m[16];
    Matrix_BuildRotationZ(m, angle);
    SetWorld(m);
}

void GR_3D_Transform_Add_Rotation_Z(float angle) {
    float m[16];
    Matrix_BuildRotationZ(m, angle);
    AddWorld(m);
}

void GR_3D_Transform_Set_Rotation_Axis(float x, float y, float z, float angle) {
    float m[16];
    RotationAxis(m, x, y, z, angle);
    SetWorld(m);
}

void GR_3D_Transform_Add_Rotation_Axis(float x, float y, float z, float angle) {
    float m[16];
    RotationAxis(m, x, y, z, angle);
    AddWorld(m);
}

// Only the saved matrices are forgotten; the current world transform stays.
void GR_3D_Transform_Stack_Clear() { TransformStack.top = -1; }

bool GR_3D_Transform_Stack_Empty() { return TransformStack.top < 0; }

bool GR_3D_Transform_Stack_Push() {
    // Refused when 51 matrices are saved; nothing is overwritten and the world transform is
    // unchanged.
    if (TransformStack.top >= kStackSize - 1) return false;
    ++TransformStack.top;
    GraphicsAPI_GetMatrix(kWorld, TransformStack.matrices[TransformStack.top]);
    return true;
}

// Restores the latest saved matrix and removes it. On an empty stack the world transform is left
// alone.
bool GR_3D_Transform_Stack_Pop() {
    if (TransformStack.top < 0) return false;
    SetWorld(TransformStack.matrices[TransformStack.top]);
    --TransformStack.top;
    return true;
}

// Restores like a pop but keeps the entry, so the same matrix can be restored again.
bool GR_3D_Transform_Stack_Top() {
    if (TransformStack.top < 0) return false;
    SetWorld(TransformStack.matrices[TransformStack.top]);
    return true;
}

// Drops the latest entry without restoring it, leaving the world transform as it is.
bool GR_3D_Transform_Stack_Discard() {
    if (TransformStack.top < 0) return false;
    --TransformStack.top;
    return true;
}

void GR_3D_Transform_Vertex(float& x, float& y, float& z) {
    float w[16];
    GraphicsAPI_GetMatrix(kWorld, w);
    // The inputs are copied first because x is overwritten before y and z are worked out from it.
    double px = x, py = y, pz = z;
    x = float(px * w[0] + py * w[4] + pz * w[8] + w[12]);
    y = float(px * w[1] + py * w[5] + pz * w[9] + w[13]);
    z = float(px * w[2] + py * w[6] + pz * w[10] + w[14]);
}
