/*
 * Reads a game project from a folder: project.json first, then one JSON file for each resource it
 * names, along with the script, shader and code texts those files point to. Project_Read gathers
 * the name lists, appends an empty item to the project for each name and has the reader for that
 * kind fill it in place. A reader opens its own JsonFile, which owns the parsed tree and writes
 * the error text, so json_object pointers are borrowed and last no longer than that reader. The
 * first fault stops the reading: false travels up through the callers and leaves the message as it
 * was written. Absent fields keep the value the item already had, and list order is kept because
 * the position in a list is the resource's index. Links between resources, such as an object's
 * parent, stay as names here, and the index functions at the end can look up those of objects,
 * sprites and backgrounds.
 */
#include "Project.h"
#include "VectorSprites.h"

#include <json-c/json.h>

#include <algorithm>
#include <initializer_list>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps every byte as it is on disk, so a parser offset into the text matches the file
// and line ends are not changed. When the file cannot be opened, the text is left untouched.
bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

int LineAt(const std::string& text, size_t offset) {
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// One JSON file of the project: parsed once, errors named by the file and the field.
class JsonFile {
public:
    // The error pointer is kept and written through by Fail and FailAt, so it must not be null and
    // must outlive this object.
    JsonFile(const std::string& folder, const std::string& file, std::string* error)
        : m_folder(folder), m_file(file), m_error(error) {}
    // Releasing the root frees the whole tree. Pointers got from Root() or from its fields, and
    // the text json-c returns for them, are dead after this, so readers copy what they keep.
    ~JsonFile() {
        if (m_root) json_object_put(m_root);
    }
    // Two copies would both release the same root, so copying is ruled out.
    JsonFile(const JsonFile&) = delete;
    JsonFile& operator=(const JsonFile&) = delete;

    // Must succeed before Root() is used; until then the root is null. It takes one JSON object
    // and nothing but white space after it, and syntax faults are reported with the line where the
    // parser stopped.
    bool Load() {
        std::string text;
        if (!ReadFile(m_folder + "/" + m_file, &text)) return Fail("cannot be read");
        json_tokener* tokener = json_tokener_new();
        m_root = json_tokener_parse_ex(tokener, text.c_str(), int(text.size()));
        // The status and the end offset live in the tokener, so both are fetched before it is
        // freed.
        json_tokener_error status = json_tokener_get_error(tokener);
        size_t end = json_tokener_get_parse_end(tokener);
        json_tokener_free(tokener);
        if (status != json_tokener_success || !m_root) {
            // The root is cleared after it is released, or the destructor would release it a
            // second time.
            if (m_root) json_object_put(m_root);
            m_root = nullptr;
            // json-c reports "continue" when it would accept more input. The whole file was
            // already handed over, so here it means that the text is cut short, for example by a
            // missing closing brace.
            const char* why = status == json_tokener_continue ? "the text ends too early"
                                                               : json_tokener_error_desc(status);
            return FailAt(LineAt(text, end), std::string("not valid JSON: ") + why);
        }
        while (end < text.size() && std::strchr(" \t\r\n", text[end])) ++end;
        // The parser stops after the first complete value and does not look at the rest. For "{}
        // {}" the end is 2, skipping the space makes it 3, and 3 is below the length 5, so the
        // second value is refused. A final line break is skipped and accepted.
        if (end < text.size()) return FailAt(LineAt(text, end), "not valid JSON: text after the end of the value");
        // The field readers look keys up in an object, so a top-level array or number stops here.
        if (!json_object_is_type(m_root, json_type_object)) return Fail("must hold a JSON object");
        return true;
    }

    json_object* Root() const { return m_root; }
    const std::string& File() const { return m_file; }

    // The result is false in every case, so that callers can report and leave in one step with
    // "return json.Fail(...)". The message replaces what the error string held before.
    bool Fail(const std::string& message) {
        *m_error = m_file + ": " + message;
        return false;
    }
    bool FailAt(int line, const std::string& message) {
        *m_error = m_file + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    // Typed fields: absent fields keep the default; a field of another type is an error.
    bool Int(json_object* object, const char* key, int32_t* value, const std::string& where) {
        // The "where" text is put directly before the key in messages, so it has to bring its own
        // separator: "events[2]." and "number" give "events[2].number". It is empty for top-level
        // fields.
        json_object* field;
        if (!json_object_object_get_ex(object, key, &field)) return true;
        // A field set to null counts as present but has json-c's null type, so it is an error and
        // does not stand for the default. A number written as 1.0 is a real to json-c and is
        // refused too.
        if (!json_object_is_type(field, json_type_int)) return Fail(where + key + " must be a whole number");
        // The number is read as 64 bits so that the range test sees the real value: 3000000000 is
        // above 2147483647 and is reported, where a 32-bit read would already have changed it.
        int64_t number = json_object_get_int64(field);
        if (number < INT32_MIN || number > INT32_MAX) return Fail(where + key + " is out of range");
        *value = int32_t(number);
        return true;
    }
    // Covers values that do not fit Int, such as 4294967295. The type is tested first, so the two
    // range tests after it work on a whole number.
    bool Unsigned(json_object* object, const char* key, uint32_t* value, const std::string& where) {
        json_object* field;
        if (!json_object_object_get_ex(object, key, &field)) return true;
        if (!json_object_is_type(field, json_type_int) || json_object_get_int64(field) < 0 ||
            json_object_get_int64(field) > int64_t(UINT32_MAX))
            return Fail(where + key + " must be a whole number from 0 to 4294967295");
        *value = uint32_t(json_object_get_int64(field));
        return true;
    }
    bool Bool(json_object* object, const char* key, bool* value, const std::string& where) {
        json_object* field;
        if (!json_object_object_get_ex(object, key, &field)) return true;
        if (!json_object_is_type(field, json_type_boolean)) return Fail(where + key + " must be true or false");
        *value = json_object_get_boolean(field);
        return true;
    }
    bool String(json_object* object, const char* key, std::string* value, const std::string& where) {
        json_object* field;
        if (!json_object_object_get_ex(object, key, &field)) return true;
        // The text json-c returns belongs to the field, so it is copied into the caller's string.
        if (!json_object_is_type(field, json_type_string)) return Fail(where + key + " must be a text");
        *value = json_object_get_string(field);
        return true;
    }
    // An array of objects or texts; absent gives an empty array.
    bool Array(json_object* object, const char* key, json_object** array, const std::string& where) {
        *array = nullptr;
        // The array was set to null before the lookup, and callers rely on that: their loops test
        // "array && i < length", so an absent list runs zero times without a separate check.
        json_object* field;
        if (!json_object_object_get_ex(object, key, &field)) return true;
        if (!json_object_is_type(field, json_type_array)) return Fail(where + key + " must be an array");
        *array = field;
        return true;
    }
    // Code given inline ("code") or in a file ("file", relative to the project folder).
    bool Code(json_object* object, const char* codeKey, const char* fileKey, SourceCode* code,
              const std::string& where) {
        // At most one of the two sources may be given. With neither, the code is left as it was,
        // and a caller that needs code has to test "present" itself, as the time line reader does.
        std::string inline_, file;
        if (!String(object, codeKey, &inline_, where) || !String(object, fileKey, &file, where)) return false;
        json_object* field;
        // Inline code is detected by the field being there, not by its text, so an empty "code"
        // still counts as given. An empty file name, by contrast, counts as no file.
        bool hasInline = json_object_object_get_ex(object, codeKey, &field);
        if (hasInline && !file.empty()) return Fail(where + "has both " + codeKey + " and " + fileKey);
        // Inline code is named by the JSON file and the path of the field, for example
        // "events[0].code", while code from a file carries that file's own path and no field.
        if (hasInline) {
            *code = {inline_, m_file, where + codeKey, true};
        } else if (!file.empty()) {
            std::string text;
            if (!ReadFile(m_folder + "/" + file, &text)) return Fail(where + fileKey + ": " + file + " cannot be read");
            *code = {text, file, "", true};
        }
        return true;
    }

private:
    std::string m_folder;
    std::string m_file;
    std::string* m_error;
    json_object* m_root = nullptr;
};

// Only names that code can use: a letter or '_', then letters, digits or '_'.
bool IsName(const std::string& name) {
    // The cast to uint8_t matters because the character functions are undefined for negative
    // values, which bytes above 127 are where char is signed.
    if (name.empty() || !(std::isalpha(uint8_t(name[0])) || name[0] == '_')) return false;
    for (char c : name)
        if (!(std::isalnum(uint8_t(c)) || c == '_')) return false;
    return true;
}

// The names of one list of resources ("scripts", "objects", "rooms").
bool Names(JsonFile& json, const char* key, std::vector<std::string>* names) {
    // The names are appended in the order listed, and Project_Read later builds the resources in
    // that same order.
    json_object* array;
    if (!json.Array(json.Root(), key, &array, "")) return false;
    for (size_t i = 0; array && i < json_object_array_length(array); ++i) {
        json_object* item = json_object_array_get_idx(array, i);
        std::string where = std::string(key) + "[" + std::to_string(i) + "]";
        if (!json_object_is_type(item, json_type_string)) return json.Fail(where + " must be a name");
        std::string name = json_object_get_string(item);
        // Each name is also used to build a path such as "objects/" + name + ".json", so this
        // check keeps slashes and dots out of the path as well.
        if (!IsName(name)) return json.Fail(where + ": \"" + name + "\" is not a valid name");
        names->push_back(name);
    }
    return true;
}

struct EventTypeName {
    const char* name;
    int32_t type;
};
// The words allowed as an event's "type" and the numbers stored for them. The switch in ReadEvent
// uses these numbers as its cases, so a change here must be made there too.
constexpr EventTypeName kEventTypes[] = {
    {"create", 0}, {"destroy", 1}, {"alarm", 2},   {"step", 3},      {"collision", 4},   {"keyboard", 5},
    {"mouse", 6},  {"other", 7},   {"draw", 8},    {"keypress", 9},  {"keyrelease", 10},
};

struct KeyName {
    const char* name;
    int32_t code;
};
// Letters and digits are not listed because ReadKey works them out from the character itself. The
// names are compared exactly, so they must be written in lower case.
constexpr KeyName kKeys[] = {
    {"nokey", 0},  {"anykey", 1}, {"backspace", 8}, {"tab", 9},   {"enter", 13},  {"shift", 16},
    {"control", 17}, {"alt", 18}, {"escape", 27},   {"space", 32}, {"pageup", 33}, {"pagedown", 34},
    {"end", 35},   {"home", 36},  {"left", 37},     {"up", 38},   {"right", 39},  {"down", 40},
    {"insert", 45}, {"delete", 46},
};

// A key can be a number, one letter or digit, or a name from the table, and it is required. A
// value of another type becomes an empty text, matches nothing and ends in the error at the
// bottom.
bool ReadKey(JsonFile& json, json_object* event, int32_t* code, const std::string& where) {
    json_object* field;
    if (!json_object_object_get_ex(event, "key", &field)) return json.Fail(where + "needs a key");
    // A number is taken as the key code as it stands; Int checks that it fits 32 bits.
    if (json_object_is_type(field, json_type_int)) return json.Int(event, "key", code, where);
    std::string key = json_object_is_type(field, json_type_string) ? json_object_get_string(field) : "";
    // A single letter is stored as its upper-case character code: "a" and "A" both give 65, and
    // "7" gives 55. This test comes before the table, so one-character names added there would not
    // be reached if they are letters or digits.
    if (key.size() == 1 && std::isalnum(uint8_t(key[0]))) {
        *code = std::toupper(uint8_t(key[0]));
        return true;
    }
    for (const KeyName& entry : kKeys) {
        if (key == entry.name) {
            *code = entry.code;
            return true;
        }
    }
    return json.Fail(where + "key \"" + key + "\" is not a key name or code");
}

bool ReadEvent(JsonFile& json, json_object* event, ProjectEvent* out, const std::string& where) {
    if (!json_object_is_type(event, json_type_object)) return json.Fail(where + " must be an object");
    std::string prefix = where + ".";
    std::string type;
    if (!json.String(event, "type", &type, prefix)) return false;
    // The value -1 marks "no match yet". The loop sets a type of 0 or more when the word is known,
    // so a missing or misspelt type is caught by the test after it.
    out->type = -1;
    for (const EventTypeName& entry : kEventTypes)
        if (type == entry.name) out->type = entry.type;
    if (out->type < 0) return json.Fail(prefix + "type \"" + type + "\" is not an event type");
    // What "number" means depends on the type: an alarm, a phase of the step, a key code or a
    // plain number. Each case reads just the fields that belong to it and checks their range.
    switch (out->type) {
    case 2:
        if (!json.Int(event, "number", &out->number, prefix)) return false;
        if (out->number < 0 || out->number > 11) return json.Fail(prefix + "number must be an alarm from 0 to 11");
        break;
    case 3: {
        // A step event without "kind" is a normal one and gets number 0; begin is 1 and end is 2.
        std::string kind = "normal";
        if (!json.String(event, "kind", &kind, prefix)) return false;
        if (kind == "normal") out->number = 0;
        else if (kind == "begin") out->number = 1;
        else if (kind == "end") out->number = 2;
        else return json.Fail(prefix + "kind must be begin, normal or end");
        break;
    }
    // The other object is kept by name. It may stand later in the list and not be read yet, so its
    // index cannot be looked up at this point.
    case 4:
        if (!json.String(event, "object", &out->collisionObject, prefix)) return false;
        if (out->collisionObject.empty()) return json.Fail(prefix + "a collision event needs an object");
        break;
    case 5:
    case 9:
    case 10:
        if (!ReadKey(json, event, &out->number, prefix)) return false;
        break;
    case 6:
    case 7:
    case 8:
        if (!json.Int(event, "number", &out->number, prefix)) return false;
        if (out->number < 0) return json.Fail(prefix + "number must not be negative");
        break;
    // Create and destroy events have nothing more to read and keep the number the event started
    // with.
    default: break;
    }
    // The code is optional here: an event without "code" or "file" is accepted.
    return json.Code(event, "code", "file", &out->code, prefix);
}

// A sprite index given as a whole number or as the sprite's name.
bool SpriteField(JsonFile& json, json_object* object, const char* key, int32_t* index, std::string* name) {
    json_object* field;
    // A text sets the name and leaves the index alone. Int handles the rest: an absent field, a
    // whole number, and the error for other types.
    if (json_object_object_get_ex(object, key, &field) && json_object_is_type(field, json_type_string)) {
        *name = json_object_get_string(field);
        return true;
    }
    return json.Int(object, key, index, "");
}

// A number given as a whole number or a real.
bool Real(JsonFile& json, json_object* object, const char* key, float* value) {
    json_object* item;
    if (!json_object_object_get_ex(object, key, &item)) return true;
    // Both json-c number types are accepted, so 1 and 1.0 work alike. The message carries the key
    // alone, without the object around it.
    if (!json_object_is_type(item, json_type_int) && !json_object_is_type(item, json_type_double))
        return json.Fail(std::string(key) + " must be a number");
    *value = float(json_object_get_double(item));
    return true;
}

// A list of [x, y] pairs of numbers.
bool Pairs(JsonFile& json, json_object* array, const std::string& key, std::vector<std::pair<float, float>>* out) {
    // A null array, which Array gives for an absent field, adds no pairs, so callers can pass its
    // result straight on.
    for (size_t i = 0; array && i < json_object_array_length(array); ++i) {
        json_object* item = json_object_array_get_idx(array, i);
        if (!json_object_is_type(item, json_type_array) || json_object_array_length(item) != 2)
            return json.Fail(key + " must hold [x, y] pairs");
        float xy[2];
        for (size_t k = 0; k < 2; ++k) {
            json_object* number = json_object_array_get_idx(item, k);
            if (!json_object_is_type(number, json_type_int) && !json_object_is_type(number, json_type_double))
                return json.Fail(key + " must hold numbers");
            xy[k] = float(json_object_get_double(number));
        }
        out->emplace_back(xy[0], xy[1]);
    }
    return true;
}

// An object's "physics": its shape, points and material.
bool ReadObjectPhysics(JsonFile& json, json_object* root, ProjectPhysics* physics) {
    json_object* field;
    if (!json_object_object_get_ex(root, "physics", &field)) return true;
    if (!json_object_is_type(field, json_type_object)) return json.Fail("physics must be an object");
    physics->present = true;
    std::string shape = "box";
    json_object* points;
    // The order in this chain matters: Array sets "points" before Pairs reads it, and || runs from
    // left to right and stops at the first failure.
    if (!json.String(field, "shape", &shape, "physics.") || !json.Array(field, "points", &points, "physics.") ||
        !Pairs(json, points, "physics.points", &physics->points) || !Real(json, field, "density", &physics->density) ||
        !Real(json, field, "restitution", &physics->restitution) || !Real(json, field, "friction", &physics->friction) ||
        !json.Int(field, "group", &physics->group, "physics.") ||
        !Real(json, field, "linearDamping", &physics->linearDamping) ||
        !Real(json, field, "angularDamping", &physics->angularDamping) ||
        !json.Bool(field, "sensor", &physics->sensor, "physics.") || !json.Bool(field, "awake", &physics->awake, "physics.") ||
        !json.Bool(field, "kinematic", &physics->kinematic, "physics."))
        return false;
    // The shape is stored as a number: circle 0, box 1 and polygon 2. An absent shape is a box.
    if (shape == "circle") physics->shape = 0;
    else if (shape == "box") physics->shape = 1;
    else if (shape == "polygon") physics->shape = 2;
    else return json.Fail("physics.shape must be circle, box or polygon");
    // Int has checked for 32 bits; the group must also fit 16 bits, so 32767 passes and 32768 is
    // refused.
    if (physics->group < INT16_MIN || physics->group > INT16_MAX) return json.Fail("physics.group is out of range");
    return true;
}

// The name and file are set before the file is opened. The parent, and a sprite or mask given as
// text, are stored as names and are not checked against the project's lists here.
bool ReadObject(const std::string& folder, const std::string& name, ProjectObject* object, std::string* error) {
    object->name = name;
    object->file = "objects/" + name + ".json";
    JsonFile json(folder, object->file, error);
    if (!json.Load()) return false;
    json_object* root = json.Root();
    json_object* events;
    if (!SpriteField(json, root, "sprite", &object->sprite, &object->spriteName) ||
        !SpriteField(json, root, "mask", &object->mask, &object->maskName) ||
        !json.String(root, "parent", &object->parent, "") || !json.Int(root, "depth", &object->depth, "") ||
        !json.Bool(root, "visible", &object->visible, "") || !json.Bool(root, "solid", &object->solid, "") ||
        !json.Bool(root, "persistent", &object->persistent, "") || !json.Array(root, "events", &events, "") ||
        !ReadObjectPhysics(json, root, &object->physics))
        return false;
    for (size_t i = 0; events && i < json_object_array_length(events); ++i) {
        ProjectEvent event;
        if (!ReadEvent(json, json_object_array_get_idx(events, i), &event, "events[" + std::to_string(i) + "]"))
            return false;
        // Two events are the same when type, number and collision object all match. A normal and a
        // begin step differ, as (3, 0) and (3, 1), but keyboard events for "a" and for 65 both
        // become (5, 65), and the second is refused.
        for (const ProjectEvent& other : object->events)
            if (other.type == event.type && other.number == event.number &&
                other.collisionObject == event.collisionObject)
                return json.Fail("events[" + std::to_string(i) + "] repeats an event listed before");
        object->events.push_back(event);
    }
    return true;
}

// Two or four whole numbers: an origin or a box.
bool Numbers(JsonFile& json, json_object* object, const char* key, int32_t* values, size_t count) {
    json_object* array;
    if (!json.Array(object, key, &array, "")) return false;
    // An absent field leaves the values as the caller set them, so the caller must fill in
    // defaults first, as ReadSprite does for the origin.
    if (!array) return true;
    // The count must match exactly; the values array has to hold that many numbers.
    if (json_object_array_length(array) != count)
        return json.Fail(std::string(key) + " must hold " + std::to_string(count) + " whole numbers");
    for (size_t i = 0; i < count; ++i) {
        json_object* item = json_object_array_get_idx(array, i);
        if (!json_object_is_type(item, json_type_int)) return json.Fail(std::string(key) + " must hold whole numbers");
        values[i] = int32_t(json_object_get_int(item));
    }
    return true;
}

// Reads what the sprite kinds share, then branches by kind. Bitmap fields are read at the end, so
// they are not looked at here for a vector or skeleton sprite.
bool ReadSprite(const std::string& folder, const std::string& name, ProjectSprite* sprite, std::string* error) {
    sprite->name = name;
    sprite->file = "sprites/" + name + ".json";
    JsonFile json(folder, sprite->file, error);
    if (!json.Load()) return false;
    json_object* root = json.Root();
    json_object* frames;
    std::string mask = "box", bbox = "automatic", kind = "bitmap";
    // The origin goes through a local array because Numbers fills consecutive values while the
    // sprite keeps the two in separate fields.
    int32_t origin[2] = {0, 0};
    if (!json.String(root, "kind", &kind, "") || !Numbers(json, root, "origin", origin, 2) ||
        !json.String(root, "mask", &mask, ""))
        return false;
    sprite->originX = origin[0];
    sprite->originY = origin[1];
    if (mask != "precise" && mask != "box") return json.Fail("mask must be precise or box");
    sprite->precise = mask == "precise";
    // The origin and mask are already stored when the sprite is handed over. The root still
    // belongs to the local JsonFile, so it is valid during the call and freed on return.
    if (kind == "vector") return VectorSprite_Read(root, folder, sprite, error);
    if (kind == "skeleton") return SkeletonSprite_Read(root, folder, sprite, error);
    if (kind != "bitmap") return json.Fail("kind must be bitmap, vector or skeleton");
    // The box is read whatever the "bbox" word says, so a box may be given without manual mode.
    if (!json.Array(root, "frames", &frames, "") || !json.String(root, "bbox", &bbox, "") ||
        !Numbers(json, root, "box", sprite->bbox, 4) || !json.Bool(root, "transparent", &sprite->transparent, "") ||
        !json.Bool(root, "smooth", &sprite->smooth, "") || !json.Bool(root, "preload", &sprite->preload, ""))
        return false;
    for (size_t i = 0; frames && i < json_object_array_length(frames); ++i) {
        json_object* item = json_object_array_get_idx(frames, i);
        if (!json_object_is_type(item, json_type_string))
            return json.Fail("frames[" + std::to_string(i) + "] must be a PNG file");
        sprite->frames.push_back(json_object_get_string(item));
    }
    // Catches both a missing "frames" field and an empty list, since either one leaves the vector
    // empty.
    if (sprite->frames.empty()) return json.Fail("frames must name at least one PNG file");
    // The word is stored as a mode: automatic 0, full 1 and manual 2.
    if (bbox == "automatic") sprite->bboxMode = 0;
    else if (bbox == "full") sprite->bboxMode = 1;
    else if (bbox == "manual") sprite->bboxMode = 2;
    else return json.Fail("bbox must be automatic, full or manual");
    return true;
}

bool ReadBackground(const std::string& folder, const std::string& name, ProjectBackground* background,
                    std::string* error) {
    background->name = name;
    background->file = "backgrounds/" + name + ".json";
    JsonFile json(folder, background->file, error);
    if (!json.Load()) return false;
    json_object* root = json.Root();
    if (!json.String(root, "image", &background->image, "") ||
        !json.Bool(root, "transparent", &background->transparent, "") ||
        !json.Bool(root, "smooth", &background->smooth, "") || !json.Bool(root, "preload", &background->preload, ""))
        return false;
    // Absent and empty both end here. The image is kept as a path and is not opened by this
    // function.
    if (background->image.empty()) return json.Fail("image must name a PNG file");
    return true;
}

bool ReadSound(const std::string& folder, const std::string& name, ProjectSound* sound, std::string* error) {
    // The words a sound file can use for "kind". A whole number can be given instead and is stored
    // unchanged if it is not negative.
    static const struct {
        const char* name;
        int32_t kind;
    } kKinds[] = {{"streamed", 100}, {"sampled", 101}, {"compressed", 102}, {"decompress", 103}};
    sound->name = name;
    sound->file = "sounds/" + name + ".json";
    JsonFile json(folder, sound->file, error);
    if (!json.Load()) return false;
    json_object* root = json.Root();
    json_object* kind = nullptr;
    if (!json.String(root, "file", &sound->source, "") || !Real(json, root, "volume", &sound->volume) ||
        !Real(json, root, "pan", &sound->pan) || !json.Bool(root, "preload", &sound->preload, "") ||
        !json.Int(root, "effects", &sound->effects, ""))
        return false;
    if (sound->source.empty()) return json.Fail("file must name a WAV, AU, Ogg, MP3 or MIDI file");
    // Without "kind" the sound keeps the value it started with, which leaves the choice to whoever
    // uses the sound.
    if (json_object_object_get_ex(root, "kind", &kind)) {
        if (json_object_is_type(kind, json_type_int)) {
            sound->kind = int32_t(json_object_get_int(kind));
            if (sound->kind < 0) return json.Fail("kind must not be negative");
        } else {
            // A value that is not a text becomes an empty one and matches no word. An unmatched
            // word changes nothing and is noticed by the kind still being negative, so the field
            // has to start below 0.
            std::string text = json_object_is_type(kind, json_type_string) ? json_object_get_string(kind) : "";
            for (const auto& entry : kKinds)
                if (text == entry.name) sound->kind = entry.kind;
            if (sound->kind < 0) return json.Fail("kind must be a number, sampled, streamed, compressed or decompress");
        }
    }
    return true;
}

// The kind words of extension files, arguments and results.
bool Choice(JsonFile& json, json_object* object, const char* key, std::initializer_list<const char*> names,
            int32_t* chosen, const std::string& where) {
    // The result is the position of the word in the list, so the order of the names passed in is
    // part of the meaning: with {"dll", "script", "other"}, "script" gives 1. An absent field
    // keeps the caller's value.
    std::string text;
    json_object* field;
    if (!json_object_object_get_ex(object, key, &field)) return true;
    if (json_object_is_type(field, json_type_string)) text = json_object_get_string(field);
    int32_t index = 0;
    std::string list;
    for (const char* name : names) {
        if (text == name) {
            *chosen = index;
            return true;
        }
        // Builds the list for the error message while searching. With three names the separators
        // are nothing, then ", ", then " or " when index + 1 equals 3, which gives "dll, script or
        // other"; two names give "cdecl or stdcall".
        list += (index ? index + 1 == int32_t(names.size()) ? " or " : ", " : "") + std::string(name);
        ++index;
    }
    return json.Fail(where + key + " must be " + list);
}

bool ReadExtensionFunction(JsonFile& json, json_object* item, ProjectExtensionFunction* function,
                           const std::string& where) {
    // Position 0 in each list is the default, so a function without these fields uses cdecl and
    // returns a real.
    int32_t convention = 0, result = 0;
    json_object* arguments;
    if (!json.String(item, "name", &function->name, where) ||
        !json.String(item, "external", &function->externalName, where) || !json.Int(item, "id", &function->id, where) ||
        !Choice(json, item, "convention", {"cdecl", "stdcall"}, &convention, where) ||
        !Choice(json, item, "result", {"real", "string"}, &result, where) ||
        !json.Array(item, "arguments", &arguments, where))
        return false;
    if (!IsName(function->name)) return json.Fail(where + "name \"" + function->name + "\" is not a valid name");
    if (function->id < 0 || function->id > 1000000) return json.Fail(where + "id must be 0 to 1000000");
    // The external name is needed only when it differs from the name that code uses.
    if (function->externalName.empty()) function->externalName = function->name;
    // These compare with positions in the Choice lists above: 1 is "stdcall" in the first and
    // "string" in the second. Reordering those lists would turn the meaning around.
    function->stdcall = convention == 1;
    function->returnsString = result == 1;
    for (size_t i = 0; arguments && i < json_object_array_length(arguments); ++i) {
        json_object* argument = json_object_array_get_idx(arguments, i);
        // The pointer is borrowed from the argument or refers to a constant, so it is used only
        // within this pass of the loop. An item that is not a text becomes "" and fails the test
        // below.
        const char* kind = json_object_is_type(argument, json_type_string) ? json_object_get_string(argument) : "";
        if (std::strcmp(kind, "real") != 0 && std::strcmp(kind, "string") != 0)
            return json.Fail(where + "arguments[" + std::to_string(i) + "] must be real or string");
        // One entry is added per argument, true for a string and false for a real, so the length
        // of this list is also the number of arguments.
        function->stringArguments.push_back(std::strcmp(kind, "string") == 0);
    }
    return true;
}

bool ReadExtension(const std::string& folder, const std::string& name, ProjectExtension* extension, std::string* error) {
    // Turns the position from Choice into the stored kind: dll becomes 1, script 2 and other 4. It
    // must have an entry for each word in the list passed to Choice.
    static const int32_t kFileKinds[] = {1, 2, 4};
    extension->name = name;
    // The folder is the extension's own name unless the file gives another one.
    extension->folder = name;
    extension->file = "extensions/" + name + ".json";
    JsonFile json(folder, extension->file, error);
    if (!json.Load()) return false;
    json_object* root = json.Root();
    json_object* files;
    if (!json.String(root, "folder", &extension->folder, "") || !json.Array(root, "files", &files, "")) return false;
    for (size_t i = 0; files && i < json_object_array_length(files); ++i) {
        json_object* item = json_object_array_get_idx(files, i);
        std::string where = "files[" + std::to_string(i) + "].";
        ProjectExtensionFile file;
        int32_t kind = 0;
        json_object* functions;
        if (!json.String(item, "file", &file.fileName, where) ||
            !Choice(json, item, "kind", {"dll", "script", "other"}, &kind, where) ||
            !json.String(item, "init", &file.init, where) || !json.String(item, "final", &file.final, where) ||
            !json.Array(item, "functions", &functions, where))
            return false;
        file.kind = kFileKinds[kind];
        for (size_t j = 0; functions && j < json_object_array_length(functions); ++j) {
            // The empty function is added first and filled in place. The reference from back() is
            // used before the next one is added, so growth of the vector cannot make it stale.
            file.functions.emplace_back();
            std::string at = where + "functions[" + std::to_string(j) + "].";
            if (!ReadExtensionFunction(json, json_object_array_get_idx(functions, j), &file.functions.back(), at))
                return false;
        }
        // The file is moved since it is not used again, which avoids copying its list of
        // functions.
        extension->files.push_back(std::move(file));
    }
    return true;
}

bool ReadFont(const std::string& folder, const std::string& name, ProjectFont* font, std::string* error) {
    font->name = name;
    font->file = "fonts/" + name + ".json";
    JsonFile json(folder, font->file, error);
    if (!json.Load()) return false;
    json_object* root = json.Root();
    if (!json.String(root, "file", &font->fontFile, "") || !json.Int(root, "size", &font->size, "") ||
        !json.Int(root, "first", &font->first, "") || !json.Int(root, "last", &font->last, "") ||
        !json.Bool(root, "bold", &font->bold, "") || !json.Bool(root, "italic", &font->italic, "") ||
        !json.Int(root, "antialias", &font->antialias, ""))
        return false;
    if (font->fontFile.empty()) return json.Fail("file must name a TrueType or OpenType font file");
    if (font->size < 1 || font->size > 255) return json.Fail("size must be 1 to 255");
    // Three tests bound both ends: first is at least 0, last is at most 65535, and first does not
    // exceed last, so last cannot be negative nor first too large. Equal values are allowed and
    // give a single character.
    if (font->first < 0 || font->last > 0xFFFF || font->first > font->last)
        return json.Fail("first and last must be characters 0 to 65535, first not after last");
    if (font->antialias < 0 || font->antialias > 255) return json.Fail("antialias must be 0 to 255");
    return true;
}

// The pairs of a shader file, by the language each holds.
constexpr const char* kShaderPairs[4] = {"glsles", "glsl", "hlsl9", "hlsl11"};

// The attributes, the four languages and the two stages of each are all optional; what is absent
// leaves its slot as it was. The texts are read in full here.
bool ReadShader(const std::string& folder, const std::string& name, ProjectShader* shader, std::string* error) {
    shader->name = name;
    shader->file = "shaders/" + name + ".json";
    JsonFile json(folder, shader->file, error);
    if (!json.Load()) return false;
    json_object* root = json.Root();
    if (!json.Int(root, "kind", &shader->kind, "")) return false;
    if (shader->kind < 0) return json.Fail("kind must not be negative");
    json_object* attributes;
    if (json_object_object_get_ex(root, "attributes", &attributes)) {
        if (!json_object_is_type(attributes, json_type_array)) return json.Fail("attributes must be a list of names");
        for (size_t i = 0; i < json_object_array_length(attributes); ++i) {
            json_object* item = json_object_array_get_idx(attributes, i);
            if (!json_object_is_type(item, json_type_string)) return json.Fail("attributes must be a list of names");
            shader->attributes.emplace_back(json_object_get_string(item));
        }
    }
    // Each language takes two neighbouring slots, the vertex text at 2 * pair and the fragment
    // text after it. The fragment file of "glsl" is pair 1, stage 1 and goes to slot 3, so the
    // order of kShaderPairs decides where a text is found later.
    for (int pair = 0; pair < 4; ++pair) {
        json_object* files;
        if (!json_object_object_get_ex(root, kShaderPairs[pair], &files)) continue;
        if (!json_object_is_type(files, json_type_object))
            return json.Fail(std::string(kShaderPairs[pair]) + " must be an object with vertex and fragment files");
        for (int stage = 0; stage < 2; ++stage) {
            const char* key = stage == 0 ? "vertex" : "fragment";
            json_object* file;
            if (!json_object_object_get_ex(files, key, &file)) continue;
            if (!json_object_is_type(file, json_type_string))
                return json.Fail(std::string(kShaderPairs[pair]) + "." + key + " must name a file");
            // Shader files are looked up inside the "shaders" folder, unlike the code files of
            // events and rooms, whose paths start at the project folder.
            std::string path = "shaders/" + std::string(json_object_get_string(file));
            std::ifstream in(folder + "/" + path, std::ios::binary);
            if (!in) return json.Fail(path + " cannot be read");
            std::ostringstream text;
            text << in.rdbuf();
            shader->texts[2 * pair + stage] = text.str();
        }
    }
    return true;
}

bool ReadPath(const std::string& folder, const std::string& name, ProjectPath* path, std::string* error) {
    path->name = name;
    path->file = "paths/" + name + ".json";
    JsonFile json(folder, path->file, error);
    if (!json.Load()) return false;
    json_object* root = json.Root();
    std::string kind = "straight";
    json_object* points;
    if (!json.String(root, "kind", &kind, "") || !json.Bool(root, "closed", &path->closed, "") ||
        !json.Int(root, "precision", &path->precision, "") || !json.Array(root, "points", &points, ""))
        return false;
    if (kind != "straight" && kind != "smooth") return json.Fail("kind must be straight or smooth");
    path->smooth = kind == "smooth";
    if (path->precision < 0 || path->precision > 8) return json.Fail("precision must lie between 0 and 8");
    for (size_t i = 0; points && i < json_object_array_length(points); ++i) {
        json_object* item = json_object_array_get_idx(points, i);
        // An item that is not an array is given length 0, so the same length check rejects it and
        // json_object_array_length is not called on the wrong type.
        size_t length = json_object_is_type(item, json_type_array) ? json_object_array_length(item) : 0;
        std::string where = "points[" + std::to_string(i) + "]";
        if (length != 2 && length != 3) return json.Fail(where + " must be [x, y] or [x, y, speed]");
        // The third value is preset to 100, so a point of two numbers gets that speed: [10, 20]
        // becomes 10, 20, 100, and [10, 20, 50] keeps its 50.
        float values[3] = {0, 0, 100};
        for (size_t k = 0; k < length; ++k) {
            json_object* number = json_object_array_get_idx(item, k);
            if (!json_object_is_type(number, json_type_int) && !json_object_is_type(number, json_type_double))
                return json.Fail(where + " must hold numbers");
            values[k] = float(json_object_get_double(number));
        }
        path->points.push_back({values[0], values[1], values[2]});
    }
    return true;
}

// Each item of the array, checked to be an object, read by read(item, "key[i].").
template <class Read>
bool EachObject(JsonFile& json, json_object* root, const char* key, Read read) {
    json_object* array;
    if (!json.Array(root, key, &array, "")) return false;
    for (size_t i = 0; array && i < json_object_array_length(array); ++i) {
        json_object* item = json_object_array_get_idx(array, i);
        std::string where = std::string(key) + "[" + std::to_string(i) + "].";
        if (!json_object_is_type(item, json_type_object)) return json.Fail(where + " must be an object");
        if (!read(item, where)) return false;
    }
    return true;
}

bool ReadTimeLine(const std::string& folder, const std::string& name, ProjectTimeLine* line, std::string* error) {
    line->name = name;
    line->file = "timelines/" + name + ".json";
    JsonFile json(folder, line->file, error);
    if (!json.Load()) return false;
    bool read = EachObject(json, json.Root(), "moments", [&](json_object* item, const std::string& where) {
        ProjectMoment moment;
        json_object* step;
        // The step is checked for by hand because Int accepts an absent field and would quietly
        // keep the default step.
        if (!json_object_object_get_ex(item, "step", &step)) return json.Fail(where + "step is missing");
        if (!json.Int(item, "step", &moment.step, where) || !json.Code(item, "code", "file", &moment.code, where))
            return false;
        if (!moment.code.present) return json.Fail(where + "needs code or file");
        // Compared with the moments read so far, so the later of two equal steps is the one named
        // in the message.
        for (const ProjectMoment& other : line->moments)
            if (other.step == moment.step) return json.Fail(where + "step " + std::to_string(moment.step) + " is listed twice");
        line->moments.push_back(moment);
        return true;
    });
    if (!read) return false;
    // The file may list moments in any order; afterwards they run by rising step, so steps 30, 10,
    // 20 end up as 10, 20, 30. Steps are unique by now, so no two moments compare equal.
    std::stable_sort(line->moments.begin(), line->moments.end(),
                     [](const ProjectMoment& a, const ProjectMoment& b) { return a.step < b.step; });
    return true;
}

// The room's views, background layers and tiles.
bool ReadRoomLayers(JsonFile& json, json_object* root, ProjectRoom* room) {
    if (!json.Bool(root, "clearViewBackground", &room->clearViewBackground, "")) return false;
    bool views = EachObject(json, root, "views", [&](json_object* item, const std::string& where) {
        ProjectView v;
        if (!json.Bool(item, "visible", &v.visible, where) || !json.Int(item, "xview", &v.xview, where) ||
            !json.Int(item, "yview", &v.yview, where) || !json.Int(item, "wview", &v.wview, where) ||
            !json.Int(item, "hview", &v.hview, where) || !json.Int(item, "xport", &v.xport, where) ||
            !json.Int(item, "yport", &v.yport, where) || !json.Int(item, "wport", &v.wport, where) ||
            !json.Int(item, "hport", &v.hport, where) || !json.Int(item, "hborder", &v.hborder, where) ||
            !json.Int(item, "vborder", &v.vborder, where) || !json.Int(item, "hspeed", &v.hspeed, where) ||
            !json.Int(item, "vspeed", &v.vspeed, where) || !json.String(item, "object", &v.object, where))
            return false;
        room->views.push_back(v);
        return true;
    });
    // If reading failed, "views" is false and the && skips Fail, so the message already written is
    // kept. If reading worked but gave more than 8, Fail runs and its false is the result.
    if (!views || room->views.size() > 8) return views && json.Fail("a room has at most 8 views");
    bool layers = EachObject(json, root, "backgrounds", [&](json_object* item, const std::string& where) {
        ProjectLayer l;
        if (!json.String(item, "background", &l.background, where) || !json.Bool(item, "visible", &l.visible, where) ||
            !json.Bool(item, "foreground", &l.foreground, where) || !json.Int(item, "x", &l.x, where) ||
            !json.Int(item, "y", &l.y, where) || !json.Bool(item, "htiled", &l.htiled, where) ||
            !json.Bool(item, "vtiled", &l.vtiled, where) || !json.Int(item, "hspeed", &l.hspeed, where) ||
            !json.Int(item, "vspeed", &l.vspeed, where))
            return false;
        room->backgrounds.push_back(l);
        return true;
    });
    // Works as for the views above: an earlier message is not overwritten by the one about the
    // count.
    if (!layers || room->backgrounds.size() > 8) return layers && json.Fail("a room has at most 8 backgrounds");
    // Tiles come last and have no upper limit, so the result of this pass is the result of the
    // whole function.
    return EachObject(json, root, "tiles", [&](json_object* item, const std::string& where) {
        ProjectTile t;
        if (!json.String(item, "background", &t.background, where) || !json.Int(item, "x", &t.x, where) ||
            !json.Int(item, "y", &t.y, where) || !json.Int(item, "left", &t.left, where) ||
            !json.Int(item, "top", &t.top, where) || !json.Int(item, "width", &t.width, where) ||
            !json.Int(item, "height", &t.height, where) || !json.Int(item, "depth", &t.depth, where))
            return false;
        room->tiles.push_back(t);
        return true;
    });
}

// A room's "physics": its world's gravity ([x, y]) and scale (above 0).
bool ReadRoomPhysics(JsonFile& json, json_object* root, ProjectRoom* room) {
    json_object* field;
    if (!json_object_object_get_ex(root, "physics", &field)) return true;
    if (!json_object_is_type(field, json_type_object)) return json.Fail("physics must be an object");
    // As with objects, the presence of "physics" turns it on. Scale and gravity are each optional
    // and keep the room's defaults when absent.
    room->physics = true;
    if (!Real(json, field, "pixelsToMetres", &room->pixelsToMetres)) return false;
    // Written as "not above 0" so that it also refuses a value that is not a number, for which "<=
    // 0" would be false.
    if (!(room->pixelsToMetres > 0)) return json.Fail("physics.pixelsToMetres must be above 0");
    json_object* gravity;
    if (!json_object_object_get_ex(field, "gravity", &gravity)) return true;
    float xy[2];
    for (size_t k = 0; k < 2; ++k) {
        // Gravity that is not an array of exactly two gives a null pointer here. json-c treats
        // null as its null type, so the type check below fails and one message covers a wrong
        // shape and wrong items.
        json_object* number = json_object_is_type(gravity, json_type_array) && json_object_array_length(gravity) == 2
                                  ? json_object_array_get_idx(gravity, k)
                                  : nullptr;
        if (!json_object_is_type(number, json_type_int) && !json_object_is_type(number, json_type_double))
            return json.Fail("physics.gravity must be [x, y]");
        xy[k] = float(json_object_get_double(number));
    }
    // Both parts are stored only after both were read, so a bad second number does not leave half
    // of a new gravity behind.
    room->gravityX = xy[0];
    room->gravityY = xy[1];
    return true;
}

// Reads the room's own fields first, then physics, instances and layers. Object and background
// names are kept as text and are not looked up here.
bool ReadRoom(const std::string& folder, const std::string& name, ProjectRoom* room, std::string* error) {
    room->name = name;
    room->file = "rooms/" + name + ".json";
    JsonFile json(folder, room->file, error);
    if (!json.Load()) return false;
    json_object* root = json.Root();
    json_object* instances;
    if (!json.String(root, "caption", &room->caption, "") || !json.Int(root, "width", &room->width, "") ||
        !json.Int(root, "height", &room->height, "") || !json.Int(root, "speed", &room->speed, "") ||
        !json.Unsigned(root, "colour", &room->colour, "") || !json.Bool(root, "showColour", &room->showColour, "") ||
        !json.Bool(root, "persistent", &room->persistent, "") ||
        !json.Code(root, "code", "file", &room->creation, "") || !json.Array(root, "instances", &instances, ""))
        return false;
    // Tested after the whole chain of fields, so a default that the file did not replace is
    // checked in the same way as a given value.
    if (room->width <= 0 || room->height <= 0) return json.Fail("width and height must be above 0");
    if (room->speed <= 0) return json.Fail("speed must be above 0");
    if (!ReadRoomPhysics(json, root, room)) return false;
    for (size_t i = 0; instances && i < json_object_array_length(instances); ++i) {
        json_object* item = json_object_array_get_idx(instances, i);
        std::string where = "instances[" + std::to_string(i) + "].";
        if (!json_object_is_type(item, json_type_object)) return json.Fail(where + " must be an object");
        ProjectInstance instance;
        if (!json.String(item, "object", &instance.object, where) || !json.Int(item, "x", &instance.x, where) ||
            !json.Int(item, "y", &instance.y, where) || !json.Code(item, "code", "file", &instance.creation, where))
            return false;
        // An instance has to name an object; its position and its creation code are optional.
        if (instance.object.empty()) return json.Fail(where + "object is missing");
        room->instances.push_back(instance);
    }
    return ReadRoomLayers(json, root, room);
}

struct FlagName {
    const char* name;
    uint32_t bit;
};
// The window and option switches need separate tables because the same word can stand for
// different bits: "showCursor" is 0x20 here and 0x10 among the options.
constexpr FlagName kWindowFlags[] = {
    {"fullScreen", 0x1},  {"waitVSync", 0x2},   {"interpolate", 0x8},       {"keepAspect", 0x10},
    {"showCursor", 0x20}, {"resizable", 0x40}, {"roamingSaveArea", 0x2000},
};
constexpr FlagName kOptionFlags[] = {
    {"fullScreen", 0x1},           {"audioEngine", 0x4},          {"showCursor", 0x10},
    {"changeDisplayMode", 0x80},   {"fullScreenKey", 0x200},      {"pauseWhenInactive", 0x8000},
    {"everyErrorFatal", 0x200000}, {"unsetVariablesAreErrors", 0x400000},
};

// Taking the table as an array reference lets the compiler work out its length, so new rows are
// covered without a count to maintain. Bits are added to what the flags already hold: "fullScreen"
// and "resizable" for the window add 0x41. A list can therefore switch bits on but cannot clear
// one that is set by default.
template <size_t N>
bool Flags(JsonFile& json, json_object* object, const char* key, const FlagName (&names)[N], uint32_t* flags) {
    json_object* array;
    if (!json.Array(object, key, &array, "")) return false;
    for (size_t i = 0; array && i < json_object_array_length(array); ++i) {
        json_object* item = json_object_array_get_idx(array, i);
        // An item that is not a text becomes an empty name, which matches no switch and is
        // reported as unknown.
        std::string name = json_object_is_type(item, json_type_string) ? json_object_get_string(item) : "";
        bool known = false;
        for (const FlagName& entry : names) {
            if (name == entry.name) {
                *flags |= entry.bit;
                known = true;
            }
        }
        if (!known) return json.Fail(std::string(key) + "[" + std::to_string(i) + "]: \"" + name + "\" is not a switch name");
    }
    return true;
}

// Compares each item with those before it, within one kind of resource; a sprite and a sound with
// the same name pass. Item can be a type with a "name" text.
template <class Item>
bool Unique(JsonFile& json, const std::vector<Item>& items, const char* what) {
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (items[i].name == items[j].name) return json.Fail(std::string(what) + " \"" + items[i].name + "\" is listed twice");
    return true;
}

}  // namespace

// The error pointer must not be null, since faults are written through it. On false the project
// may be partly filled and should not be used; on true its name and at least one room are present.
bool Project_Read(const std::string& folder, Project* project, std::string* error) {
    project->folder = folder;
    JsonFile json(folder, "project.json", error);
    if (!json.Load()) return false;
    json_object* root = json.Root();
    if (!json.String(root, "name", &project->name, "") ||
        !json.String(root, "displayName", &project->displayName, "") ||
        !json.String(root, "caption", &project->caption, "") || !json.Int(root, "gameId", &project->gameId, "") ||
        !json.Unsigned(root, "width", &project->windowWidth, "") ||
        !json.Unsigned(root, "height", &project->windowHeight, "") ||
        !json.Int(root, "steamAppId", &project->steamAppId, "") ||
        !json.Bool(root, "debuggable", &project->debuggable, "") ||
        !Flags(json, root, "window", kWindowFlags, &project->windowFlags) ||
        !Flags(json, root, "options", kOptionFlags, &project->optionFlags))
        return false;
    if (!IsName(project->name)) return json.Fail("name \"" + project->name + "\" must be a name of letters, digits and _");
    // The order of these two lines matters: the caption falls back on the display name, which by
    // then has its own fallback. With just the name "demo" given, all three become "demo".
    if (project->displayName.empty()) project->displayName = project->name;
    if (project->caption.empty()) project->caption = project->displayName;

    json_object* constants;
    if (json_object_object_get_ex(root, "constants", &constants)) {
        if (!json_object_is_type(constants, json_type_object)) return json.Fail("constants must be an object");
        // The macro declares key and value itself, and both belong to the JSON tree, so they are
        // copied into the list.
        json_object_object_foreach(constants, key, value) {
            if (!IsName(key)) return json.Fail(std::string("constants: \"") + key + "\" is not a valid name");
            if (!json_object_is_type(value, json_type_string) && !json_object_is_type(value, json_type_int) &&
                !json_object_is_type(value, json_type_double))
                return json.Fail(std::string("constants.") + key + " must be a number or a text");
            // A constant is stored as text whatever its type was, so the number 5 and the text "5"
            // end up the same.
            project->constants.emplace_back(key, json_object_get_string(value));
        }
    }

    std::vector<std::string> scripts, shaders, sprites, backgrounds, sounds, paths, fonts, timelines, objects, rooms,
        extensions;
    // All the lists are read before the resource files are opened, so a badly formed name in a
    // later list is reported ahead of a fault inside a sprite or script.
    if (!Names(json, "extensions", &extensions) || !Names(json, "scripts", &scripts) ||
        !Names(json, "shaders", &shaders) || !Names(json, "sprites", &sprites) || !Names(json, "sounds", &sounds) ||
        !Names(json, "backgrounds", &backgrounds) || !Names(json, "paths", &paths) || !Names(json, "fonts", &fonts) ||
        !Names(json, "timelines", &timelines) ||
        !Names(json, "objects", &objects) || !Names(json, "rooms", &rooms))
        return false;
    if (rooms.empty()) return json.Fail("rooms must name at least one room");
    // Scripts have no JSON file of their own: the whole ".zxs" file is the code, and its path is
    // kept with it.
    for (const std::string& name : scripts) {
        ProjectScript script{name, {}};
        std::string file = "scripts/" + name + ".zxs";
        std::string text;
        std::ifstream in(folder + "/" + file, std::ios::binary);
        if (!in) return json.Fail("script " + name + ": " + file + " cannot be read");
        std::ostringstream buffer;
        buffer << in.rdbuf();
        script.code = {buffer.str(), file, "", true};
        project->scripts.push_back(script);
    }
    for (const std::string& name : shaders) {
        // The new item is added first so that the reader can fill it in place, and the resource
        // loops below work in the same way. The reader gets the same error string, so its message
        // reaches the caller unchanged, naming the resource's own file.
        project->shaders.emplace_back();
        if (!ReadShader(folder, name, &project->shaders.back(), error)) return false;
    }
    for (const std::string& name : extensions) {
        project->extensions.emplace_back();
        if (!ReadExtension(folder, name, &project->extensions.back(), error)) return false;
    }
    for (const std::string& name : sprites) {
        project->sprites.emplace_back();
        if (!ReadSprite(folder, name, &project->sprites.back(), error)) return false;
    }
    for (const std::string& name : backgrounds) {
        project->backgrounds.emplace_back();
        if (!ReadBackground(folder, name, &project->backgrounds.back(), error)) return false;
    }
    for (const std::string& name : sounds) {
        project->sounds.emplace_back();
        if (!ReadSound(folder, name, &project->sounds.back(), error)) return false;
    }
    for (const std::string& name : paths) {
        project->paths.emplace_back();
        if (!ReadPath(folder, name, &project->paths.back(), error)) return false;
    }
    for (const std::string& name : fonts) {
        project->fonts.emplace_back();
        if (!ReadFont(folder, name, &project->fonts.back(), error)) return false;
    }
    for (const std::string& name : timelines) {
        project->timelines.emplace_back();
        if (!ReadTimeLine(folder, name, &project->timelines.back(), error)) return false;
    }
    for (const std::string& name : objects) {
        project->objects.emplace_back();
        if (!ReadObject(folder, name, &project->objects.back(), error)) return false;
    }
    for (const std::string& name : rooms) {
        project->rooms.emplace_back();
        if (!ReadRoom(folder, name, &project->rooms.back(), error)) return false;
    }
    // Runs after the resources are read, so a fault inside a file is reported before a name listed
    // twice. It makes a name stand for one position within its kind, which the index functions
    // below depend on.
    if (!Unique(json, project->scripts, "script") || !Unique(json, project->shaders, "shader") || !Unique(json, project->sprites, "sprite") ||
        !Unique(json, project->backgrounds, "background") || !Unique(json, project->sounds, "sound") ||
        !Unique(json, project->paths, "path") || !Unique(json, project->fonts, "font") ||
        !Unique(json, project->timelines, "time line") ||
        !Unique(json, project->objects, "object") ||
        !Unique(json, project->rooms, "room") || !Unique(json, project->extensions, "extension"))
        return false;
    return true;
}

// The result is the position in the project's list, and -1 means that no object has this name. The
// search is linear, so code that looks up many names pays for the whole list each time.
int32_t Project_ObjectIndex(const Project& project, const std::string& name) {
    for (size_t i = 0; i < project.objects.size(); ++i)
        if (project.objects[i].name == name) return int32_t(i);
    return -1;
}

// Meant for the sprite and mask names that SpriteField leaves as text; -1 again means that the
// name is unknown.
int32_t Project_SpriteIndex(const Project& project, const std::string& name) {
    for (size_t i = 0; i < project.sprites.size(); ++i)
        if (project.sprites[i].name == name) return int32_t(i);
    return -1;
}

int32_t Project_BackgroundIndex(const Project& project, const std::string& name) {
    for (size_t i = 0; i < project.backgrounds.size(); ++i)
        if (project.backgrounds[i].name == name) return int32_t(i);
    return -1;
}

// Decides by the file's extension alone, without opening the file.
bool ProjectSound::Music() const {
    size_t dot = source.rfind('.');
    // A '/' after the last dot means that the dot belongs to a folder: in "v1.2/theme" the dot is
    // at 2 and the slash at 4, so the file has no extension and is not music.
    if (dot == std::string::npos || source.find('/', dot) != std::string::npos) return false;
    std::string extension = source.substr(dot);
    // Lower case makes "Theme.MP3" match ".mp3". The extension still includes its dot, as the
    // texts below do.
    for (char& c : extension) c = char(std::tolower(uint8_t(c)));
    return extension == ".mp3" || extension == ".mid" || extension == ".midi";
}
