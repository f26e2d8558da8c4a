// Writes a small game file (general header and options) for the whole-process tests.
#include <cstdio>
#include <vector>

#include "GameWriter/ChunkLayouts.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_game FILE\n");
        return 2;
    }
    GameFileWriter writer;
    WriteGeneralHeader(writer, HeaderSpec{});
    WriteOptions(writer, OptionsSpec{});
    std::vector<uint8_t> bytes = writer.Finish();
    FILE* file = std::fopen(argv[1], "wb");
    if (!file) return 1;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
