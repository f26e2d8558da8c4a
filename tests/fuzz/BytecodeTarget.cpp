// The virtual machine on bytecode: a small game is wrapped around the input's words, which are
// the code of its scripts and of its object's create and step events, and started. Operands name variables,
// functions, scripts and strings by their ids as the loader leaves them, so the wrapper hands
// out a few of each.
//
// With ZORVEX_FUZZ_SEEDS set to a folder, the target instead writes the bound code entries of
// the game files named on its command line into that folder, as seeds, and exits.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Files/Code/Code_Load.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/Runner.h"
#include "FuzzRunner.h"
#include "GameWriter/ChunkLayouts.h"
#include "Zorvex.h"

namespace {

constexpr int kNames = 64;
constexpr int kTexts = 8;
constexpr int kScripts = 4;

// Code that names the wrapper's variables, strings and a built-in, so that they exist.
std::string NamingCode() {
    std::string text;
    for (int i = 0; i < kNames; ++i) text += "push.v self.fz" + std::to_string(i) + "\npopz.v\n";
    for (int i = 0; i < kTexts; ++i) text += "push.s \"fz text " + std::to_string(i) + "\"\npopz.s\n";
    text += "push.s \"fz\"\nconv.s.v\ncall.i show_debug_message 1\npopz.v\n";
    return text;
}

std::vector<uint8_t> WrapCode(const uint8_t* data, size_t size) {
    static const Assembly naming = [] {
        Assembly code;
        std::string error;
        Assemble(NamingCode(), &code, &error);
        return code;
    }();
    Assembly fuzzed;
    fuzzed.bytes.assign(data, data + size / 4 * 4);

    HeaderSpec header;
    header.roomOrder = {0};
    GameFileWriter w;
    WriteGeneralHeader(w, header);
    WriteOptions(w, OptionsSpec{});
    std::vector<ScriptSpec> scripts;
    for (int i = 0; i < kScripts; ++i) scripts.push_back({"fz_script" + std::to_string(i), 0});
    WriteScripts(w, scripts);
    ObjectSpec object;
    object.name = "fz_object";
    object.events = {EventSpec{0, 0, 0, nullptr}, EventSpec{3, 0, 0, nullptr}};
    WriteObjects(w, {object});
    RoomSpec room;
    room.name = "fz_room";
    room.instances = {RoomInstanceSpec{16, 16, 0, 100001}};
    WriteRooms(w, {room});
    w.WriteCode({{"fz_code", fuzzed}, {"fz_naming", naming}});
    w.WriteVariables();
    w.WriteFunctions();
    return w.Finish();
}

void WriteSeeds(const char* folder, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        ParseCommandLine(("-game \"" + std::string(argv[i]) + "\"").c_str());
        PreInitRunner();
        if (RunnerLoadGame() && ScanGameData(g_GameFile.image.Base(), g_GameFile.image.Size()) && LoadGameData()) {
            std::string stem = std::filesystem::path(argv[i]).stem().string();
            for (int32_t entry = 0; entry < g_GameFile.codeCount; ++entry) {
                const char* name;
                uint8_t* code;
                uint32_t length;
                if (!Code_GetEntry(entry, &name, &code, &length) || length == 0) continue;
                std::ofstream out(std::filesystem::path(folder) / (stem + "-" + std::to_string(entry)), std::ios::binary);
                out.write(reinterpret_cast<const char*>(code), std::streamsize(length));
            }
        }
        ShutdownRunner();
        CommandLine_Free();
    }
    std::exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzRunner_Init();
    if (const char* folder = std::getenv("ZORVEX_FUZZ_SEEDS")) WriteSeeds(folder, *argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> game = WrapCode(data, size);
    FuzzRunner_WriteGame(game.data(), game.size());
    FuzzRunner_Start(0);
    return 0;
}
