// Skeleton data from JSON:
//   "bones":  [{"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"}], parents first
//   "slots":  [{"name", "bone", "attachment", "color": [r, g, b, a]}]
//   "skins":  {skin: {slot: {attachment: {"type": "region" | "mesh" | "weightedmesh" |
//             "boundingbox", "path", ...}}}}
//   "animations": {name: {"bones": {bone: {"rotate": [{"time", "angle", "curve"}],
//             "translate" | "scale": [{"time", "x", "y", "curve"}]}},
//             "slots": {slot: {"attachment": [{"time", "name"}], "color": [{"time", "color", "curve"}]}}}}
// "curve": "stepped" holds a key's value until the next key; anything else is linear.
#include <json-c/json.h>

#include <cmath>

#include "Host/Skeleton/HostSkeleton.h"

namespace HostSkeleton {

namespace {

// Builds SkeletonData from a parsed JSON tree in four passes: bones, slots, skins, animations. The
// order matters, since slots look up bones, skins look up slots, and animations look up both. The
// field readers treat an absent value as acceptable and return false on a wrong one, which travels
// up through each caller and ends the load. ReadSkeletonData owns the tree, runs the passes and
// hands out the data only when they and a last check of the setup attachments succeed.
class Reader {
public:
    Reader(const Atlas& atlas, std::string* error) : m_atlas(atlas), m_error(error) {}

    // Keeps the first message, so the error names the original cause. It returns false so that
    // callers can report and leave in one statement; the error text must start empty.
    bool Fail(const std::string& what) {
        if (m_error->empty()) *m_error = what;
        return false;
    }
    // Gives null for a missing key, for something that isn't an object, and for a JSON null, so
    // these look the same to the callers. The result is borrowed from the tree and must not be
    // released.
    static json_object* Get(json_object* object, const char* key) {
        json_object* value = nullptr;
        if (object && json_object_is_type(object, json_type_object)) json_object_object_get_ex(object, key, &value);
        return value;
    }
    // Strings holding digits are refused by the type check; json-c would otherwise convert them.
    // On failure out is left untouched.
    bool Number(json_object* object, const char* key, float fallback, float* out, const std::string& where) {
        json_object* value = Get(object, key);
        if (!value) {
            *out = fallback;
            return true;
        }
        if (!json_object_is_type(value, json_type_int) && !json_object_is_type(value, json_type_double))
            return Fail(where + ": " + key + " is not a number");
        const double v = json_object_get_double(value);
        // Checked as a double, before narrowing to float, so infinities and NaN never reach the
        // pose arithmetic.
        if (!std::isfinite(v) || std::fabs(v) > 1e9) return Fail(where + ": " + key + " is out of range");
        *out = float(v);
        return true;
    }
    // An absent key leaves out as it was, so callers put their default there first, as Attach does
    // with the type.
    bool Text(json_object* object, const char* key, std::string* out, const std::string& where) {
        json_object* value = Get(object, key);
        if (!value) return true;
        if (!json_object_is_type(value, json_type_string)) return Fail(where + ": " + key + " is not a text");
        *out = json_object_get_string(value);
        return true;
    }
    // An absent list leaves out alone, while an empty one clears it. After a failure out may be
    // partly filled.
    bool Numbers(json_object* object, const char* key, std::vector<float>* out, const std::string& where) {
        json_object* array = Get(object, key);
        if (!array) return true;
        if (!json_object_is_type(array, json_type_array)) return Fail(where + ": " + key + " is not a list");
        const size_t n = json_object_array_length(array);
        out->resize(n);
        for (size_t i = 0; i < n; ++i) {
            json_object* item = json_object_array_get_idx(array, i);
            if (!json_object_is_type(item, json_type_int) && !json_object_is_type(item, json_type_double))
                return Fail(where + ": " + key + " holds what is not a number");
            const double v = json_object_get_double(item);
            if (!std::isfinite(v) || std::fabs(v) > 1e9) return Fail(where + ": " + key + " holds a number out of range");
            (*out)[i] = float(v);
        }
        return true;
    }
    // An absent or empty list keeps the caller's default. Values are clamped to 0 to 1, so [1.5,
    // -1, 0.5, 1] becomes 1, 0, 0.5, 1; any other count than four is an error.
    bool Colour(json_object* object, const char* key, float c[4], const std::string& where) {
        std::vector<float> values;
        if (!Numbers(object, key, &values, where)) return false;
        if (values.empty()) return true;
        if (values.size() != 4) return Fail(where + ": " + key + " must be [r, g, b, a]");
        for (int i = 0; i < 4; ++i) c[i] = values[size_t(i)] < 0 ? 0 : values[size_t(i)] > 1 ? 1 : values[size_t(i)];
        return true;
    }

