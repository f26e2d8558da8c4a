// The input as a zip archive extracted into a folder of the save area, which is removed again.
// Archives that announce more than a few megabytes are skipped, so that a small input cannot fill
// the disk (an entry that brings more than it announced is refused by the extraction itself).
#include <unistd.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzRunner.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Support_Unzip.h"
#include "Host/System/HostSystem.h"

namespace {

std::string g_archive;
constexpr zip_uint64_t kMaxExtracted = zip_uint64_t(16) << 20;

// The sizes the archive's entries announce, summed; past the limit when it cannot be read.
zip_uint64_t AnnouncedSize(const uint8_t* data, size_t size) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source) zip_source_free(source);
        return 0;
    }
    zip_uint64_t total = 0;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && total <= kMaxExtracted; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            total += stat.size > kMaxExtracted ? kMaxExtracted + 1 : stat.size;
    }
    zip_discard(archive);
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    g_archive = HostSystem::TempBaseFolder() + "/zorvex-fuzz-" + std::to_string(getpid()) + ".zip";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (AnnouncedSize(data, size) > kMaxExtracted) return 0;
    FILE* file = std::fopen(g_archive.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Command_Unzip(g_archive.c_str(), "unzipped");
    HostSystem::RemoveTree(LoadSave_ResolveSavePath("unzipped"));
    std::remove(g_archive.c_str());
    return 0;
}
