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
    uint32_t steamAppId = 0;               // versions 13 and up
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
