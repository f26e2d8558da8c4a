// The drawing actions: values, score, lives and health, the high-score table, sprites,
// backgrounds, text, shapes and gradients, the draw colour and font, and screenshots. Positions
// honour the relative flag; colours are script colours.
#include <cmath>
#include <string>

#include "Files/Background/Background_Class.h"
#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Action.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Graphics/Graphics_Draw.h"
#include "Files/Graphics/Graphics_Text.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Variable/ScriptValue_Read.h"

namespace {

using namespace GraphicsArgs;
using Args = ScriptValue*;

constexpr int32_t kWhite = 0xFFFFFF;
// Half the side of the high-score box, which is therefore 200 by 200 whatever the size of the
// room.
constexpr int32_t kHighScoreHalfSize = 100;
// Upper limit of the drawn bar only; the Health variable may lie above it.
constexpr double kHealthMax = 100;

// The health bar's back colours by number (0: no back), and its bar colours for an empty, a half
// and a full bar.
constexpr int32_t kBackColours[] = {0x000000, 0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080,
                                    0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x0000FF,
                                    0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};
// One row of the bar table, handed to GR_Draw_Healthbar in this order.
struct SBarColours {
    int32_t empty, middle, full;
};
// Only the first two rows change colour with the amount; the others repeat one colour three times.
// From 1 on, back colour n matches row n + 1 here, so the two tables are not numbered alike:
// 808080 is back colour 2 but bar row 3.
constexpr SBarColours kBarColours[] = {
    {0x0000FF, 0x00FFFF, 0x00FF00}, {0x000000, 0x808080, 0xFFFFFF}, {0x000000, 0x000000, 0x000000},
    {0x808080, 0x808080, 0x808080}, {0xC0C0C0, 0xC0C0C0, 0xC0C0C0}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {0x000080, 0x000080, 0x000080}, {0x008000, 0x008000, 0x008000}, {0x008080, 0x008080, 0x008080},
    {0x800000, 0x800000, 0x800000}, {0x800080, 0x800080, 0x800080}, {0x808000, 0x808000, 0x808000},
    {0x0000FF, 0x0000FF, 0x0000FF}, {0x00FF00, 0x00FF00, 0x00FF00}, {0x00FFFF, 0x00FFFF, 0x00FFFF},
    {0xFF0000, 0xFF0000, 0xFF0000}, {0xFF00FF, 0xFF00FF, 0xFF00FF}, {0xFFFF00, 0xFFFF00, 0xFFFF00}};

// Looks up a row by a script's number and falls back to row 0 outside the table. The table is
// taken by reference so that sizeof sees the whole array: kBackColours has 17 entries, so 16 gives
// the last one, while 17 and -1 give the first.
template <typename Table>
auto Entry(const Table& table, int32_t index) {
    constexpr int32_t count = int32_t(sizeof table / sizeof table[0]);
    return table[index >= 0 && index < count ? index : 0];
}

// The caption (a string argument, else none) followed by the number in decimal.
void DrawCaptioned(CInstance* self, Args a, int32_t number) {
    // Building a std::string from a null pointer is undefined, hence the test below. A caption
    // "Score: " and the number 150 give "Score: 150".
    const char* caption = Value_Text(a[2]);
    const std::string text = std::string(caption ? caption : "") + std::to_string(number);
    GR_Text_Draw(Action_X(self, a[0]), Action_Y(self, a[1]), text.c_str(), -1, -1);
}

// The four corners of a shape action with the relative flag applied.
struct SCorners {
    float x1, y1, x2, y2;
};
// With the relative flag set, both corners are offset from the instance, not the second from the
// first. For an instance at (100, 50), the arguments 0, 0, 32, 16 give the corners (100, 50) and
// (132, 66).
SCorners Corners(const CInstance* self, Args a) {
    return {Action_X(self, a[0]), Action_Y(self, a[1]), Action_X(self, a[2]), Action_Y(self, a[3])};
}

}  // namespace

void F_ActionDrawVariable(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    // ValueText works in this buffer, so the text it returns must not be kept beyond this call.
    char text[kValueTextSize];
    GR_Text_Draw(Action_X(self, a[1]), Action_Y(self, a[2]), ValueText(a, 0, text), -1, -1);
}

void F_ActionDrawScore(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) { DrawCaptioned(self, a, Score); }

void F_ActionDrawLife(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) { DrawCaptioned(self, a, Lives); }

void F_ActionHighscoreShow(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    // Without a current room there is no centre to place the table around.
    if (!Run_Room) return;
    // The relative flag plays no part here. A 640 by 480 room has its centre at (320, 240), so the
    // box runs from (220, 140) to (420, 340).
    const int32_t cx = Run_Room->width / 2, cy = Run_Room->height / 2;
    Interaction_DrawHighScores(cx - kHighScoreHalfSize, cy - kHighScoreHalfSize, cx + kHighScoreHalfSize,
                               cy + kHighScoreHalfSize);
}

void F_ActionDrawLifeImages(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const CSprite* sprite = Sprite_Get(Value_Rounded(a[2]));
    // A missing sprite is passed over silently here, while F_ActionDrawSprite reports it.
    if (!sprite) return;
    const float x = Action_X(self, a[0]), y = Action_Y(self, a[1]);
    // Zero or negative lives draw nothing. The images stand side by side, one sprite width apart:
    // for x 10 and width 16 they start at 10, 26 and 42.
    for (int32_t i = 0; i < Lives; ++i)
        sprite->Draw(0, x + float(i) * float(sprite->width), y, 1, 1, 0, kWhite, 1);
}

