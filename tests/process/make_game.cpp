// Writes a small game file (general header, options and one empty room) for the whole-process
// tests; with "forged", the room's creation code is bytecode that leaves a plain word as its
// result.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GameWriter/ChunkLayouts.h"

int main(int argc, char** argv) {
    bool forged = argc == 3 && std::strcmp(argv[2], "forged") == 0;
    if (argc != 2 && !forged) {
        std::fprintf(stderr, "usage: make_game FILE [forged]\n");
        return 2;
    }
    GameFileWriter writer;
    HeaderSpec header;
    header.release = 1;  // not debuggable: no debug server holds a port, none is waited for
    header.roomOrder = {0};
    WriteGeneralHeader(writer, header);
    WriteOptions(writer, OptionsSpec{});
    RoomSpec room;
    if (forged) room.codeIndex = 0;
    WriteRooms(writer, {room}, !forged);
    if (forged) {
        Assembly code;
        std::string error;
        if (!Assemble("push.i 1\n", &code, &error)) return 1;
        writer.WriteCode({{"room_code", code}});
    }
    std::vector<uint8_t> bytes = writer.Finish();
    FILE* file = std::fopen(argv[1], "wb");
    if (!file) return 1;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
