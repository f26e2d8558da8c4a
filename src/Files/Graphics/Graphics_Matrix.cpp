// Matrix arithmetic in double precision on single-precision inputs; every stored element is
// rounded to single precision.
#include "Files/Graphics/Graphics_Matrix.h"

#include <cmath>
#include <cstring>

namespace {

// The output must be a separate array, since out[0] is written before a[0] and b[0] are read.
void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = float(double(a[1]) * b[2] - double(a[2]) * b[1]);
    out[1] = float(double(a[2]) * b[0] - double(a[0]) * b[2]);
    out[2] = float(double(a[0]) * b[1] - double(a[1]) * b[0]);
}

float Dot(const float a[3], const float b[3]) {
    return float(double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]);
}

// Sine and cosine of the angle in radians as a float, from degrees.
void SinCos(float degrees, double* s, double* c) {
    // The radians are rounded to single precision before the sine is taken, so a right angle gives
    // a tiny cosine rather than exactly 0.
    float radians = degrees * kDegreesToRadians;
    *s = std::sin(double(radians));
    *c = std::cos(double(radians));
}

}  // namespace

void Matrix_Identity(float out[16]) {
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = out[5] = out[10] = out[15] = 1.0f;
}

// Each element is a row of a times a column of b. Writing into either input would spoil elements
// still to be read.
void Matrix_Multiply(float out[16], const float a[16], const float b[16]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += double(a[r * 4 + k]) * double(b[k * 4 + c]);
            out[r * 4 + c] = float(sum);
        }
}

// A positive angle turns +Y towards -Z.
void Matrix_BuildRotationX(float out[16], float degrees) {
    double s, c;
    SinCos(degrees, &s, &c);
    Matrix_Identity(out);
    out[5] = float(c), out[6] = float(-s), out[9] = float(s), out[10] = float(c);
}

// A positive angle turns +X towards +Z.
void Matrix_BuildRotationY(float out[16], float degrees) {
    double s, c;
    SinCos(degrees, &s, &c);
    Matrix_Identity(out);
    out[0] = float(c), out[2] = float(s), out[8] = float(-s), out[10] = float(c);
}

// A positive angle turns +X towards -Y.
void Matrix_BuildRotationZ(float out[16], float degrees) {
    double s, c;
    SinCos(degrees, &s, &c);
    Matrix_Identity(out);
    out[0] = float(c), out[1] = float(-s), out[4] = float(s), out[5] = float(c);
}

// Turns the opposite way to the three single-axis builders for the same angle: about (0, 0, 1) it
// takes +X towards +Y. The caller's axis is changed to unit length, without which the matrix would
// also scale; it must not be zero.
void Matrix_BuildRotationAxis(float out[16], float axis[3], float degrees) {
    Vector3_Normalise(axis);
    double s, c;
    SinCos(degrees, &s, &c);
    double t = 1.0 - c, x = axis[0], y = axis[1], z = axis[2];
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = float(t * x * x + c);
    out[1] = float(t * x * y + s * z);
    out[2] = float(t * x * z - s * y);
    out[4] = float(t * x * y - s * z);
    out[5] = float(t * y * y + c);
    out[6] = float(t * y * z + s * x);
    out[8] = float(t * x * z + s * y);
    out[9] = float(t * y * z - s * x);
    out[10] = float(t * z * z + c);
    out[15] = 1.0f;
}

// Builds three unit axes, forward, across and a corrected up, so the given up need not be at right
// angles to the view. It must not be parallel to it, though, and the eye must differ from the
// target, or a normalisation divides by zero.
void Matrix_BuildLookAt(float out[16], const float eye[3], const float target[3], const float up[3]) {
    float forward[3] = {float(double(target[0]) - eye[0]), float(double(target[1]) - eye[1]),
                        float(double(target[2]) - eye[2])};
    float z[3], upUnit[3], across[3], x[3], zx[3], y[3];
    Vector3_NormaliseTo(forward, z);
    Vector3_NormaliseTo(up, upUnit);
    Cross(upUnit, z, across);
    Vector3_NormaliseTo(across, x);
    Cross(z, x, zx);
    Vector3_NormaliseTo(zx, y);
    // The axes form the columns, and the last row moves the eye to the origin. An eye at (320,
    // 240, -16000) looking along +Z with up +Y gives -320, -240, 16000 there.
    const float rows[4][4] = {
        {x[0], y[0], z[0], 0},
        {x[1], y[1], z[1], 0},
        {x[2], y[2], z[2], 0},
        {-Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1},
    };
    std::memcpy(out, rows, sizeof rows);
}

// The field of view is vertical and in radians, unlike the rotation angles. The aspect is width
// over height.
void Matrix_BuildPerspectiveFOV(float out[16], float fov, float aspect, float zNear, float zFar) {
    double ys = 1.0 / std::tan(double(fov) / 2.0);
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = float(ys / aspect);
    out[5] = float(ys);
    out[10] = float(double(zFar) / (double(zFar) - zNear));
    // Copies the view depth into w, so the later division by w makes distant things smaller.
    // Together, elements 10 and 14 give depth 0 at zNear and 1 at zFar.
    out[11] = 1.0f;
    out[14] = float(-double(zNear) * zFar / (double(zFar) - zNear));
}

// Width and height are measured at the near plane, so the visible area grows in proportion to the
// distance.
void Matrix_BuildPerspective(float out[16], float width, float height, float zNear, float zFar) {
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = float(2.0 * zNear / width);
    out[5] = float(2.0 * zNear / height);
    out[10] = float(double(zFar) / (double(zFar) - zNear));
    out[11] = 1.0f;
    out[14] = float(-double(zNear) * zFar / (double(zFar) - zNear));
}

// Depth becomes (z - zNear) / (zFar - zNear), which is linear, and w stays 1, so size does not
// depend on distance. A negative height turns the picture over.
void Matrix_BuildOrtho(float out[16], float width, float height, float zNear, float zFar) {
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = float(2.0 / width);
    out[5] = float(2.0 / height);
    out[10] = float(1.0 / (double(zFar) - zNear));
    out[14] = float(double(zNear) / (double(zNear) - zFar));
    out[15] = 1.0f;
}

// The vector must not be zero: the reciprocal would be infinite and the results NaN.
void Vector3_NormaliseTo(const float v[3], float out[3]) {
    float length = float(std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]));
    float reciprocal = float(1.0 / double(length));
    for (int i = 0; i < 3; ++i) out[i] = float(double(v[i]) * reciprocal);
}

void Vector3_Normalise(float v[3]) {
    // The copy keeps input and output apart.
    float copy[3] = {v[0], v[1], v[2]};
    Vector3_NormaliseTo(copy, v);
}
