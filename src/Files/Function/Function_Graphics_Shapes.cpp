// The graphics group's shape built-ins: points, lines, rectangles, triangles, circles and
// ellipses, rounded rectangles, arrows, buttons, health bars, paths, and user primitives.
#include "Files/Base/Colour.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Value.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Path/Path_Main.h"

namespace {

using namespace GraphicsArgs;
using Args = ScriptValue*;

// Corner radius of the rounded rectangles without explicit radii.
constexpr float kRoundRadius = 10.0f;

// Gives the shape handlers their common signature, with the argument array called a and the other
// parameters unnamed. A body therefore cannot set a result or look at the argument count; it
// converts by position and makes one drawing call. Single reads a float, Flag a switch and Colour
// a colour, and the positions must agree with the counts in the registration list below. The macro
// is undefined again before the namespace closes.
#define SHAPE(name) void name(ScriptValue&, CInstance*, CInstance*, int32_t, Args a)

SHAPE(F_DrawPoint) { GR_Draw_Point(Single(a, 0), Single(a, 1)); }
SHAPE(F_DrawLine) { GR_Draw_Line(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3)); }
SHAPE(F_DrawLineWidth) { GR_Draw_Line_Width(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4)); }
SHAPE(F_DrawRectangle) { GR_Draw_Rectangle(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Flag(a, 4)); }
// The constant fills both radius parameters, so the corners are as wide as they are high and the
// flag directly follows the four coordinates.
SHAPE(F_DrawRoundRect) {
    GR_Draw_RoundRect(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), kRoundRadius, kRoundRadius, Flag(a, 4));
}
// The two radii sit at 4 and 5, which moves the flag to 6, compared with 4 in the plain form.
SHAPE(F_DrawRoundRectExt) {
    GR_Draw_RoundRect(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Flag(a, 6));
}
SHAPE(F_DrawTriangle) {
    GR_Draw_Triangle(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5), Flag(a, 6));
}
SHAPE(F_DrawCircle) { GR_Draw_Circle(Single(a, 0), Single(a, 1), Single(a, 2), Flag(a, 3)); }
SHAPE(F_DrawEllipse) { GR_Draw_Ellipse(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Flag(a, 4)); }
SHAPE(F_DrawArrow) { GR_Draw_Arrow(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4)); }
SHAPE(F_DrawButton) { GR_Draw_Button(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Flag(a, 4)); }
// The script gives only the two end colours; the middle one is derived here. Argument 4 is passed
// between the four coordinates and the colours, and the last three arguments are a rounded number
// and two switches.
SHAPE(F_DrawHealthbar) {
    // Read once into locals because each is used twice, for the bar's own end and for the blend.
    // The factor 0.5 puts the middle colour halfway: with channels of 0 and 200 it lies at about
    // 100.
    int32_t minColour = Colour(a, 6), maxColour = Colour(a, 7);
    GR_Draw_Healthbar(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Colour(a, 5), minColour,
                      Colour_Merge(minColour, maxColour, 0.5f), maxColour, SingleRounded(a, 8), Flag(a, 9),
                      Flag(a, 10));
}
SHAPE(F_DrawPath) {
    // The index is rounded, so 2.6 asks for path 3. The pointer is only borrowed for the drawing
    // call.
    const CPath* path = Path_Get(Value_Rounded(a[0]));
    // Must stay ahead of the two Draw calls, which go through the pointer.
    if (!path) return Code_ReportError("Trying to drawn non-existing path.", false);
    // Argument 3 chooses between absolute and offset drawing, with 0.5 itself counting as
    // absolute. In the absolute case arguments 1 and 2 are ignored and zeros are passed, so a call
    // such as (path, 100, 50, 1) draws the path where it lies; with 0 at the end it is drawn with
    // 100 and 50.
    if (Real(a, 3) >= 0.5)
        path->Draw(0, 0, true);
    else
        path->Draw(Single(a, 1), Single(a, 2), false);
}
SHAPE(F_DrawPointColour) { GR_Draw_Point_Colour(Single(a, 0), Single(a, 1), Colour(a, 2)); }
SHAPE(F_DrawLineColour) {
    GR_Draw_Line_Colour(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Colour(a, 4), Colour(a, 5));
}
// The width at position 4 pushes the two colours to 5 and 6, one further than in F_DrawLineColour.
SHAPE(F_DrawLineWidthColour) {
    GR_Draw_Line_Width_Colour(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Colour(a, 5),
                              Colour(a, 6));
}
// Four colours come between the coordinates and the flag, so the flag is argument 8.
SHAPE(F_DrawRectangleColour) {
    GR_Draw_Rectangle_Colour(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Colour(a, 4), Colour(a, 5),
                             Colour(a, 6), Colour(a, 7), Flag(a, 8));
}
// Uses the same constant radii as the plain rounded rectangle, so both outlines match for equal
// coordinates. The two colours take positions 4 and 5 here, but 6 and 7 in the ext form, where the
// radii come first.
SHAPE(F_DrawRoundRectColour) {
    GR_Draw_RoundRect_Colour(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), kRoundRadius, kRoundRadius,
                             Colour(a, 4), Colour(a, 5), Flag(a, 6));
}
SHAPE(F_DrawRoundRectColourExt) {
    GR_Draw_RoundRect_Colour(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5),
                             Colour(a, 6), Colour(a, 7), Flag(a, 8));
}
// Three coordinate pairs are followed by three colours and then the flag at 9.
SHAPE(F_DrawTriangleColour) {
    GR_Draw_Triangle_Colour(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Single(a, 4), Single(a, 5),
                            Colour(a, 6), Colour(a, 7), Colour(a, 8), Flag(a, 9));
}
SHAPE(F_DrawCircleColour) {
    GR_Draw_Circle_Colour(Single(a, 0), Single(a, 1), Single(a, 2), Colour(a, 3), Colour(a, 4), Flag(a, 5));
}
SHAPE(F_DrawEllipseColour) {
    GR_Draw_Ellipse_Colour(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Colour(a, 4), Colour(a, 5),
                           Flag(a, 6));
}
// Sets a value and draws nothing. The number is made whole before it is passed on.
SHAPE(F_DrawSetCirclePrecision) { GR_Draw_Set_Circle_Precision(SingleRounded(a, 0)); }
// Passes -1 in the place where the textured form passes its texture. The handlers keep no record
// of the primitive; begin, vertex and end calls are linked only through the GR_Primitive
// functions, so a script has to call them in that order.
SHAPE(F_DrawPrimitiveBegin) { GR_Primitive_Begin(SingleRounded(a, 0), -1); }
SHAPE(F_DrawPrimitiveBeginTexture) {
    // The texture may arrive as a number or as a pointer, so it is read with Arg_GetIntOrPointer.
    // Rounding it like the first argument would not suit a pointer value.
    GR_Primitive_Begin(Real_RoundToInt32(Real(a, 0)), Arg_GetIntOrPointer(a, 1));
}
// Written out in full and not with SHAPE because it takes no arguments and has no use for a.
void F_DrawPrimitiveEnd(ScriptValue&, CInstance*, CInstance*, int32_t, Args) { GR_Primitive_End(); }
SHAPE(F_DrawVertex) { GR_Primitive_Vertex(Single(a, 0), Single(a, 1)); }
// Position first, then a colour and a plain float. The textured form below puts its two texture
// values between these, so colour and float move to 4 and 5.
SHAPE(F_DrawVertexColour) { GR_Primitive_Vertex_Colour(Single(a, 0), Single(a, 1), Colour(a, 2), Single(a, 3)); }
SHAPE(F_DrawVertexTexture) { GR_Primitive_Vertex_Texture(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3)); }
SHAPE(F_DrawVertexTextureColour) {
    GR_Primitive_Vertex_Texture_Colour(Single(a, 0), Single(a, 1), Single(a, 2), Single(a, 3), Colour(a, 4),
                                       Single(a, 5));
}

