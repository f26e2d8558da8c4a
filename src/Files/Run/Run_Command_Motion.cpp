// The motion commands: random free places, snapping, wrapping, moving towards a point, moving to
// and out of contact, and bouncing off what the instance would run into.
#include <cmath>

#include "Files/Base/Random.h"

#include "Files/Object/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

constexpr int32_t kDefaultContactSteps = 1000;
constexpr double kSnapTolerance = 0.001;
// 35 probes of 10 degrees reach 350 degrees, which is every direction on the grid except the
// starting one.
constexpr int kBounceProbes = 35;
constexpr float kBounceAngleStep = 10;

// Whether self at (x, y) touches nothing that counts: every instance with all, else solid ones.
bool Free(CInstance* self, float x, float y, bool all) {
    return all ? Command_PlaceEmpty(self, x, y) : Command_PlaceFree(self, x, y);
}

int32_t ContactSteps(float maxDistance) {
    // Distances are rounded to whole steps, so 0.4 becomes 0 steps and the callers then do
    // nothing, while 0 itself means the default of 1000.
    return maxDistance > 0 ? int32_t(std::nearbyint(maxDistance)) : kDefaultContactSteps;
}

// The one-pixel step along the direction (degrees, counter-clockwise, y pointing down).
void UnitStep(float direction, float* c, float* s) {
    float r = float(double(direction) * M_PI / 180.0);
    *c = float(std::cos(r));
    *s = float(std::sin(r));
}

int32_t Rint(double value) { return int32_t(std::nearbyint(value)); }

// A random whole number from low, below |high - low| further, put on the snap when it is above 0.
int32_t RandomCoordinate(int32_t low, int32_t high, int32_t snap) {
    // The unsigned arithmetic makes extreme bounds wrap instead of overflowing a signed integer.
    int32_t value = int32_t(uint32_t(low) + Random_Int(int32_t(uint32_t(high) - uint32_t(low))));
    // Floor rather than truncation keeps the grid even below zero: on a snap of 16, 37 becomes 32
    // and -5 becomes -16.
    return snap > 0 ? int32_t(std::floor(double(value) / snap)) * snap : value;
}

bool OnSnap(float value, int32_t snap) {
    // Measures the distance to the nearest multiple on either side: 31.9995 on a snap of 16 is
    // 0.0005 from 32 and counts as snapped.
    return snap <= 0 || std::fabs(double(value) - std::nearbyint(double(value) / snap) * snap) < kSnapTolerance;
}

// In the default rounding mode halves go to the even multiple, so 40 on a snap of 16 (2.5) lands
// on 32, not 48.
float Snapped(float value, float snap) { return snap > 0 ? float(std::nearbyint(value / snap)) * snap : value; }

void AdvancedBounce(CInstance* self, bool all, bool changed) {
    // The search runs on a grid of 10 degrees, so a direction of 47 starts from 50.
    const float d0 = float(std::nearbyint(self->i_direction / kBounceAngleStep)) * kBounceAngleStep;
    const float x0 = self->i_x, y0 = self->i_y, speed = self->i_speed;
    // Tests the place one full step of the current speed away, from the fixed starting position.
    auto probeFree = [&](float a) {
        double radians = double(a) * M_PI / 180.0;
        return Free(self, x0 + float(std::cos(radians)) * speed, y0 - float(std::sin(radians)) * speed, all);
    };
    float cw = d0;
    // The clockwise search. A blocked probe sets changed, and cw ends as the first free angle or,
    // if none is free, the last one tried.
    for (int k = 1; k <= kBounceProbes; ++k) {
        cw = d0 - kBounceAngleStep * float(k);
        if (probeFree(cw)) break;
        changed = true;
    }
    for (int k = 1; k <= kBounceProbes; ++k) {
        float a = d0 + kBounceAngleStep * float(k);
        if (probeFree(a)) {
            // Mirrors the motion between the two free edges. Moving at 50 into a wall on the
            // right, the clockwise search stops at -90 and this one at 90, giving 90 - 90 + 180 -
            // 50 = 130. If both first probes were free and nothing was blocked before, the
            // direction stays.
            if (changed) self->SetDirection(a + cw + 180 - d0);
            return;
        }
        if (k == kBounceProbes) {
            // With both searches exhausted the angles are d0 + 350 and d0 - 350, so the sum comes
            // to d0 + 180 and the motion turns straight back.
            self->SetDirection(a + cw + 180 - d0);
            return;
        }
        changed = true;
    }
}

}  // namespace

void Command_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap, int tries) {
    if (!self || !Run_Room) return;
    const int32_t w = Run_Room->width, h = Run_Room->height;
    int32_t xmin = 0, xmax = w, ymin = 0, ymax = h;
    if (Sprite_Exists(self->i_spriteindex) || Sprite_Exists(self->i_maskindex)) {
        const SBoundingBox& box = self->GetBoundingBox();
        // Offsets between origin and box keep the whole box inside: with x 100, a box from 84 to
        // 116 and a room 640 wide, x is drawn from 16 up to 623. Without sprite or mask the bare
        // position may be anywhere in the room.
        xmin = Rint(self->i_x - float(box.left));
        xmax = Rint(float(w) + self->i_x - float(box.right));
        ymin = Rint(self->i_y - float(box.top));
        ymax = Rint(float(h) + self->i_y - float(box.bottom));
    }
    for (int i = 0; i < tries; ++i) {
        float x = float(RandomCoordinate(xmin, xmax, hsnap));
        float y = float(RandomCoordinate(ymin, ymax, vsnap));
        // The test puts self back, so the accepted place has to be set again.
        if (Command_PlaceFree(self, x, y)) {
            self->SetPosition(x, y);
            return;
        }
    }
}

