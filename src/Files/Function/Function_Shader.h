#pragma once
// The shader, texture-stage and vertex-format built-ins.
void InitShaderFunctions();
void InitVertexFormatFunctions();