#undef SHAPE

}  // namespace

// Each count is one more than the highest index its handler reads, and the handlers do not check
// it themselves: F_DrawHealthbar reads up to index 10 and is entered with 11. A handler that gains
// an argument needs its entry changed too.
void GraphicsFunctions_RegisterShapes() {
    Function_Register("draw_point", F_DrawPoint, 2);
    Function_Register("draw_line", F_DrawLine, 4);
    Function_Register("draw_line_width", F_DrawLineWidth, 5);
    Function_Register("draw_rectangle", F_DrawRectangle, 5);
    Function_Register("draw_roundrect", F_DrawRoundRect, 5);
    Function_Register("draw_roundrect_ext", F_DrawRoundRectExt, 7);
    Function_Register("draw_triangle", F_DrawTriangle, 7);
    Function_Register("draw_circle", F_DrawCircle, 4);
    Function_Register("draw_ellipse", F_DrawEllipse, 5);
    Function_Register("draw_arrow", F_DrawArrow, 5);
    Function_Register("draw_button", F_DrawButton, 5);
    Function_Register("draw_healthbar", F_DrawHealthbar, 11);
    Function_Register("draw_path", F_DrawPath, 4);
    // The colour built-ins are entered twice, once for each spelling, with the same handler and
    // count. Both lines have to change together.
    Function_Register("draw_point_color", F_DrawPointColour, 3);
    Function_Register("draw_point_colour", F_DrawPointColour, 3);
    Function_Register("draw_line_color", F_DrawLineColour, 6);
    Function_Register("draw_line_colour", F_DrawLineColour, 6);
    Function_Register("draw_line_width_color", F_DrawLineWidthColour, 7);
    Function_Register("draw_line_width_colour", F_DrawLineWidthColour, 7);
    Function_Register("draw_rectangle_color", F_DrawRectangleColour, 9);
    Function_Register("draw_rectangle_colour", F_DrawRectangleColour, 9);
    Function_Register("draw_roundrect_color", F_DrawRoundRectColour, 7);
    Function_Register("draw_roundrect_colour", F_DrawRoundRectColour, 7);
    Function_Register("draw_roundrect_color_ext", F_DrawRoundRectColourExt, 9);
    Function_Register("draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9);
    Function_Register("draw_triangle_color", F_DrawTriangleColour, 10);
    Function_Register("draw_triangle_colour", F_DrawTriangleColour, 10);
    Function_Register("draw_circle_color", F_DrawCircleColour, 6);
    Function_Register("draw_circle_colour", F_DrawCircleColour, 6);
    Function_Register("draw_ellipse_color", F_DrawEllipseColour, 7);
    Function_Register("draw_ellipse_colour", F_DrawEllipseColour, 7);
    Function_Register("draw_set_circle_precision", F_DrawSetCirclePrecision, 1);
    // The untextured and textured starts share the vertex and end entries further down, so only
    // the begin call differs between the two kinds.
    Function_Register("draw_primitive_begin", F_DrawPrimitiveBegin, 1);
    Function_Register("draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2);
    Function_Register("draw_primitive_end", F_DrawPrimitiveEnd, 0);
    Function_Register("draw_vertex", F_DrawVertex, 2);
    Function_Register("draw_vertex_color", F_DrawVertexColour, 4);
    Function_Register("draw_vertex_colour", F_DrawVertexColour, 4);
    Function_Register("draw_vertex_texture", F_DrawVertexTexture, 4);
    Function_Register("draw_vertex_texture_color", F_DrawVertexTextureColour, 6);
    Function_Register("draw_vertex_texture_colour", F_DrawVertexTextureColour, 6);
}
