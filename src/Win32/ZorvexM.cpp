#include "Win32/ZorvexM.h"

#include <cstdio>
#include <string>

#include "Files/Base/VCL.h"

void PumpMessages() {}

int ZorvexMain(int argc, char** argv) {
    std::string game;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "-game" && i + 1 < argc) game = argv[++i];
    }
    FILE* file = game.empty() ? nullptr : std::fopen(game.c_str(), "rb");
    if (!file) {
        ShowMessageBox("Unable to find game!!");
        return 1;
    }
    std::fclose(file);
    return 0;
}
