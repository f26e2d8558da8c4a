// The input as a zip archive extracted into a folder of the save area, which is removed again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzRunner.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Support_Unzip.h"
#include "Host/System/HostSystem.h"

namespace {

std::string g_archive;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    g_archive = HostSystem::TempBaseFolder() + "/zorvex-fuzz-" + std::to_string(getpid()) + ".zip";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(g_archive.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Command_Unzip(g_archive.c_str(), "unzipped");
    HostSystem::RemoveTree(LoadSave_ResolveSavePath("unzipped"));
    std::remove(g_archive.c_str());
    return 0;
}