    // Ensures what Skeleton relies on: at least one bone, unique names, parents before children,
    // and a single root, which is the first bone.
    bool Bones(json_object* root, SkeletonData* data) {
        json_object* bones = Get(root, "bones");
        if (!bones || !json_object_is_type(bones, json_type_array) || json_object_array_length(bones) == 0)
            return Fail("the skeleton has no bones");
        for (size_t i = 0; i < json_object_array_length(bones); ++i) {
            json_object* b = json_object_array_get_idx(bones, i);
            BoneData bone;
            std::string parent;
            const std::string where = "bone " + std::to_string(i);
            if (!Text(b, "name", &bone.name, where) || !Text(b, "parent", &parent, where) ||
                !Number(b, "x", 0, &bone.x, where) || !Number(b, "y", 0, &bone.y, where) ||
                !Number(b, "rotation", 0, &bone.rotation, where) || !Number(b, "scaleX", 1, &bone.scaleX, where) ||
                !Number(b, "scaleY", 1, &bone.scaleY, where))
                return false;
            if (bone.name.empty()) return Fail(where + " has no name");
            if (data->FindBone(bone.name) >= 0) return Fail("bone " + bone.name + " is named twice");
            // The bone itself isn't in the list yet, so naming itself as parent fails like naming
            // a later bone.
            if (!parent.empty() && (bone.parent = data->FindBone(parent)) < 0)
                return Fail("bone " + bone.name + ": its parent " + parent + " is not declared before it");
            if (i > 0 && bone.parent < 0) return Fail("bone " + bone.name + " has no parent");
            data->bones.push_back(std::move(bone));
        }
        return true;
    }

    // A skeleton without slots is accepted. The attachment name is only stored here, because the
    // skins that hold it are read later.
    bool Slots(json_object* root, SkeletonData* data) {
        json_object* slots = Get(root, "slots");
        if (!slots) return true;
        if (!json_object_is_type(slots, json_type_array)) return Fail("slots is not a list");
        for (size_t i = 0; i < json_object_array_length(slots); ++i) {
            json_object* s = json_object_array_get_idx(slots, i);
            SlotData slot;
            std::string bone;
            float colour[4] = {1, 1, 1, 1};
            const std::string where = "slot " + std::to_string(i);
            if (!Text(s, "name", &slot.name, where) || !Text(s, "bone", &bone, where) ||
                !Text(s, "attachment", &slot.attachment, where) || !Colour(s, "color", colour, where))
                return false;
            if (slot.name.empty() || data->FindSlot(slot.name) >= 0) return Fail(where + " has no name of its own");
            // A slot that names no bone fails here as well, since bone names are never empty.
            // Skeleton indexes its bones with this value unchecked.
            if ((slot.bone = data->FindBone(bone)) < 0) return Fail("slot " + slot.name + ": no bone " + bone);
            slot.r = colour[0], slot.g = colour[1], slot.b = colour[2], slot.a = colour[3];
            data->slots.push_back(std::move(slot));
        }
        return true;
    }

