// Animations applied to skeletons, mix durations, and animation states with tracks that mix
// from the animation they replace.
#include <algorithm>
#include <cmath>

#include "Host/Skeleton/HostSkeleton.h"

namespace HostSkeleton {

namespace {

// The key at or before time (times ascending, time at or past the first key), and how far
// towards the next key time lies (0 when stepped or at the last key).
size_t KeyAt(const Timeline& t, float time, float* fraction) {
    // upper_bound finds the first key strictly after time, so the key before it is the one in
    // force. With keys at 0, 1 and 2, time 1.5 gives next 2, key 1 and fraction 0.5. When several
    // keys share one time, the last of them wins. A time before the first key would make next 0
    // and key wrap round, which is why ApplyTimeline returns early in that case.
    const size_t next = size_t(std::upper_bound(t.times.begin(), t.times.end(), time) - t.times.begin());
    const size_t key = next - 1;
    *fraction = 0;
    if (next < t.times.size() && !t.stepped[key] && t.times[next] > t.times[key])
        *fraction = (time - t.times[key]) / (t.times[next] - t.times[key]);
    return key;
}

// Values lie key after key, width numbers each: key 2 of a colour timeline (width 4), channel 1,
// is values[9].
float Value(const Timeline& t, size_t key, float fraction, int width, int which) {
    const float v0 = t.values[key * size_t(width) + size_t(which)];
    // Besides saving work, this keeps the last key from reading a following key that does not
    // exist, since KeyAt gives it fraction 0.
    if (fraction == 0) return v0;
    const float v1 = t.values[(key + 1) * size_t(width) + size_t(which)];
    return v0 + (v1 - v0) * fraction;
}

// An angle difference brought into -180 .. 180.
float Wrap(float degrees) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
    // 350 becomes -10, -270 becomes 90.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

// Moves the current pose towards the timeline's value by alpha: x at 10 with a target of 30 and
// alpha 0.25 becomes 15. Before the first key the pose stays untouched.
void ApplyTimeline(const Timeline& t, Skeleton& skeleton, float time, float alpha) {
    if (t.times.empty() || time < t.times.front()) return;
    float f;
    const size_t key = KeyAt(t, time, &f);
    switch (t.kind) {
        case TimelineKind::Rotate: {
            Bone& bone = skeleton.bones[size_t(t.index)];
            const float target = bone.data->rotation + Value(t, key, f, 1, 0);
            // Wrapping the difference turns the bone the short way: from 170 towards -170 it moves
            // +20 and ends at 190, the same direction. Only the mix is wrapped; between two keys
            // the angle runs straight, so 0 to 270 turns through all 270 degrees.
            bone.rotation += Wrap(target - bone.rotation) * alpha;
            break;
        }
        case TimelineKind::Translate: {
            Bone& bone = skeleton.bones[size_t(t.index)];
            bone.x += (bone.data->x + Value(t, key, f, 2, 0) - bone.x) * alpha;
            bone.y += (bone.data->y + Value(t, key, f, 2, 1) - bone.y) * alpha;
            break;
        }
        case TimelineKind::Scale: {
            Bone& bone = skeleton.bones[size_t(t.index)];
            // Scale keys multiply the setup scale, whereas rotate and translate keys add to the
            // setup values.
            bone.scaleX += (bone.data->scaleX * Value(t, key, f, 2, 0) - bone.scaleX) * alpha;
            bone.scaleY += (bone.data->scaleY * Value(t, key, f, 2, 1) - bone.scaleY) * alpha;
            break;
        }
        case TimelineKind::Colour: {
            Slot& slot = skeleton.slots[size_t(t.index)];
            float* channels[4] = {&slot.r, &slot.g, &slot.b, &slot.a};
            // Colour keys are absolute and ignore the slot's setup colour.
            for (int i = 0; i < 4; ++i) *channels[i] += (Value(t, key, f, 4, i) - *channels[i]) * alpha;
            break;
        }
        case TimelineKind::Attachment: {
            // An attachment cannot be blended, so during a mix the slot keeps what the previous
            // animation showed until alpha reaches 1.
            if (alpha < 1) break;
            const std::string& name = t.names[key];
            skeleton.slots[size_t(t.index)].attachment = name.empty() ? nullptr : skeleton.GetAttachment(t.index, name);
            break;
        }
    }
}

}  // namespace

void Animation::Apply(Skeleton& skeleton, float, float time, bool loop, float alpha) const {
    // The duration test also keeps fmod from dividing by zero. With duration 1, time 2.5 plays
    // 0.5, -0.25 plays 0.75, and exactly 1 is back at 0. Without looping, a time past the end
    // holds each timeline's last key.
    if (loop && duration > 0) {
        time = std::fmod(time, duration);
        if (time < 0) time += duration;
    }
    for (const Timeline& t : timelines) ApplyTimeline(t, skeleton, time, alpha);
}

void AnimationStateData::SetMix(const Animation* from, const Animation* to, float duration) {
    // The pair is ordered, so a mix from walk to run says nothing about run to walk. Setting a
    // pair again replaces its duration.
    mixes[{from, to}] = duration;
}

bool AnimationStateData::SetMixByName(const std::string& from, const std::string& to, float duration) {
    const Animation* a = data->FindAnimation(from);
    const Animation* b = data->FindAnimation(to);
    if (!a || !b) return false;
    SetMix(a, b, duration);
    return true;
}

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    auto found = mixes.find({from, to});
    // A stored 0 counts as found, so it forces an immediate switch for that pair even when
    // defaultMix is above 0.
    return found == mixes.end() ? defaultMix : found->second;
}

