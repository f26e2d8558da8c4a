#pragma once
// The 3D built-ins: mode and render settings, primitives and shapes, projections, the world
// transform and its stack, script matrices, the frustum test, lights and models.
void Init3DFunctions();
// The d3d_model_* built-ins (registered by Init3DFunctions in their place).
void Init3DModelFunctions();