    // Stores the pointer the atlas returns, not a copy of the region.
    bool Region(Attachment* attachment, const std::string& where) {
        attachment->region = m_atlas.FindRegion(attachment->path);
        if (!attachment->region) return Fail(where + ": the atlas has no region " + attachment->path);
        return true;
    }

    // Fills either vertices or the bones and weights pair, depending on the type, which Attach has
    // already set. The uvs decide how many vertices there are.
    bool Mesh(json_object* a, Attachment* att, size_t boneCount, const std::string& where) {
        std::vector<float> triangles, vertices;
        if (!Region(att, where) || !Numbers(a, "uvs", &att->regionUVs, where) ||
            !Numbers(a, "triangles", &triangles, where) || !Numbers(a, "vertices", &vertices, where))
            return false;
        if (att->regionUVs.size() % 2) return Fail(where + ": uvs must come in pairs");
        att->vertexCount = att->regionUVs.size() / 2;
        if (att->type == AttachmentType::Mesh) {
            // Both lists hold two numbers per vertex, so equal lengths mean equal vertex counts.
            if (vertices.size() != att->regionUVs.size()) return Fail(where + ": vertices and uvs differ in number");
            att->vertices = std::move(vertices);
        } else {
            // Per vertex: bone count, then per bone: index, x, y, weight.
            size_t at = 0;
            // Splits the mixed list in two: 2, 0, 5, 6, 0.5, 3, 1, 2, 0.5 becomes bones 2, 0, 3
            // and weights 5, 6, 0.5, 1, 2, 0.5. ComputeWorldVertices walks them in just this
            // layout.
            for (size_t v = 0; v < att->vertexCount; ++v) {
                if (at >= vertices.size()) return Fail(where + ": the weighted vertices are cut short");
                const float count = vertices[at++];
                // The numbers arrive as floats, so a fraction such as 1.5 has to be refused before
                // the cast would cut it to 1.
                if (count < 1 || count > float(boneCount) || count != std::floor(count))
                    return Fail(where + ": a vertex has a bad bone count");
                att->bones.push_back(int(count));
                for (int k = 0; k < int(count); ++k, at += 4) {
                    // at never exceeds the size here, so the unsigned subtraction can't wrap.
                    if (vertices.size() - at < 4) return Fail(where + ": the weighted vertices are cut short");
                    const float bone = vertices[at];
                    // The index is used unchecked when vertices are computed, so a bad one must
                    // stop here.
                    if (bone < 0 || bone >= float(boneCount) || bone != std::floor(bone))
                        return Fail(where + ": a vertex names a missing bone");
                    att->bones.push_back(int(bone));
                    att->weights.insert(att->weights.end(), {vertices[at + 1], vertices[at + 2], vertices[at + 3]});
                }
            }
            // Leftover numbers mean that the list and the uvs describe different vertex counts.
            if (at != vertices.size()) return Fail(where + ": the weighted vertices run on past the uvs");
        }
        if (triangles.size() % 3) return Fail(where + ": triangles must come in threes");
        for (float t : triangles) {
            if (t < 0 || t >= float(att->vertexCount) || t != std::floor(t))
                return Fail(where + ": a triangle names a missing vertex");
            att->triangles.push_back(uint16_t(t));
        }
        if (att->vertexCount > 65536) return Fail(where + ": too many vertices");
        float colour[4] = {1, 1, 1, 1};
        if (!Colour(a, "color", colour, where)) return false;
        att->r = colour[0], att->g = colour[1], att->b = colour[2], att->a = colour[3];
        // Must come after the region and uvs are read, as it combines the two.
        att->UpdateMeshUVs();
        return true;
    }

