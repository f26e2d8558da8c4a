#pragma once
// The draw colour and alpha, and the untextured 2D shapes: points, lines, triangles,
// rectangles, circles and ellipses, rounded rectangles, arrows, buttons and health bars, plus
// the user primitives built vertex by vertex. Shapes go into the vertex batch at the current
// drawing depth. Script colours are BGR.
#include <cstdint>

void GR_Draw_Init();
void GR_Draw_Set_Colour(int32_t bgr);
void GR_Draw_Set_Alpha(float alpha);
// BGR with the draw alpha in the top byte.
uint32_t GR_Draw_Get_Colour();
float GR_Draw_Get_Alpha();
// White with the draw alpha as a vertex colour 0xAARRGGBB, the colour of plain sprite quads.
uint32_t GR_Draw_Get_White();
int32_t GR_Colour_Make(uint8_t r, uint8_t g, uint8_t b);
int32_t GR_Colour_Merge(int32_t c1, int32_t c2, float t);
void GR_Draw_Set_Circle_Precision(int n);
int GR_Draw_Get_Circle_Precision();
// Clears target, depth and stencil: the colour opaque, depth 1, stencil 0.
void GR_Draw_Clear(int32_t bgr);
void GR_Draw_Clear_Alpha(int32_t bgr, float alpha);

void GR_Draw_Point(float x, float y);
void GR_Draw_Point_Colour(float x, float y, int32_t colour);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_Line_Colour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2);
void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float w);
void GR_Draw_Line_Width_Colour(float x1, float y1, float x2, float y2, float w, int32_t c1, int32_t c2);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_Triangle_Colour(float x1, float y1, float x2, float y2, float x3, float y3, int32_t c1, int32_t c2,
                             int32_t c3, bool outline);
void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_Rectangle_Colour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                              bool outline);
void GR_Draw_Circle(float x, float y, float r, bool outline);
void GR_Draw_Circle_Colour(float x, float y, float r, int32_t c1, int32_t c2, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_Ellipse_Colour(float x1, float y1, float x2, float y2, int32_t c1, int32_t c2, bool outline);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float xrad, float yrad, bool outline);
void GR_Draw_RoundRect_Colour(float x1, float y1, float x2, float y2, float xrad, float yrad, int32_t c1, int32_t c2,
                              bool outline);
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, int32_t back, int32_t minColour,
                       int32_t midColour, int32_t maxColour, int direction, bool showBack, bool showBorder);

// User primitives: kind 1 point list … 6 triangle fan; texture a texture id, -1 for none, or a
// texture page entry's handle.
void GR_Primitive_Begin(int kind, int32_t texture);
void GR_Primitive_Vertex(float x, float y);
void GR_Primitive_Vertex_Colour(float x, float y, int32_t colour, float alpha);
void GR_Primitive_Vertex_Texture(float x, float y, float u, float v);
void GR_Primitive_Vertex_Texture_Colour(float x, float y, float u, float v, int32_t colour, float alpha);
void GR_Primitive_End();
