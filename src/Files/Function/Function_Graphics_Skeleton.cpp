// The graphics group's skeleton built-ins: the calling instance's skeleton animation (tracks,
// mixes, skin, attachments, bone data and state, collision drawing) and drawing skeleton
// sprites directly with a chosen animation, skin and frame or time.
#include "Files/Animation/SkeletonAnimation.h"
#include "Files/Animation/SkeletonSprite.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Value.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Sprite/Sprite_Main.h"

namespace {

using namespace GraphicsArgs;
using Args = ScriptValue*;

// Only the low 24 bits of the kind are compared, so marks in the top byte do not stop a value from
// counting as text or as a real. The setters below share one course: store -1, check the count and
// where needed the types, find the caller's skeleton, act, then store 1. A script can thus tell a
// call that got through from one that stopped early. The getters skip these checks and always fill
// in a value, while the draw_skeleton family works on a sprite given by index and needs no calling
// instance.
bool IsText(const ScriptValue& value) { return (value.kind & 0xFFFFFF) == VALUE_STRING; }
bool IsReal(const ScriptValue& value) { return (value.kind & 0xFFFFFF) == VALUE_REAL; }

// The caller's skeleton animation, null for an instance without a skeleton sprite.
CSkeletonAnimation* SkeletonOf(CInstance* self) { return self ? self->GetSkeleton() : nullptr; }

// Reports the message unless the count is the one expected.
bool CountIs(int32_t argc, int32_t expected, const char* message) {
    if (argc == expected) return true;
    Code_ReportError(message, false);
    return false;
}

// Returns false like CountIs does on failure. The handlers are void, so they cast the answer away
// in order to report and leave in one statement.
bool Refuse(const char* message) {
    Code_ReportError(message, false);
    return false;
}

// A null text is stored as a null string and is not passed to String_Duplicate. Any other text is
// duplicated, so the result is not handed the pointer held by the skeleton.
void SetText(ScriptValue& result, const char* text) {
    ScriptValue_SetString(result, text ? String_Duplicate(text) : nullptr);
}

// Stored as the first step of a handler, so each early return afterwards already has its answer in
// place. One must then be the last step.
void Minus(ScriptValue& result) { ScriptValue_SetReal(result, -1); }
void One(ScriptValue& result) { ScriptValue_SetReal(result, 1); }

// Returns -1 for a wrong count, a name that is not text, or a caller without a skeleton; the last
// case reports no error.
void F_AnimationSet(ScriptValue& r, CInstance* self, CInstance*, int32_t argc, Args a) {
    Minus(r);
    if (!CountIs(argc, 1, "skeleton_animation_set: Illegal argument count")) return;
    if (!IsText(a[0])) return (void)Refuse("skeleton_animation_set: Illegal argument type");
    CSkeletonAnimation* skeleton = SkeletonOf(self);
    if (!skeleton) return;
    skeleton->SetAnimation(Value_Text(a[0]));
    // The instance's image index goes back to 0 along with the change of animation; otherwise it
    // would carry over from the previous one. Reading self is sound here because SkeletonOf gives
    // null for a null caller, and that case has already returned.
    self->i_imageindex = 0;
    One(r);
}

void F_AnimationSetExt(ScriptValue& r, CInstance* self, CInstance*, int32_t argc, Args a) {
    Minus(r);
    if (!CountIs(argc, 2, "skeleton_animation_set: Illegal argument count")) return;
    if (!IsText(a[0]) || !IsReal(a[1])) return (void)Refuse("skeleton_animation_set_ext: Illegal argument type");
    CSkeletonAnimation* skeleton = SkeletonOf(self);
    if (!skeleton) return;
    // The second argument is the track, rounded to a whole number. Unlike the plain form, this one
    // leaves the instance's image index alone, so setting an animation on another track does not
    // rewind it.
    skeleton->SetAnimationExt(Value_Text(a[0]), Value_Rounded(a[1]));
    One(r);
}

// Shared by both name getters. Without a skeleton it still stores a string, so the script receives
// text and not the -1 that the setters use.
void AnimationName(ScriptValue& r, CInstance* self, int32_t track) {
    CSkeletonAnimation* skeleton = SkeletonOf(self);
    SetText(r, skeleton ? skeleton->GetAnimationName(track) : "");
}

// The plain getter asks for track 0; the ext form differs only in taking the track from the
// script.
void F_AnimationGet(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args) { AnimationName(r, self, 0); }
void F_AnimationGetExt(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    AnimationName(r, self, Value_Rounded(a[0]));
}

void F_AnimationGetDuration(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    // Zero stands as the answer when the caller has no skeleton, so here a missing skeleton reads
    // as a duration and not as -1.
    ScriptValue_SetReal(r, 0);
    if (CSkeletonAnimation* skeleton = SkeletonOf(self))
        ScriptValue_SetReal(r, double(skeleton->GetAnimationDuration(Value_Text(a[0]))));
}

void F_AnimationMix(ScriptValue& r, CInstance* self, CInstance*, int32_t argc, Args a) {
    Minus(r);
    if (!CountIs(argc, 3, "skeleton_animation_mix: Illegal argument count")) return;
    CSkeletonAnimation* skeleton = SkeletonOf(self);
    if (!skeleton) return;
    // The two animation names are passed in the order the script gives them, with the third
    // argument as a float.
    skeleton->SetMix(Value_Text(a[0]), Value_Text(a[1]), Single(a, 2));
    One(r);
}

void F_SkinSet(ScriptValue& r, CInstance* self, CInstance*, int32_t argc, Args a) {
    Minus(r);
    if (!CountIs(argc, 1, "skeleton_skin_set: Illegal argument count")) return;
    if (!IsText(a[0])) return (void)Refuse("skeleton_skin_set: Illegal argument type");
    CSkeletonAnimation* skeleton = SkeletonOf(self);
    if (!skeleton) return;
    // The 1 stored after this says the request was passed on. Nothing comes back from SetSkin, so
    // it does not say whether a skin of that name was found.
    skeleton->SetSkin(Value_Text(a[0]));
    One(r);
}

// Reads the skin from the caller's skeleton, with the same fallback as AnimationName when there is
// none.
void F_SkinGet(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args) {
    CSkeletonAnimation* skeleton = SkeletonOf(self);
    SetText(r, skeleton ? skeleton->GetSkinName() : "");
}

void F_AttachmentSet(ScriptValue& r, CInstance* self, CInstance*, int32_t argc, Args a) {
    Minus(r);
    if (!CountIs(argc, 2, "skeleton_attachment_set: Illegal argument count")) return;
    if (!IsText(a[0])) return (void)Refuse("skeleton_attachment_set: Illegal argument type");
    CSkeletonAnimation* skeleton = SkeletonOf(self);
    if (!skeleton) return;
    // A real names a sprite, whose name is the attachment's; a missing sprite clears the slot.
    const char* attachment = Value_Text(a[1]);
    // Whatever is not text is treated as a sprite index, so only the first argument has its type
    // refused above. The pointer from Value_Text is replaced in that case: 4.2 looks up sprite 4
    // and uses its name.
    if (!IsText(a[1])) {
        const int32_t sprite = Value_Rounded(a[1]);
        attachment = Sprite_Exists(sprite) ? Sprite_GetName(sprite) : nullptr;
    }
    // A null attachment is passed on deliberately, as this is how a slot is cleared, and the call
    // still answers 1.
    skeleton->SetAttachment(Value_Text(a[0]), attachment);
    One(r);
}

void F_AttachmentGet(ScriptValue& r, CInstance* self, CInstance*, int32_t, Args a) {
    CSkeletonAnimation* skeleton = SkeletonOf(self);
    SetText(r, skeleton ? skeleton->GetAttachmentName(Value_Text(a[0])) : "");
}

// Positions are the attachment name, the sprite, the frame and then five floats. Sprite and frame
// are rounded, so a frame of 1.6 asks for frame 2.
void F_AttachmentCreate(ScriptValue& r, CInstance* self, CInstance*, int32_t argc, Args a) {
    Minus(r);
    if (!CountIs(argc, 8, "skeleton_attachment_create: Illegal argument count")) return;
    CSkeletonAnimation* skeleton = SkeletonOf(self);
    if (!skeleton) return;
    const CSprite* sprite = Sprite_Get(Value_Rounded(a[1]));
    const int32_t frame = Value_Rounded(a[2]);
    // A missing sprite or a negative frame skips the creation without an error. The result is 1
    // even then, so 1 means the count was right and the caller has a skeleton, not that an
    // attachment was made.
    if (sprite && frame >= 0)
        skeleton->CreateAttachment(Value_Text(a[0]), sprite, frame, Single(a, 3), Single(a, 4), Single(a, 5),
                                   Single(a, 6), Single(a, 7));
    One(r);
}

void F_CollisionDrawSet(ScriptValue& r, CInstance* self, CInstance*, int32_t argc, Args a) {
    Minus(r);
    if (!CountIs(argc, 1, "skeleton_collision_draw_set: Illegal argument count")) return;
    if (!IsReal(a[0])) return (void)Refuse("skeleton_collision_draw_set: Illegal argument type");
    CSkeletonAnimation* skeleton = SkeletonOf(self);
    if (!skeleton) return;
    // The comparison is strict, so exactly 0.5 leaves the drawing off. The switch is kept on the
    // skeleton object of this one instance.
    skeleton->drawBounds = Real(a, 0) > 0.5;
    One(r);
}

// The bone built-ins: (bone name, ds_map); 1 when the exchange works, else 0.
template <bool (CSkeletonAnimation::*Exchange)(const char*, int32_t)>
void BoneExchange(ScriptValue& r, CInstance* self, int32_t argc, Args a, const char* countMessage) {
    // Three answers are possible: -1 if the count is wrong or there is no skeleton, 0 if the
    // exchange fails, and 1 if it works. Scripts that test the result should not treat -1 as true.
    Minus(r);
    if (!CountIs(argc, 2, countMessage)) return;
    CSkeletonAnimation* skeleton = SkeletonOf(self);
    if (!skeleton) return;
    // The member function is a template argument, so each of the four built-ins gets its own copy
    // of this body with a fixed target. The map is passed as a rounded index, not as a pointer.
    ScriptValue_SetReal(r, (skeleton->*Exchange)(Value_Text(a[0]), Value_Rounded(a[1])) ? 1 : 0);
}

// The four bone handlers differ only in the member they name and the message they pass. Checks and
// results belong in BoneExchange, so that they stay the same for all four.
void F_BoneDataGet(ScriptValue& r, CInstance* self, CInstance*, int32_t argc, Args a) {
    BoneExchange<&CSkeletonAnimation::GetBoneData>(r, self, argc, a, "skeleton_bone_data_get: Illegal argument count");
}
void F_BoneDataSet(ScriptValue& r, CInstance* self, CInstance*, int32_t argc, Args a) {
    BoneExchange<&CSkeletonAnimation::SetBoneData>(r, self, argc, a, "skeleton_bone_data_set: Illegal argument count");
}
void F_BoneStateGet(ScriptValue& r, CInstance* self, CInstance*, int32_t argc, Args a) {
    BoneExchange<&CSkeletonAnimation::GetBoneState>(r, self, argc, a, "skeleton_bone_data_get: Illegal argument count");
}
void F_BoneStateSet(ScriptValue& r, CInstance* self, CInstance*, int32_t argc, Args a) {
    BoneExchange<&CSkeletonAnimation::SetBoneState>(r, self, argc, a, "skeleton_bone_data_set: Illegal argument count");
}

// The skeleton data of a skeleton sprite named by a rounded index; null for any other.
const CSkeletonSprite* SkeletonSprite(const ScriptValue& index) {
    const CSprite* sprite = Sprite_Get(Value_Rounded(index));
    // The null test comes first, then the kind, and only then is the skeleton field read. A sprite
    // of another kind therefore gives null, just like an index with no sprite.
    return sprite && sprite->kind == kSpriteSkeleton ? sprite->skeleton : nullptr;
}

// The result stays -1 whether or not anything is drawn, so it cannot be used to detect success. An
// index that is not a skeleton sprite draws nothing and reports no error.
void F_DrawSkeleton(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    Minus(r);
    if (!CountIs(argc, 11, "draw_skeleton: Illegal argument count")) return;
    // The frame is truncated towards zero, not rounded: 2.9 draws frame 2. Argument 9 is cut to a
    // whole number in the same way, while the values between and after them stay floats.
    if (const CSkeletonSprite* skeleton = SkeletonSprite(a[0]))
        skeleton->Draw(Value_Text(a[1]), Value_Text(a[2]), Real_TruncateToInt32(Real(a, 3)), Single(a, 4),
                       Single(a, 5), Single(a, 6), Single(a, 7), Single(a, 8), Real_TruncateToInt32(Real(a, 9)),
                       Single(a, 10));
}

void F_DrawSkeletonTime(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    Minus(r);
    if (!CountIs(argc, 11, "draw_skeleton: Illegal argument count")) return;
    // Argument 3 is a time here and keeps its fraction, so 0.75 is passed as it is, where
    // F_DrawSkeleton would cut it to frame 0. The other ten arguments are read exactly as there.
    if (const CSkeletonSprite* skeleton = SkeletonSprite(a[0]))
        skeleton->DrawTime(Value_Text(a[1]), Value_Text(a[2]), Single(a, 3), Single(a, 4), Single(a, 5),
                           Single(a, 6), Single(a, 7), Single(a, 8), Real_TruncateToInt32(Real(a, 9)), Single(a, 10));
}

// There is no skin argument, so everything after the animation name sits one place earlier than in
// F_DrawSkeleton, with the frame at 2. The final float is absent too, which brings the count from
// 11 down to 9.
void F_DrawSkeletonCollision(ScriptValue& r, CInstance*, CInstance*, int32_t argc, Args a) {
    Minus(r);
    if (!CountIs(argc, 9, "draw_skeleton_collision: Illegal argument count")) return;
    if (const CSkeletonSprite* skeleton = SkeletonSprite(a[0]))
        skeleton->DrawCollision(Value_Text(a[1]), Real_TruncateToInt32(Real(a, 2)), Single(a, 3), Single(a, 4),
                                Single(a, 5), Single(a, 6), Single(a, 7), Real_TruncateToInt32(Real(a, 8)));
}

}  // namespace