    // The attachment's key serves as its atlas path unless "path" is given, and the type is region
    // unless stated. Bounding boxes need no atlas region.
    bool Attach(json_object* a, const std::string& name, size_t boneCount, Attachment* att, const std::string& where) {
        std::string type = "region";
        att->name = att->path = name;
        if (!Text(a, "type", &type, where) || !Text(a, "path", &att->path, where)) return false;
        if (type == "region") {
            att->type = AttachmentType::Region;
            float colour[4] = {1, 1, 1, 1};
            // The region is looked up first because its size is the default for width and height.
            if (!Region(att, where) || !Number(a, "x", 0, &att->x, where) || !Number(a, "y", 0, &att->y, where) ||
                !Number(a, "rotation", 0, &att->rotation, where) || !Number(a, "scaleX", 1, &att->scaleX, where) ||
                !Number(a, "scaleY", 1, &att->scaleY, where) ||
                !Number(a, "width", float(att->region ? att->region->width : 0), &att->width, where) ||
                !Number(a, "height", float(att->region ? att->region->height : 0), &att->height, where) ||
                !Colour(a, "color", colour, where))
                return false;
            att->r = colour[0], att->g = colour[1], att->b = colour[2], att->a = colour[3];
            const AtlasRegion& r = *att->region;
            // Same corner order as UpdateOffset: bottom left takes u and v2, top left u and v.
            // Changing one order without the other would turn or mirror the image.
            const float uvs[8] = {r.u, r.v2, r.u, r.v, r.u2, r.v, r.u2, r.v2};
            std::copy(uvs, uvs + 8, att->uvs);
            // Placement, size and scale must all be read by now, since the corners are computed
            // from them.
            att->UpdateOffset();
            return true;
        }
        if (type == "boundingbox") {
            att->type = AttachmentType::BoundingBox;
            if (!Numbers(a, "vertices", &att->vertices, where)) return false;
            // Six numbers make three points, the fewest that enclose an area.
            if (att->vertices.size() < 6 || att->vertices.size() % 2)
                return Fail(where + ": a bounding box needs three points or more");
            att->vertexCount = att->vertices.size() / 2;
            return true;
        }
        if (type == "mesh" || type == "weightedmesh") {
            att->type = type == "mesh" ? AttachmentType::Mesh : AttachmentType::WeightedMesh;
            return Mesh(a, att, boneCount, where);
        }
        return Fail(where + ": unknown attachment type " + type);
    }

    // Walks three nested levels: skin, slot, attachment. Bones and slots must be complete, as the
    // slot names and bone indices are checked against them.
    bool Skins(json_object* root, SkeletonData* data) {
        return Each(Get(root, "skins"), "skins", [&](const std::string& skinName, json_object* slotMap) {
            auto skin = std::make_unique<Skin>();
            skin->name = skinName;
            const bool ok = Each(slotMap, "skin " + skinName, [&](const std::string& slotName, json_object* attachments) {
                const int slot = data->FindSlot(slotName);
                if (slot < 0) return Fail("skin " + skinName + ": no slot " + slotName);
                return Each(attachments, "skin " + skinName, [&](const std::string& name, json_object* a) {
                    auto attachment = std::make_unique<Attachment>();
                    // The attachment is held locally until it has been read in full, so a failed
                    // one never enters the skin.
                    if (!Attach(a, name, data->bones.size(), attachment.get(), "attachment " + name)) return false;
                    skin->Add(slot, std::move(attachment));
                    return true;
                });
            });
            if (!ok) return false;
            // Taken before the move below empties the pointer. The skin itself stays at its
            // address, so defaultSkin remains valid while data->skins owns it.
            if (skin->name == "default") data->defaultSkin = skin.get();
            data->skins.push_back(std::move(skin));
            return true;
        });
    }

