// What Steam hands the runner: leaderboard entries with their players' names (written into the
// download's "entries" text, which must stay valid JSON) and cloud files read back as text. The
// first byte is the entry count (up to 255); the rest, split at each zero byte, gives the
// players' names, and whole it is the cloud file.
#include <json-c/json.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRunner.h"
#include "Files/IO/Http_Request.h"
#include "Files/Runner/GameHeader.h"
#include "Files/Steam/steam_init.h"
#include "Files/Steam/steam_remotestorage.h"
#include "Files/Steam/steam_userstats.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Map.h"
#include "Platform/MemoryManager.h"
#include "unit/Steam/FakeSteam.h"

namespace {

FakeSteam* g_steam = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    g_steam = new FakeSteam();
    g_GameHeader.steamAppId = -1;
    Steam_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || !Steam_IsAvailable()) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!g_steam->boards.count("fuzz")) g_steam->AddBoard("fuzz", 0);
    auto& entries = g_steam->boards["fuzz"].entries;
    entries.clear();
    for (int32_t i = 0; i < data[0]; ++i) entries.push_back({HostSteam::SteamId(1000 + i), i + 1, -i, 0, 0});
    g_steam->friendNames.clear();
    size_t start = 0;
    for (HostSteam::SteamId user = 1000; start <= bytes.size(); ++user) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        g_steam->friendNames[user] = bytes.substr(start, end - start);
        start = end + 1;
    }
    g_steam->cloud["file"] = bytes;
    MemoryManager::Free(Steam_FileRead("file"));

    auto id = int32_t(Steam_DownloadScores("fuzz", 1, 255));
    Steam_Update();
    Steam_Update();
    for (HTTP_REQ_CONTEXT* request = Http_PendingHead; request; request = request->next) {
        if (request->id != id) continue;
        int32_t map = -1;
        request->completion(request, request->argument, &map);
        Http_Unlink(request);
        delete request;
        CDS_Map* result = DsMaps.Take(map);
        ScriptValue key{};
        ScriptValue_SetString(key, const_cast<char*>("entries"));
        MapEntry* entries = result->Find(key);
        if (entries && entries->value.Kind() == VALUE_STRING) {
            json_object* parsed = json_tokener_parse(entries->value.str);
            if (!parsed) std::abort();
            json_object_put(parsed);
        }
        delete result;
        break;
    }
    return 0;
}