bool Command_IsSnapped(const CInstance* instance, int32_t hsnap, int32_t vsnap) {
    return instance && OnSnap(instance->i_x, hsnap) && OnSnap(instance->i_y, vsnap);
}

void Command_Snap(CInstance* instance, float hsnap, float vsnap) {
    if (instance) instance->SetPosition(Snapped(instance->i_x, hsnap), Snapped(instance->i_y, vsnap));
}

void Command_Wrap(CInstance* instance, bool horizontal, bool vertical) {
    if (!instance || !Run_Room) return;
    const CSprite* sprite = Sprite_Get(instance->i_spriteindex);
    const float w = sprite ? float(sprite->width) * instance->i_imagescalex : 0;
    const float h = sprite ? float(sprite->height) * instance->i_imagescaley : 0;
    const float roomWidth = float(Run_Room->width), roomHeight = float(Run_Room->height);
    if (horizontal) {
        // In a room 640 wide with a sprite of 32, x -5 moving left becomes 667, and 645 moving
        // right becomes -27. The speed test stops an instance just placed beyond the other edge
        // from being wrapped back.
        if (instance->i_hspeed < 0 && instance->i_x < 0)
            instance->SetPosition(roomWidth + instance->i_x + w, instance->i_y);
        else if (instance->i_hspeed > 0 && instance->i_x >= roomWidth)
            instance->SetPosition(instance->i_x - roomWidth - w, instance->i_y);
    }
    // Works on the position left by the horizontal wrap, so an instance leaving through a corner
    // wraps on both axes.
    if (vertical) {
        if (instance->i_vspeed < 0 && instance->i_y < 0)
            instance->SetPosition(instance->i_x, roomHeight + instance->i_y + h);
        else if (instance->i_vspeed > 0 && instance->i_y >= roomHeight)
            instance->SetPosition(instance->i_x, instance->i_y - roomHeight - h);
    }
}

void Command_MoveTowards(CInstance* instance, float x, float y, float speed) {
    if (!instance) return;
    // The offsets to the point serve as speeds only to set the direction, and the final call gives
    // the length. From (0, 0) towards (30, 40) at speed 5 this ends as (3, 4), so SetSpeed must
    // come last.
    instance->SetHSpeed(x - instance->i_x);
    instance->SetVSpeed(y - instance->i_y);
    instance->SetSpeed(speed);
}

void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all) {
    if (!self) return;
    int32_t n = ContactSteps(maxDistance);
    float c, s;
    UnitStep(direction, &c, &s);
    // An instance that already touches something is not moved at all.
    if (n < 1 || !Free(self, self->i_x, self->i_y, all)) return;
    // Each place is tested before it is entered, so the last position is always a free one.
    for (int32_t i = 0; i < n && Free(self, self->i_x + c, self->i_y - s, all); ++i)
        self->SetPosition(self->i_x + c, self->i_y - s);
}

void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all) {
    if (!self) return;
    int32_t n = ContactSteps(maxDistance);
    float c, s;
    UnitStep(direction, &c, &s);
    // The reverse of moving to contact: an instance that is already free stays put.
    if (n < 1 || Free(self, self->i_x, self->i_y, all)) return;
    for (int32_t i = 0; i < n; ++i) {
        // Moves first and tests afterwards. If no place along the way is free, the instance stays
        // at the end of the last step.
        self->SetPosition(self->i_x + c, self->i_y - s);
        if (Free(self, self->i_x, self->i_y, all)) break;
    }
}

void Command_Bounce(CInstance* self, bool advanced, bool all) {
    if (!self) return;
    bool changed = false;
    if (!Free(self, self->i_x, self->i_y, all)) {
        // An instance already in contact goes back to its previous position before the probing
        // starts. For the advanced bounce, changed then forces a turn even if the first probes on
        // both sides are free.
        self->SetPosition(self->i_xprevious, self->i_yprevious);
        changed = true;
    }
    if (advanced) {
        AdvancedBounce(self, all, changed);
        return;
    }
    // Copied first, so the tests and negations use the speeds from before any setter ran.
    const float x = self->i_x, y = self->i_y, hspeed = self->i_hspeed, vspeed = self->i_vspeed;
    // Each axis is tried alone to find the one that is blocked: with speeds (4, 3) and a wall on
    // the right only the horizontal one flips, giving (-4, 3).
    const bool a = Free(self, x + hspeed, y, all);
    const bool b = Free(self, x, y + vspeed, all);
    if (!a) {
        self->SetHSpeed(-hspeed);
        if (!b) self->SetVSpeed(-vspeed);
    } else if (!b) {
        self->SetVSpeed(-vspeed);
    } else if (!Free(self, x + hspeed, y + vspeed, all)) {
        // Each axis is free alone but the diagonal step is not, as at an outer corner, so both
        // speeds are reversed.
        self->SetHSpeed(-hspeed);
        self->SetVSpeed(-vspeed);
    }
}