    // Keys: each with "time" (in order), its values and an optional "curve".
    bool Keys(json_object* keys, int values, const char* const names[4], const float fallback[4], Timeline* t,
              const std::string& where) {
        // A JSON null fails here too, but an empty list is accepted and gives a timeline without
        // keys.
        if (!json_object_is_type(keys, json_type_array)) return Fail(where + " is not a list");
        for (size_t i = 0; i < json_object_array_length(keys); ++i) {
            json_object* key = json_object_array_get_idx(keys, i);
            float time;
            std::string curve;
            if (!Number(key, "time", 0, &time, where) || !Text(key, "curve", &curve, where)) return false;
            // Equal times are allowed, which permits a sudden jump between two keys. Times never
            // decrease, and Animations relies on this to find the duration.
            if (time < 0 || (!t->times.empty() && time < t->times.back())) return Fail(where + ": the times go back");
            t->times.push_back(time);
            t->stepped.push_back(curve == "stepped");
            // Values are stored flat, so key i starts at i times values: the third translate key
            // starts at 4. Four values always mean a colour, and names and fallback aren't read
            // then, which is why the caller may pass null.
            if (values == 4) {
                // A colour key without a colour counts as opaque white.
                float c[4] = {1, 1, 1, 1};
                if (!Colour(key, "color", c, where)) return false;
                t->values.insert(t->values.end(), c, c + 4);
            } else {
                for (int v = 0; v < values; ++v) {
                    float value;
                    if (!Number(key, names[v], fallback[v], &value, where)) return false;
                    t->values.push_back(value);
                }
            }
        }
        return true;
    }

    // Calls f with each key and value of an object (absent: none); false when f refuses one.
    template <class F>
    bool Each(json_object* object, const std::string& where, F f) {
        // Absent and JSON null both count as an empty object, which makes whole sections optional.
        // The loop stops at the first refusal.
        if (!object) return true;
        if (!json_object_is_type(object, json_type_object)) return Fail(where + " is not an object");
        json_object_object_foreach(object, key, value) {
            if (!f(std::string(key), value)) return false;
        }
        return true;
    }

    bool AttachmentKeys(json_object* keys, Timeline* t, const std::string& where) {
        if (!json_object_is_type(keys, json_type_array)) return Fail(where + ": attachment keys are not a list");
        for (size_t i = 0; i < json_object_array_length(keys); ++i) {
            json_object* key = json_object_array_get_idx(keys, i);
            float time;
            std::string attachment;
            if (!Number(key, "time", 0, &time, where) || !Text(key, "name", &attachment, where)) return false;
            if (time < 0 || (!t->times.empty() && time < t->times.back())) return Fail(where + ": the times go back");
            t->times.push_back(time);
            // Names can't be blended, so each key is marked as stepped.
            t->stepped.push_back(1);
            // A key without a name stores an empty one. Names are kept as text and aren't checked
            // against the skins here.
            t->names.push_back(attachment);
        }
        return true;
    }

