#pragma once
// The vertex_* built-ins of script vertex buffers.
void InitVertexFunctions();
// Binds the checked writers, vertex_submit and vertex_freeze (checked true, as at start-up) or
// their unchecked forms for release mode.
void Vertex_SetReleaseMode(bool checked);