void AnimationState::Update(float delta) {
    for (TrackEntry& entry : tracks) {
        if (!entry.animation) continue;
        entry.time += delta;
        // The outgoing animation keeps playing while it fades. Apply, not this method, ends the
        // mix.
        if (entry.previous) {
            entry.previousTime += delta;
            entry.mixTime += delta;
        }
    }
}

// Tracks are applied in index order onto the same skeleton, so a later track overrides what
// earlier ones set on the same bones and slots.
void AnimationState::Apply(Skeleton& skeleton) {
    for (TrackEntry& entry : tracks) {
        if (!entry.animation) continue;
        if (entry.previous) {
            // The previous animation goes first at full strength, then the new one pulls the pose
            // away from it. A mixTime of 0.1 in a mixDuration of 0.4 gives alpha 0.25.
            entry.previous->Apply(skeleton, entry.previousTime, entry.previousTime, entry.previousLoop, 1);
            const float alpha = entry.mixDuration > 0 ? std::min(entry.mixTime / entry.mixDuration, 1.0f) : 1.0f;
            entry.animation->Apply(skeleton, entry.lastTime, entry.time, entry.loop, alpha);
            if (alpha >= 1) entry.previous = nullptr;
        } else {
            entry.animation->Apply(skeleton, entry.lastTime, entry.time, entry.loop, 1);
        }
        entry.lastTime = entry.time;
    }
}

void AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
    if (track < 0 || track >= kMaxTracks) return;
    if (size_t(track) >= tracks.size()) tracks.resize(size_t(track) + 1);
    // Taken after the resize, which may move the entries; for the same reason a pointer from
    // GetCurrent must not be kept across this call.
    TrackEntry& entry = tracks[size_t(track)];
    TrackEntry next;
    next.animation = animation;
    next.loop = loop;
    if (entry.animation) {
        const float mix = data->GetMix(entry.animation, animation);
        if (mix > 0) {
            // Only one outgoing animation is held: if the replaced one was itself still mixing,
            // its own previous is dropped here.
            next.previous = entry.animation;
            next.previousLoop = entry.loop;
            next.previousTime = entry.time;
            next.mixDuration = mix;
        }
    }
    entry = next;
}

const TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || size_t(track) >= tracks.size() || !tracks[size_t(track)].animation) return nullptr;
    return &tracks[size_t(track)];
}

}  // namespace HostSkeleton
