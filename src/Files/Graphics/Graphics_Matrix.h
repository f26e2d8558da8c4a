#pragma once
// The small matrix library of the graphics: 4 × 4 matrices of 16 floats in row-major order,
// points as row vectors multiplied on the left (translation in elements 12 to 14), and a × b
// applying a first. View and projection builders are left-handed; rotation angles are degrees.
// Outputs never alias inputs.

void Matrix_Identity(float out[16]);
void Matrix_Multiply(float out[16], const float a[16], const float b[16]);
void Matrix_BuildRotationX(float out[16], float degrees);
void Matrix_BuildRotationY(float out[16], float degrees);
void Matrix_BuildRotationZ(float out[16], float degrees);
// Normalises the axis in place first.
void Matrix_BuildRotationAxis(float out[16], float axis[3], float degrees);
void Matrix_BuildLookAt(float out[16], const float eye[3], const float target[3], const float up[3]);
void Matrix_BuildPerspectiveFOV(float out[16], float fov, float aspect, float zNear, float zFar);
void Matrix_BuildPerspective(float out[16], float width, float height, float zNear, float zFar);
void Matrix_BuildOrtho(float out[16], float width, float height, float zNear, float zFar);

void Vector3_Normalise(float v[3]);
void Vector3_NormaliseTo(const float v[3], float out[3]);

// Degrees to radians with the single-precision factor the graphics use throughout.
constexpr float kDegreesToRadians = 0.017453292f;
