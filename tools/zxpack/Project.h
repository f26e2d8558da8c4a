#pragma once
// A game written as text: the project file, its scripts, objects and rooms, read into plain
// records. Every reader answers false with a message that names the file (and the line where
// one is known).
#include <cstdint>
#include <string>
#include <vector>

// A piece of source code and where it came from, for error messages.
struct SourceCode {
    std::string text;
    std::string file;      // project-relative file, or the JSON file holding it inline
    std::string where;     // for inline code: which field held it
    bool present = false;
};

struct ProjectEvent {
    int32_t type = 0;
    int32_t number = 0;
    std::string collisionObject;  // collision events name the other object
    SourceCode code;
};

// An object's body in a physics room: the shape in room units and the material.
struct ProjectPhysics {
    bool present = false;
    int32_t shape = 1;  // 0 circle (the second point's x is the radius), 1 box, 2 polygon
    std::vector<std::pair<float, float>> points;
    float density = 0.5f, restitution = 0.1f, friction = 0.2f;
    int32_t group = 0;
    float linearDamping = 0.1f, angularDamping = 0.1f;
    bool sensor = false, awake = true, kinematic = false;
};

struct ProjectObject {
    std::string name;
    std::string file;
    int32_t sprite = -1;
    int32_t mask = -1;
    std::string spriteName, maskName;  // given by name instead of index
    std::string parent;
    int32_t depth = 0;
    bool visible = true;
    bool solid = false;
    bool persistent = false;
    std::vector<ProjectEvent> events;
    ProjectPhysics physics;
};

struct ProjectInstance {
    std::string object;
    int32_t x = 0;
    int32_t y = 0;
    SourceCode creation;
};

// A room view: the room area shown, the window area it is shown in, and the object it follows.
struct ProjectView {
    bool visible = true;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1;
    std::string object;  // none: the view stays
};

// A background layer of a room.
struct ProjectLayer {
    std::string background;
    bool visible = true, foreground = false;
    int32_t x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int32_t hspeed = 0, vspeed = 0;
};

// A tile: a part of a background placed in the room at a depth.
struct ProjectTile {
    std::string background;
    int32_t x = 0, y = 0, left = 0, top = 0, width = 16, height = 16, depth = 0;
};

struct ProjectRoom {
    std::string name;
    std::string file;
    std::string caption;
    int32_t width = 640;
    int32_t height = 480;
    int32_t speed = 30;
    uint32_t colour = 0xC0C0C0;
    bool showColour = true;
    bool persistent = false;
    SourceCode creation;
    std::vector<ProjectInstance> instances;
    std::vector<ProjectView> views;  // views are on when the room has any
    bool clearViewBackground = false;
    std::vector<ProjectLayer> backgrounds;
    std::vector<ProjectTile> tiles;
    // A physics world: gravity in metres per second squared, metres per room unit.
    bool physics = false;
    float gravityX = 0, gravityY = 10, pixelsToMetres = 0.1f;
};

// A sprite: frames as PNG files of one size.
struct ProjectSprite {
    std::string name;
    std::string file;
    std::vector<std::string> frames;  // project-relative PNG files
    int32_t originX = 0, originY = 0;
    bool precise = false;             // "mask": "precise" (per pixel) or "box"
    int32_t bboxMode = 0;             // 0 automatic, 1 full image, 2 manual
    int32_t bbox[4] = {0, 0, 0, 0};   // manual box: left, top, right, bottom
    bool transparent = true, smooth = false, preload = true;
    int32_t type = 0;                 // 0 bitmap, 1 vector, 2 skeleton ("kind")
    std::vector<uint8_t> typeData;    // vector and skeleton sprites: the entry's data
};

struct ProjectBackground {
    std::string name;
    std::string file;
    std::string image;  // project-relative PNG file
    bool transparent = false, smooth = false, preload = true;
};

// A sound: a WAV (or AU) or Ogg Vorbis file, embedded in the game file or, when streamed,
// copied beside it.
struct ProjectSound {
    std::string name;
    std::string file;      // the sound's JSON file
    std::string source;    // project-relative sound file
    int32_t kind = -1;     // -1: sampled for WAV and AU files, compressed for Ogg files
    float volume = 1.0f;
    float pan = 0.0f;
    bool preload = true;
    int32_t effects = 0;

