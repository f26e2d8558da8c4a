#pragma once
// Texture arguments of built-ins: a texture id, -1 for none, or a texture page entry handle (as
// the sprite, background and font texture queries give).
#include <cstdint>

struct SD3DTexture;

// The device texture a handle names: an existing texture's own, a page entry's page texture;
// null for -1 and for anything that names no existing texture.
SD3DTexture* GR_Texture_From_Handle(int32_t handle);
