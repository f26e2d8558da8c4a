// zxpack PROJECT_DIR -o GAME_FILE [-source]: packs a game written as text into a game file.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Packer.h"
#include "Project.h"

namespace {

// Exit status 2 marks a bad command line, while a failure while reading, packing or writing ends
// in 1.
int Usage() {
    std::fprintf(stderr, "usage: zxpack PROJECT_DIR -o GAME_FILE [-source]\n"
                         "  -source  store the code as source text for the runner to compile\n");
    return 2;
}

}  // namespace

// Each step returns at its first failure and removes nothing, so a sound that cannot be copied
// leaves the new game file and any debug file on disk.
int main(int argc, char** argv) {
    std::string folder, output;
    PackOptions options;
    for (int i = 1; i < argc; ++i) {
        // A trailing -o has no value to take, so it falls through to Usage, as does a second
        // folder. If -o is repeated, the last one wins.
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) output = argv[++i];
        else if (std::strcmp(argv[i], "-source") == 0) options.sourceText = true;
        else if (argv[i][0] != '-' && folder.empty()) folder = argv[i];
        else return Usage();
    }
    if (folder.empty() || output.empty()) return Usage();

    Project project;
    std::string error;
    if (!Project_Read(folder, &project, &error)) {
        // The error follows the folder and a slash, so its text has to begin with a path relative
        // to the project.
        std::fprintf(stderr, "zxpack: %s/%s\n", folder.c_str(), error.c_str());
        return 1;
    }
    Pack_RegisterRunnerNames();
    std::vector<uint8_t> bytes, debug;
    if (!Pack(project, options, &bytes, &error, &debug)) {
        std::fprintf(stderr, "zxpack: %s/%s\n", folder.c_str(), error.c_str());
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // Testing after close lets one check cover a failed open, write or final flush.
    if (!out) {
        std::fprintf(stderr, "zxpack: %s cannot be written\n", output.c_str());
        return 1;
    }
    // The debug information goes beside the game file, named as the runner looks for it.
    if (!debug.empty()) {
        // Only the last extension is swapped: out/game.win gives out/game.vndebug.
        std::filesystem::path debugPath = std::filesystem::path(output).replace_extension(".vndebug");
        std::ofstream debugOut(debugPath, std::ios::binary | std::ios::trunc);
        debugOut.write(reinterpret_cast<const char*>(debug.data()), std::streamsize(debug.size()));
        debugOut.close();
        if (!debugOut) {
            std::fprintf(stderr, "zxpack: %s cannot be written\n", debugPath.string().c_str());
            return 1;
        }
    }
    // Streamed sounds and music play from their own files beside the game file.
    std::filesystem::path folderOut = std::filesystem::path(output).parent_path();
    // For an output with no directory part folderOut is empty, and the copies land in the current
    // directory.
    for (const ProjectSound& sound : project.sounds) {
        if (!sound.OwnFile()) continue;
        // With an error_code copy_file reports filesystem errors here instead of throwing.
        std::error_code failed;
        std::filesystem::copy_file(std::filesystem::path(folder) / sound.source, folderOut / Pack_SoundFileName(sound),
                                   std::filesystem::copy_options::overwrite_existing, failed);
        if (failed) {
            std::fprintf(stderr, "zxpack: %s/%s cannot be copied beside the game file\n", folder.c_str(), sound.source.c_str());
            return 1;
        }
    }
    return 0;
}
