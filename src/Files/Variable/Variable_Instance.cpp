/*
 * Connects the names of the instance variables to accessors that read or write one CInstance.
 * Templates that take a member pointer or member function as parameter give each such variable a
 * plain function without stored state. Field getters give a real; setters narrow the script's
 * number to a float or an integer, then store it or pass it to a CInstance method that carries out
 * the change. The per-instance accessors defined here return false for a null instance. Table
 * order fixes the ids, since Variable_InitInstanceBuiltIns registers the rows from front to back.
 */
#include <cmath>

#include "Files/Code/Code_Arguments.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Variable/ScriptValue_Read.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Physics.h"

namespace {

using Accessor = BuiltinVariableAccessor;

// An integer setting: the real narrowed to a float, then rounded to the nearest integer.
int32_t Whole(const ScriptValue* value) { return Real_RoundToInt32(float(Value_Number(*value))); }
float Single(const ScriptValue* value) { return float(Value_Number(*value)); }

// Getters write into a slot that holds nothing.
bool Give(ScriptValue* value, double number) {
    ScriptValue_SetReal(*value, number);
    return true;
}

// Plain fields, read and stored as they are.
template <float CInstance::*Field>
bool GetFloat(CInstance* in, int32_t, ScriptValue* value) {
    // A null instance fails here before the value is touched, as it does in the other per-instance
    // getters below.
    return in && Give(value, in->*Field);
}
template <float CInstance::*Field>
bool SetFloat(CInstance* in, int32_t, ScriptValue* value) {
    if (in) in->*Field = Single(value);
    return in != nullptr;
}
template <int32_t CInstance::*Field>
bool GetInt(CInstance* in, int32_t, ScriptValue* value) {
    return in && Give(value, in->*Field);
}
template <int32_t CInstance::*Field>
bool SetInt(CInstance* in, int32_t, ScriptValue* value) {
    if (in) in->*Field = Whole(value);
    return in != nullptr;
}
// Flags read as 0 or 1; solid, visible and persistent are set by a rounded number other than 0.
template <uint8_t CInstance::*Field>
bool GetFlag(CInstance* in, int32_t, ScriptValue* value) {
    return in && Give(value, in->*Field ? 1.0 : 0.0);
}
template <uint8_t CInstance::*Field>
bool SetFlag(CInstance* in, int32_t, ScriptValue* value) {
    // Rounding comes first: 0.3 gives 0 and clears the flag, while 0.8 and -1 both set it.
    if (in) in->*Field = Whole(value) != 0;
    return in != nullptr;
}
// timeline_running and timeline_loop: the real rounded to an integer above 0.5.
template <uint8_t CInstance::*Field>
bool SetRoundedFlag(CInstance* in, int32_t, ScriptValue* value) {
    // Only a result of 1 or more sets the flag, so -1 clears timeline_running though it would set
    // solid. The real isn't narrowed to a float first, as Whole does.
    if (in) in->*Field = Real_RoundToInt32(Value_Number(*value)) > 0.5;
    return in != nullptr;
}

// Fields that go through the instance's setters.
template <void (CInstance::*Setter)(float)>
bool SetThrough(CInstance* in, int32_t, ScriptValue* value) {
    // The setter is a template argument, so speed, direction, scale and the like share this body
    // while CInstance carries out the change; writing those fields directly would skip whatever
    // the class does along with it.
    if (in) (in->*Setter)(Single(value));
    return in != nullptr;
}
template <void (CInstance::*Setter)(int32_t)>
bool SetWholeThrough(CInstance* in, int32_t, ScriptValue* value) {
    if (in) (in->*Setter)(Whole(value));
    return in != nullptr;
}

// Passes the current y along, so that a change of one coordinate still goes through SetPosition;
// SetY does the same with x.
bool SetX(CInstance* in, int32_t, ScriptValue* value) {
    if (in) in->SetPosition(Single(value), in->i_y);
    return in != nullptr;
}
bool SetY(CInstance* in, int32_t, ScriptValue* value) {
    if (in) in->SetPosition(in->i_x, Single(value));
    return in != nullptr;
}

// Alarms are numbered 0 to 11; an index outside that, such as -1 or 12, means alarm 0 for reads
// and writes alike.
int AlarmIndex(int32_t index) { return index >= 0 && index < 12 ? index : 0; }
bool GetAlarm(CInstance* in, int32_t index, ScriptValue* value) {
    return in && Give(value, in->GetAlarm(AlarmIndex(index)));
}
bool SetAlarm(CInstance* in, int32_t index, ScriptValue* value) {
    if (in) in->SetAlarm(AlarmIndex(index), Whole(value));
    return in != nullptr;
}

// Queues the instance in DepthSortQueue when its depth really changes. Narrowing comes before the
// comparison because the field is a float: 0.1 as a double would differ from the stored 0.1 each
// time and queue the instance for nothing.
bool SetDepth(CInstance* in, int32_t, ScriptValue* value) {
    if (!in) return false;
    float depth = Single(value);
    if (depth != in->i_depth) {
        in->i_depth = depth;
        InstanceArray_AddUnique(DepthSortQueue, in);
    }
    return true;
}

template <int32_t SBoundingBox::*Side>
bool GetBox(CInstance* in, int32_t, ScriptValue* value) {
    return in && Give(value, in->GetBoundingBox().*Side);
}

// A frame number means a still image: with image_index 3 this gives 3 at image_speed 0 and -1 at
// any other speed.
bool GetImageSingle(CInstance* in, int32_t, ScriptValue* value) {
    return in && Give(value, in->i_imagespeed == 0 ? in->i_imageindex : -1.0);
}
// Writing a frame stops the animation on it: 3 sets image_index 3 and image_speed 0. A negative
// number starts the animation at speed 1 and leaves image_index where it is, so an earlier speed
// such as 0.5 isn't restored.
bool SetImageSingle(CInstance* in, int32_t, ScriptValue* value) {
    if (!in) return false;
    double single = Value_Number(*value);
    if (single < 0) {
        in->i_imagespeed = 1;
    } else {
        in->i_imageindex = float(single);
        in->i_imagespeed = 0;
    }
    return true;
}
bool GetImageNumber(CInstance* in, int32_t, ScriptValue* value) { return in && Give(value, in->GetImageNumber()); }

// A sprite measure times a scale; 0 without a sprite.
template <int32_t CSprite::*Measure, float CInstance::*Scale>
bool GetSpriteMeasure(CInstance* in, int32_t, ScriptValue* value) {
    if (!in) return false;
    // The sprite number is tested before the lookup, so one that names no sprite gives 0. The
    // product isn't rounded and keeps the sign of the scale: width 32 at image_xscale -1.5 reads
    // -48.
    CSprite* sprite = Sprite_Exists(in->i_spriteindex) ? Sprite_Get(in->i_spriteindex) : nullptr;
    return Give(value, sprite ? double(sprite->*Measure) * double(in->*Scale) : 0.0);
}

// The field is a signed integer, and the cast reads its bits as unsigned: a stored -1 comes out as
// 4294967295.
bool GetBlend(CInstance* in, int32_t, ScriptValue* value) {
    return in && Give(value, double(uint32_t(in->i_imageblend)));
}

// Process-wide values leave the instance unused, so this getter and the four after it succeed with
// a null one too.
bool GetAsyncLoad(CInstance*, int32_t, ScriptValue* value) { return Give(value, Async_Load); }
bool GetIAPData(CInstance*, int32_t, ScriptValue* value) { return Give(value, IAP_Data); }
bool GetDisplayAA(CInstance*, int32_t, ScriptValue* value) { return Give(value, Display_AA); }
// Fills the value by hand as a 64-bit integer, because Give would turn it into a real; kind has to
// match the member written.
bool GetDeltaTime(CInstance*, int32_t, ScriptValue* value) {
    value->v64 = Delta_Time;
    value->kind = VALUE_INT64;
    return true;
}
bool GetWebGL(CInstance*, int32_t, ScriptValue* value) { return Give(value, 1); }

struct Entry {
    const char* name;
    Accessor getter;
    Accessor setter;
};

using I = CInstance;
// A row's place is the variable's id: x is 0, y is 1 and webgl_enabled is 83. Inserting or moving
// a row renumbers rows behind it, and a new one also shifts the global and device variables, which
// are registered later.
const Entry kInstanceVariables[] = {
    {"x", GetFloat<&I::i_x>, SetX},
    {"y", GetFloat<&I::i_y>, SetY},
    {"xprevious", GetFloat<&I::i_xprevious>, SetFloat<&I::i_xprevious>},
    {"yprevious", GetFloat<&I::i_yprevious>, SetFloat<&I::i_yprevious>},
    {"xstart", GetFloat<&I::i_xstart>, SetFloat<&I::i_xstart>},
    {"ystart", GetFloat<&I::i_ystart>, SetFloat<&I::i_ystart>},
    {"hspeed", GetFloat<&I::i_hspeed>, SetThrough<&I::SetHSpeed>},
    {"vspeed", GetFloat<&I::i_vspeed>, SetThrough<&I::SetVSpeed>},
    {"direction", GetFloat<&I::i_direction>, SetThrough<&I::SetDirection>},
    {"speed", GetFloat<&I::i_speed>, SetThrough<&I::SetSpeed>},
    {"friction", GetFloat<&I::i_friction>, SetFloat<&I::i_friction>},
    {"gravity", GetFloat<&I::i_gravity>, SetFloat<&I::i_gravity>},
    {"gravity_direction", GetFloat<&I::i_gravitydir>, SetFloat<&I::i_gravitydir>},
    {"object_index", GetInt<&I::i_objindex>, nullptr},
    {"id", GetInt<&I::i_id>, nullptr},
    {"alarm", GetAlarm, SetAlarm},
    {"solid", GetFlag<&I::i_solid>, SetFlag<&I::i_solid>},
    {"visible", GetFlag<&I::i_visible>, SetFlag<&I::i_visible>},
    {"persistent", GetFlag<&I::i_persistent>, SetFlag<&I::i_persistent>},
    {"depth", GetFloat<&I::i_depth>, SetDepth},
    {"bbox_left", GetBox<&SBoundingBox::left>, nullptr},
    {"bbox_right", GetBox<&SBoundingBox::right>, nullptr},
    {"bbox_top", GetBox<&SBoundingBox::top>, nullptr},
    {"bbox_bottom", GetBox<&SBoundingBox::bottom>, nullptr},
    {"sprite_index", GetInt<&I::i_spriteindex>, SetWholeThrough<&I::SetSpriteIndex>},
    {"image_index", GetFloat<&I::i_imageindex>, SetFloat<&I::i_imageindex>},
    {"image_single", GetImageSingle, SetImageSingle},
    {"image_number", GetImageNumber, nullptr},
    {"sprite_width", GetSpriteMeasure<&CSprite::width, &I::i_imagescalex>, nullptr},
    {"sprite_height", GetSpriteMeasure<&CSprite::height, &I::i_imagescaley>, nullptr},
    {"sprite_xoffset", GetSpriteMeasure<&CSprite::originX, &I::i_imagescalex>, nullptr},
    {"sprite_yoffset", GetSpriteMeasure<&CSprite::originY, &I::i_imagescaley>, nullptr},
    {"image_xscale", GetFloat<&I::i_imagescalex>, SetThrough<&I::SetImageXScale>},
    {"image_yscale", GetFloat<&I::i_imagescaley>, SetThrough<&I::SetImageYScale>},
    {"image_angle", GetFloat<&I::i_imageangle>, SetThrough<&I::SetImageAngle>},
    {"image_alpha", GetFloat<&I::i_imagealpha>, SetFloat<&I::i_imagealpha>},
    {"image_blend", GetBlend, SetInt<&I::i_imageblend>},
    {"image_speed", GetFloat<&I::i_imagespeed>, SetFloat<&I::i_imagespeed>},
    {"mask_index", GetInt<&I::i_maskindex>, SetWholeThrough<&I::SetMaskIndex>},
    {"path_index", GetInt<&I::i_pathindex>, nullptr},
    {"path_position", GetFloat<&I::i_pathposition>, SetThrough<&I::SetPathPosition>},
    {"path_positionprevious", GetFloat<&I::i_pathpositionprevious>, SetThrough<&I::SetPathPositionPrevious>},
    {"path_speed", GetFloat<&I::i_pathspeed>, SetThrough<&I::SetPathSpeed>},
    {"path_scale", GetFloat<&I::i_pathscale>, SetFloat<&I::i_pathscale>},
    {"path_orientation", GetFloat<&I::i_pathorientation>, SetFloat<&I::i_pathorientation>},
    {"path_endaction", GetInt<&I::i_pathend>, SetInt<&I::i_pathend>},
    {"timeline_index", GetInt<&I::i_timelineindex>, SetInt<&I::i_timelineindex>},
    {"timeline_position", GetFloat<&I::i_timelineposition>, SetFloat<&I::i_timelineposition>},
    {"timeline_speed", GetFloat<&I::i_timelinespeed>, SetFloat<&I::i_timelinespeed>},
    {"timeline_running", GetFlag<&I::i_timelinerunning>, SetRoundedFlag<&I::i_timelinerunning>},
    {"timeline_loop", GetFlag<&I::i_timelineloop>, SetRoundedFlag<&I::i_timelineloop>},
    {"async_load", GetAsyncLoad, nullptr},
    {"iap_data", GetIAPData, nullptr},
    {"phy_rotation", PhyGetRotation, PhySetRotation},
    {"phy_position_x", PhyGetPositionX, PhySetPositionX},
    {"phy_position_y", PhyGetPositionY, PhySetPositionY},
    {"phy_angular_velocity", PhyGetAngularVelocity, PhySetAngularVelocity},
    {"phy_linear_velocity_x", PhyGetLinearVelocityX, PhySetLinearVelocityX},
    {"phy_linear_velocity_y", PhyGetLinearVelocityY, PhySetLinearVelocityY},
    {"phy_speed_x", PhyGetSpeedX, PhySetSpeedX},
    {"phy_speed_y", PhyGetSpeedY, PhySetSpeedY},
    {"phy_angular_damping", PhyGetAngularDamping, PhySetAngularDamping},
    {"phy_linear_damping", PhyGetLinearDamping, PhySetLinearDamping},
    {"phy_bullet", PhyGetBullet, PhySetBullet},
    {"phy_fixed_rotation", PhyGetFixedRotation, PhySetFixedRotation},
    {"phy_active", PhyGetActive, PhySetActive},
    {"phy_mass", PhyGetMass, nullptr},
    {"phy_inertia", PhyGetInertia, nullptr},
    {"phy_com_x", PhyGetComX, nullptr},
    {"phy_com_y", PhyGetComY, nullptr},
    {"phy_speed", PhyGetSpeed, nullptr},
    {"phy_dynamic", PhyGetDynamic, nullptr},
    {"phy_kinematic", PhyGetKinematic, nullptr},
    {"phy_sleeping", PhyGetSleeping, nullptr},
    {"phy_position_xprevious", PhyGetPositionXPrevious, nullptr},
    {"phy_position_yprevious", PhyGetPositionYPrevious, nullptr},
    {"phy_collision_points", PhyGetCollisionPoints, nullptr},
    {"phy_collision_x", PhyGetCollisionX, nullptr},
    {"phy_collision_y", PhyGetCollisionY, nullptr},
    {"phy_col_normal_x", PhyGetNormalX, nullptr},
    {"phy_col_normal_y", PhyGetNormalY, nullptr},
    {"display_aa", GetDisplayAA, nullptr},
    {"delta_time", GetDeltaTime, nullptr},
    {"webgl_enabled", GetWebGL, nullptr},
};
// The ids of the global table start at 84, so a changed row count has to be noticed at build time.
static_assert(sizeof kInstanceVariables / sizeof kInstanceVariables[0] == 84);

}  // namespace

// Expects an empty table, which Variable_BuiltIn_Init provides; called on a filled one, the rows
// would be appended behind the existing entries and x would no longer be id 0.
void Variable_InitInstanceBuiltIns() {
    for (const Entry& entry : kInstanceVariables) Variable_AddBuiltIn(entry.name, entry.getter, entry.setter);
}