    // Streamed sounds play from their own file (kinds 1 to 99 and 100).
    bool Streamed() const { return (kind > 0 && kind < 100) || kind == 100; }
    // Music files (".mp3", and ".mid" or ".midi", which play the ".mp3" of their stem) are
    // played by the legacy engine from their own files too.
    bool Music() const;
    // Copied beside the game file instead of embedded.
    bool OwnFile() const { return Streamed() || Music(); }
};

struct ProjectPathPoint {
    float x = 0, y = 0, speed = 100;
};

struct ProjectPath {
    std::string name;
    std::string file;
    bool smooth = false;  // "kind": "smooth" or "straight"
    bool closed = false;
    int32_t precision = 4;
    std::vector<ProjectPathPoint> points;
};

// A font baked from a TrueType or OpenType file: characters first to last at an em size in pixels.
struct ProjectFont {
    std::string name;
    std::string file;
    std::string fontFile;  // relative to the project folder, or absolute
    int32_t size = 12;
    int32_t first = 32, last = 127;
    bool bold = false, italic = false;
    int32_t antialias = 3;  // 0 monochrome
};

// A time line moment: the step it runs at and its code.
struct ProjectMoment {
    int32_t step = 0;
    SourceCode code;
};

struct ProjectTimeLine {
    std::string name;
    std::string file;
    std::vector<ProjectMoment> moments;  // in ascending order of steps
};

// A shader: its kind, attribute names and the source texts of its four language pairs (vertex,
// fragment; an empty text is none). Pair 3 is the HLSL the runner compiles.
struct ProjectShader {
    std::string name;
    std::string file;
    int32_t kind = 0;
    std::vector<std::string> attributes;
    std::string texts[8];
};

struct ProjectScript {
    std::string name;
    SourceCode code;
};

// An extension package: files of functions that game code calls by name. Library files are
// shared objects beside the game file (a ".dll" name means the ".so" of the same stem).
struct ProjectExtensionFunction {
    std::string name;
    std::string externalName;  // the library's export; the name when not given
    int32_t id = 0;
    bool stdcall = false;
    bool returnsString = false;
    std::vector<bool> stringArguments;
};

struct ProjectExtensionFile {
    std::string fileName;
    int32_t kind = 1;  // "dll" 1, "script" 2, "other" 4
    std::string init, final;
    std::vector<ProjectExtensionFunction> functions;
};

struct ProjectExtension {
    std::string name;
    std::string file;
    std::string folder;  // the package's folder name; its name when not given
    std::vector<ProjectExtensionFile> files;
};

struct Project {
    std::string folder;
    std::string name = "Game";
    std::string displayName;
    std::string caption;
    int32_t gameId = 1;
    uint32_t windowWidth = 640;
    uint32_t windowHeight = 480;
    uint32_t windowFlags = 0;
    int32_t steamAppId = 0;
    bool debuggable = false;  // the game waits for a remote debugger before its first room
    uint32_t optionFlags = 0;
    std::vector<std::pair<std::string, std::string>> constants;
    std::vector<ProjectScript> scripts;
    std::vector<ProjectShader> shaders;
    std::vector<ProjectSprite> sprites;
    std::vector<ProjectBackground> backgrounds;
    std::vector<ProjectSound> sounds;
    std::vector<ProjectPath> paths;
    std::vector<ProjectFont> fonts;
    std::vector<ProjectTimeLine> timelines;
    std::vector<ProjectObject> objects;
    std::vector<ProjectRoom> rooms;
    std::vector<ProjectExtension> extensions;
};

// Reads PROJECT_DIR/project.json and every file it names.
bool Project_Read(const std::string& folder, Project* project, std::string* error);

// The index of a named object, script or room; -1 when there is none.
int32_t Project_ObjectIndex(const Project& project, const std::string& name);
// The index of a named sprite; -1 when there is none.
int32_t Project_SpriteIndex(const Project& project, const std::string& name);
// The index of a named background; -1 when there is none.
int32_t Project_BackgroundIndex(const Project& project, const std::string& name);
