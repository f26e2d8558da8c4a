#pragma once
// The engine's 3D switch and the matrix side of drawing: the depth of 2D drawing, the projection
// setters, the world transform with its stack, and the state the view setter and fog read.

struct S3DState {
    bool mode = false;          // 3D mode on
    float depth = 0.0f;         // the z of every 2D drawing call
    bool perspective = true;    // d3d_set_perspective
    float zNear = 1.0f, zFar = 32000.0f;  // depth range of the current projection
    bool orthographic = true;   // the current projection is orthographic
    bool viewCullingOff = false;  // sprites skip their culling against the room view
};
extern S3DState g_3D;

bool GR_3D_Set_Mode(bool on);
// The z of the 2D drawing that follows: 0 outside 3D mode, else z within ±16000. Inline: the
// room's draw pass sets it for every instance.
inline void GR_3D_Set_Depth(float z) {
    g_3D.depth = !g_3D.mode ? 0.0f : z < -16000.0f ? -16000.0f : 16000.0f < z ? 16000.0f : z;
}

void GR_3D_Set_Projection(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, float upX,
                          float upY, float upZ);
void GR_3D_Set_Projection_Ext(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, float upX,
                              float upY, float upZ, float angle, float aspect, float zNear, float zFar);
void GR_3D_Set_Projection_Ortho(float x, float y, float w, float h, float angle);
void GR_3D_Set_Projection_Perspective(float x, float y, float w, float h, float angle);

void GR_3D_Transform_Set_Identity();
void GR_3D_Transform_Set_Translation(float x, float y, float z);
void GR_3D_Transform_Add_Translation(float x, float y, float z);
void GR_3D_Transform_Set_Scaling(float xs, float ys, float zs);
void GR_3D_Transform_Add_Scaling(float xs, float ys, float zs);
void GR_3D_Transform_Set_Rotation_X(float angle);
void GR_3D_Transform_Add_Rotation_X(float angle);
void GR_3D_Transform_Set_Rotation_Y(float angle);
void GR_3D_Transform_Add_Rotation_Y(float angle);
void GR_3D_Transform_Set_Rotation_Z(float angle);
void GR_3D_Transform_Add_Rotation_Z(float angle);
void GR_3D_Transform_Set_Rotation_Axis(float x, float y, float z, float angle);
void GR_3D_Transform_Add_Rotation_Axis(float x, float y, float z, float angle);

void GR_3D_Transform_Stack_Clear();
bool GR_3D_Transform_Stack_Empty();
bool GR_3D_Transform_Stack_Push();
bool GR_3D_Transform_Stack_Pop();
bool GR_3D_Transform_Stack_Top();
bool GR_3D_Transform_Stack_Discard();
// The point through the current world matrix (no division by w).
void GR_3D_Transform_Vertex(float& x, float& y, float& z);
