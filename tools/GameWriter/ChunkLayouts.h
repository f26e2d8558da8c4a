#pragma once
// The general header, options and debug information layouts, written from plain descriptions.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameWriter/GameFileWriter.h"

struct HeaderSpec {
    const char* tag = "GEN8";  // or "GEN7", "GENL"
    uint8_t release = 0;
    uint8_t version = 13;
    const char* displayName = "Test Game";
    const char* configName = "Default";
    const char* gameName = "TestGame";
    const char* caption = "Test Game";  // versions 10 and up
    uint32_t lastInstanceId = 100000;
    uint32_t lastTileId = 10000000;
    int32_t gameId = 1;
    uint32_t windowWidth = 640;
    uint32_t windowHeight = 480;
    uint32_t windowFlags = 0;
    uint64_t value64 = 0;                  // versions 11 and up
    uint64_t featureFlags = ~uint64_t{0};  // versions 12 and up
    int32_t steamAppId = 0;                // versions 13 and up
    std::vector<uint32_t> roomOrder;
};
void WriteGeneralHeader(GameFileWriter& writer, const HeaderSpec& spec);

struct OptionsSpec {
    bool newLayout = true;
    uint32_t layoutVersion = 2;
    uint32_t flags = 0;                  // switch bits as the new layout keeps them
    std::map<int, int32_t> values;       // numeric options by their new-layout word
    std::vector<std::pair<const char*, const char*>> constants;  // name, value (null: none)
};
void WriteOptions(GameFileWriter& writer, const OptionsSpec& spec);

// A debug information file: per code entry its line table and source (empty: no entry), and
// per instance creation code its text.
struct DebugInfoSpec {
    std::vector<std::vector<uint32_t>> lines;
    std::vector<std::string> sources;
    std::vector<std::string> instances;
};
void WriteDebugInfo(GameFileWriter& writer, const DebugInfoSpec& spec);

// "SCPT": per script its name and its CODE entry index; an empty name leaves the slot empty.
struct ScriptSpec {
    std::string name;
    int32_t codeIndex = -1;
};
void WriteScripts(GameFileWriter& writer, const std::vector<ScriptSpec>& scripts);

// "PATH": per path its name, kind (0 straight, 1 smooth), closed flag, precision and points
// (x, y, speed).
// "SHDR": one entry per shader (name, kind, the eight texts, attribute names).
struct ShaderSpec {
    bool present = true;
    std::string name;
    uint32_t kind = 0;
    std::string texts[8];  // pairs 1 to 4, vertex then fragment; empty writes 0
    std::vector<std::string> attributes;
};
void WriteShaders(GameFileWriter& writer, const std::vector<ShaderSpec>& shaders);

struct PathPointSpec {
    float x = 0, y = 0, speed = 100;
};
struct PathSpec {
    bool present = true;  // false leaves the index empty
    std::string name = "path";
    int32_t kind = 0;
    bool closed = false;
    int32_t precision = 4;
    std::vector<PathPointSpec> points;
};
void WritePaths(GameFileWriter& writer, const std::vector<PathSpec>& paths);

// "TMLN": per time line its name and moments, each a step and an action list of one action
// record carrying the code as an object event's does.
struct MomentSpec {
    int32_t step = 0;
    int32_t codeIndex = -1;
    const char* source = nullptr;
};
struct TimeLineSpec {
    bool present = true;  // false leaves the index empty
    std::string name = "timeline";
    std::vector<MomentSpec> moments;
};
void WriteTimeLines(GameFileWriter& writer, const std::vector<TimeLineSpec>& timeLines);

// An object event: its subtype and its code, either a CODE entry index (games with compiled
// code) or source text. The action record holds both words; the runner reads the one its file
// kind needs.
struct EventSpec {
    int type = 0;
    int32_t subtype = 0;
    int32_t codeIndex = -1;
    const char* source = nullptr;
};