void F_ActionDrawHealth(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const SCorners c = Corners(self, a);
    // The clamp works on a copy, so drawing never changes Health: a value of 130 draws a full bar
    // and stays 130.
    const double amount = Health < 0 ? 0 : (Health > kHealthMax ? kHealthMax : Health);
    const SBarColours bar = Entry(kBarColours, Value_Rounded(a[5]));
    // Back colour 0 finds black in the table but is not drawn, because the flag after the bar
    // colours needs at least 0.5. Number 1 draws a black back, and so does 20, which is outside
    // the table and falls back to entry 0.
    GR_Draw_Healthbar(c.x1, c.y1, c.x2, c.y2, float(amount), Entry(kBackColours, Value_Rounded(a[4])), bar.empty,
                      bar.middle, bar.full, 0, Value_Number(a[4]) >= 0.5, true);
}

void F_ActionDrawSprite(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const CSprite* sprite = Sprite_Get(Value_Rounded(a[0]));
    if (!sprite) {
        Code_ReportError("Trying to draw a non-existing sprite.", false);
        return;
    }
    float frame = Single(a, 3);
    // A negative frame asks for the instance's current image; with no instance the first frame is
    // drawn.
    if (frame < 0) frame = self ? self->i_imageindex : 0.0f;
    // The frame is rounded down, not to the nearest: 2.7 draws frame 2. For negative values floor
    // and a plain cast differ, -0.5 giving -1 instead of 0.
    sprite->Draw(int32_t(std::floor(frame)), Action_X(self, a[1]), Action_Y(self, a[2]), 1, 1, 0, kWhite, 1);
}

void F_ActionDrawBackground(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const CBackground* background = Background_Get(Value_Rounded(a[0]));
    if (!background) {
        Code_ReportError("Trying to draw a non-existing background.", false);
        return;
    }
    const float x = Action_X(self, a[1]), y = Action_Y(self, a[2]);
    // Without the tiling flag the background is drawn once at the position. With it, the position
    // only shifts the pattern, which covers the room from (0, 0) to its full size.
    if (!Flag(a, 3)) return background->Draw(x, y);
    const float w = Run_Room ? float(Run_Room->width) : 0, h = Run_Room ? float(Run_Room->height) : 0;
    background->DrawTiled(x, y, 1, 1, true, true, 0, 0, w, h, kWhite, 1);
}

void F_ActionDrawText(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    GR_Text_Draw(Action_X(self, a[1]), Action_Y(self, a[2]), ValueText(a, 0, text), -1, -1);
}

void F_ActionDrawTextTransformed(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    char text[kValueTextSize];
    // Only the position follows the relative flag; the three transform values are passed as given.
    GR_Text_Draw_Transformed(Action_X(self, a[1]), Action_Y(self, a[2]), ValueText(a, 0, text), -1, -1, Single(a, 3),
                             Single(a, 4), Single(a, 5));
}

void F_ActionDrawRectangle(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const SCorners c = Corners(self, a);
    GR_Draw_Rectangle(c.x1, c.y1, c.x2, c.y2, Flag(a, 4));
}

void F_ActionDrawGradientHor(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const SCorners c = Corners(self, a);
    const int32_t left = Colour(a, 4), right = Colour(a, 5);
    // Corner colours go round the rectangle from the top left: top left, top right, bottom right,
    // bottom left. Left and right therefore alternate in this pattern to make a horizontal blend.
    GR_Draw_Rectangle_Colour(c.x1, c.y1, c.x2, c.y2, left, right, right, left, false);
}

void F_ActionDrawGradientVert(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const SCorners c = Corners(self, a);
    const int32_t top = Colour(a, 4), bottom = Colour(a, 5);
    // In the same corner order, equal neighbours give one colour along the top edge and one along
    // the bottom.
    GR_Draw_Rectangle_Colour(c.x1, c.y1, c.x2, c.y2, top, top, bottom, bottom, false);
}

void F_ActionDrawEllipse(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const SCorners c = Corners(self, a);
    GR_Draw_Ellipse(c.x1, c.y1, c.x2, c.y2, Flag(a, 4));
}

void F_ActionDrawEllipseGradient(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const SCorners c = Corners(self, a);
    GR_Draw_Ellipse_Colour(c.x1, c.y1, c.x2, c.y2, Colour(a, 4), Colour(a, 5), false);
}

void F_ActionDrawLine(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const SCorners c = Corners(self, a);
    GR_Draw_Line(c.x1, c.y1, c.x2, c.y2);
}

void F_ActionDrawArrow(ScriptValue&, CInstance* self, CInstance*, int32_t, Args a) {
    const SCorners c = Corners(self, a);
    // The fifth argument is no position, so the relative flag does not affect it.
    GR_Draw_Arrow(c.x1, c.y1, c.x2, c.y2, Single(a, 4));
}

void F_ActionColour(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) { GR_Draw_Set_Colour(Colour(a, 0)); }

void F_ActionFont(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // Font and horizontal alignment are set together, so using this action just to change the font
    // also replaces the current alignment.
    GR_Text_Set_Font(Value_Rounded(a[0]));
    GR_Text_Set_HAlign(Value_Rounded(a[1]));
}

void F_ActionSnapshot(ScriptValue&, CInstance*, CInstance*, int32_t, Args a) {
    // A name that is not text saves nothing and reports nothing.
    if (const char* name = Value_Text(a[0])) Command_SaveScreen(name);
}