    // Bone timelines are read before slot timelines and are appended in file order; the slots are
    // skipped once a bone fails.
    bool Animations(json_object* root, SkeletonData* data) {
        static const char* const kAngle[4] = {"angle"};
        static const char* const kXY[4] = {"x", "y"};
        // A missing coordinate takes the neutral value: 0 for a translation, 1 for a scale.
        static const float kZero[4] = {0, 0}, kOne[4] = {1, 1};
        return Each(Get(root, "animations"), "animations", [&](const std::string& name, json_object* body) {
            auto animation = std::make_unique<Animation>();
            animation->name = name;
            const std::string where = "animation " + name;
            const bool ok =
                Each(Get(body, "bones"), where, [&](const std::string& bone, json_object* timelines) {
                    const int index = data->FindBone(bone);
                    if (index < 0) return Fail(where + ": no bone " + bone);
                    return Each(timelines, where, [&](const std::string& kind, json_object* keys) {
                        Timeline t;
                        t.index = index;
                        bool read;
                        if (kind == "rotate") t.kind = TimelineKind::Rotate, read = Keys(keys, 1, kAngle, kZero, &t, where);
                        else if (kind == "translate") t.kind = TimelineKind::Translate, read = Keys(keys, 2, kXY, kZero, &t, where);
                        else if (kind == "scale") t.kind = TimelineKind::Scale, read = Keys(keys, 2, kXY, kOne, &t, where);
                        else return Fail(where + ": unknown bone timeline " + kind);
                        // Only fully read timelines are added; t is moved from here and mustn't be
                        // used afterwards.
                        if (read) animation->timelines.push_back(std::move(t));
                        return read;
                    });
                }) &&
                Each(Get(body, "slots"), where, [&](const std::string& slot, json_object* timelines) {
                    const int index = data->FindSlot(slot);
                    if (index < 0) return Fail(where + ": no slot " + slot);
                    return Each(timelines, where, [&](const std::string& kind, json_object* keys) {
                        Timeline t;
                        t.index = index;
                        bool read;
                        if (kind == "color") t.kind = TimelineKind::Colour, read = Keys(keys, 4, nullptr, nullptr, &t, where);
                        else if (kind == "attachment") t.kind = TimelineKind::Attachment, read = AttachmentKeys(keys, &t, where);
                        else return Fail(where + ": unknown slot timeline " + kind);
                        if (read) animation->timelines.push_back(std::move(t));
                        return read;
                    });
                });
            if (!ok) return false;
            // The last key of a timeline is its latest, so timelines ending at 1.5 and 2 raise the
            // duration to 2. Timelines without keys are passed over.
            for (const Timeline& t : animation->timelines)
                if (!t.times.empty() && t.times.back() > animation->duration) animation->duration = t.times.back();
            data->animations.push_back(std::move(animation));
            return true;
        });
    }

private:
    const Atlas& m_atlas;
    // Belongs to the caller, like the atlas; both must outlive the reader.
    std::string* m_error;
};

}  // namespace

// The caller owns the result and must delete it. On failure it is null and error says why; on
// success error is empty. The text needs no terminating zero, as the length is passed along.
SkeletonData* ReadSkeletonData(const Atlas& atlas, const char* json, size_t length, std::string* error) {
    error->clear();
    json_tokener* tokener = json_tokener_new();
    // json-c takes the length as an int, so it is capped at the largest one.
    json_object* root = json_tokener_parse_ex(tokener, json, int(length > 0x7FFFFFFF ? 0x7FFFFFFF : length));
    // Has to be read before the tokener is freed. Text that ends early leaves a status other than
    // success.
    const bool complete = json_tokener_get_error(tokener) == json_tokener_success;
    json_tokener_free(tokener);
    if (!root || !complete || !json_object_is_type(root, json_type_object)) {
        if (root) json_object_put(root);
        *error = "the skeleton is not a JSON object";
        return nullptr;
    }
    auto data = std::make_unique<SkeletonData>();
    Reader reader(atlas, error);
    // Each pass runs only if the one before it succeeded.
    const bool ok = reader.Bones(root, data.get()) && reader.Slots(root, data.get()) &&
                    reader.Skins(root, data.get()) && reader.Animations(root, data.get());
    // Released on both outcomes. The data keeps copies of names and numbers and no pointers into
    // the tree.
    json_object_put(root);
    if (!ok) return nullptr;
    // A slot's setup attachment must be found in the default skin.
    for (const SlotData& slot : data->slots)
        if (!slot.attachment.empty() &&
            !(data->defaultSkin && data->defaultSkin->Get(data->FindSlot(slot.name), slot.attachment))) {
            *error = "slot " + slot.name + ": no attachment " + slot.attachment + " in the default skin";
            // The partly built data is freed with its unique_ptr, as on the earlier failure path.
            return nullptr;
        }
    return data.release();
}

SkeletonData* ReadSkeletonDataFile(const Atlas& atlas, const std::string& path, std::string* error) {
    size_t length = 0;
    uint8_t* bytes = ReadHookedFile(path, &length);
    if (!bytes) {
        *error = "cannot read " + path;
        return nullptr;
    }
    SkeletonData* data = ReadSkeletonData(atlas, reinterpret_cast<const char*>(bytes), length, error);
    // The bytes can go, on success or failure, because the parser has already copied what it
    // needs.
    delete[] bytes;
    return data;
}

}  // namespace HostSkeleton