struct ObjectSpec {
    bool present = true;  // false leaves the index empty
    const char* name = "object";
    uint32_t spriteWord = 0xFFFFFFFFu;  // the sprite index word as stored (bit 31 may be a mark)
    bool visible = true;
    bool solid = false;
    int32_t depth = 0;
    bool persistent = false;
    int32_t parent = -1;
    int32_t mask = -1;
    // Physics (versions 6 and up; friction, awake and kinematic from version 9).
    bool usesPhysics = false;
    bool sensor = false;
    int32_t shape = 1;
    float density = 0.5f;
    float restitution = 0.1f;
    int32_t group = 0;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    float friction = 0.2f;
    bool awake = true;
    bool kinematic = false;
    std::vector<std::pair<float, float>> points;
    std::vector<EventSpec> events;
    uint32_t eventTypes = 12;  // the number of event-type lists written
};
// "OBJT" for a general header of that version. Each event's action record carries both code
// words: the CODE index and the source text's offset (0 without source).
void WriteObjects(GameFileWriter& writer, const std::vector<ObjectSpec>& objects, int version = 13);

struct RoomBackgroundSpec {
    bool visible = false, foreground = false;
    int32_t index = -1, x = 0, y = 0;
    bool htiled = true, vtiled = true;
    int32_t hspeed = 0, vspeed = 0;
    bool stretch = false;
};
struct RoomViewSpec {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1, object = -1;
};
struct RoomInstanceSpec {
    int32_t x = 0, y = 0, object = 0, id = 0;
    int32_t codeIndex = -1;  // or source text, as for events
    const char* source = nullptr;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFFu;
    float rotation = 0;
};
struct RoomTileSpec {
    int32_t x = 0, y = 0, background = 0, left = 0, top = 0, width = 16, height = 16, depth = 0, id = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFFu;
};
struct RoomSpec {
    bool present = true;
    const char* name = "room";
    const char* caption = nullptr;
    int32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    uint32_t colour = 0xC0C0C0;
    bool showColour = true;
    int32_t codeIndex = -1;  // creation code, as for events
    const char* source = nullptr;
    uint32_t flags = 0;      // bit 0 views, bit 1 clear view background, bit 2 keep the display buffer
    std::vector<RoomBackgroundSpec> backgrounds;
    std::vector<RoomViewSpec> views;
    std::vector<RoomInstanceSpec> instances;
    std::vector<RoomTileSpec> tiles;
    bool physics = false;
    float gravityX = 0, gravityY = 10, pixelsToMetres = 0.1f;
};
// "ROOM". Code words hold the CODE index, or with sourceText the source's offset (0: none).
void WriteRooms(GameFileWriter& writer, const std::vector<RoomSpec>& rooms, bool sourceText = false, int version = 13);

// "SOND": one entry of nine words per sound; an absent one leaves its slot empty.
struct SoundSpec {
    bool present = true;
    std::string name = "sound";
    int32_t kind = 101;          // below 100: > 0 streamed from its file; 100 to 103 as stored
    std::string type = ".wav";   // the file's extension
    std::string fileName = "sound.wav";
    int32_t effects = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    bool preload = true;
    int32_t audioIndex = -1;     // its "AUDO" entry
};
void WriteSounds(GameFileWriter& writer, const std::vector<SoundSpec>& sounds);
// "AUDO": one entry per embedded file, {u32 byte count, the bytes}.
void WriteAudioFiles(GameFileWriter& writer, const std::vector<std::vector<uint8_t>>& files);

// "EXTN": packages of files of functions. Empty texts are written as no text; an absent package
// or file leaves its offset 0.
struct ExtensionFunctionSpec {
    std::string name = "ext_function";
    int32_t id = 0;
    int32_t callKind = 12;    // 12 cdecl, else stdcall
    int32_t returnType = 2;   // 1 string, else real
    std::string externalName;
    std::vector<int32_t> argTypes;  // 1 string, else real
};
struct ExtensionFileSpec {
    bool present = true;
    std::string fileName;
    std::string finalName;
    std::string initName;
    int32_t kind = 1;  // 1 library, 2 script, 4 other platforms
    std::vector<ExtensionFunctionSpec> functions;
};
struct ExtensionPackageSpec {
    bool present = true;
    std::string folderName;
    std::string name;
    std::string extraName;
    std::vector<ExtensionFileSpec> files;
};
void WriteExtensions(GameFileWriter& writer, const std::vector<ExtensionPackageSpec>& packages);