// The setters and the draw built-ins test the count again inside, against a number of their own.
// Changing the arguments of one of these means changing both its entry here and its CountIs call,
// or calls with the registered count would be refused.
void GraphicsFunctions_RegisterSkeleton() {
    Function_Register("skeleton_animation_set", F_AnimationSet, 1);
    Function_Register("skeleton_animation_set_ext", F_AnimationSetExt, 2);
    Function_Register("skeleton_animation_get", F_AnimationGet, 0);
    Function_Register("skeleton_animation_get_ext", F_AnimationGetExt, 1);
    Function_Register("skeleton_animation_get_duration", F_AnimationGetDuration, 1);
    Function_Register("skeleton_animation_mix", F_AnimationMix, 3);
    Function_Register("skeleton_skin_set", F_SkinSet, 1);
    Function_Register("skeleton_skin_get", F_SkinGet, 2);
    Function_Register("skeleton_attachment_set", F_AttachmentSet, 2);
    Function_Register("skeleton_attachment_get", F_AttachmentGet, 2);
    Function_Register("skeleton_attachment_create", F_AttachmentCreate, 8);
    Function_Register("skeleton_collision_draw_set", F_CollisionDrawSet, 1);
    // The four bone entries share the count 2 because BoneExchange tests for it in one place.
    Function_Register("skeleton_bone_data_get", F_BoneDataGet, 2);
    Function_Register("skeleton_bone_data_set", F_BoneDataSet, 2);
    Function_Register("skeleton_bone_state_get", F_BoneStateGet, 2);
    Function_Register("skeleton_bone_state_set", F_BoneStateSet, 2);
    // These three need a sprite index as their first argument, since they do not look at the
    // calling instance at all.
    Function_Register("draw_skeleton", F_DrawSkeleton, 11);
    Function_Register("draw_skeleton_time", F_DrawSkeletonTime, 11);
    Function_Register("draw_skeleton_collision", F_DrawSkeletonCollision, 9);
}
