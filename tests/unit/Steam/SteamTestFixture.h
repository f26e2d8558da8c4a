#pragma once
// The Steam built-ins over the in-process fake: the header's application id is set, the group is
// registered (which starts Steam), and Steam is shut down and forgotten afterwards.
#include <string>

#include <gmock/gmock.h>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Steam.h"
#include "Files/IO/Http_Request.h"
#include "Files/Runner/GameHeader.h"
#include "Files/Steam/steam_init.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Map.h"
#include "unit/Function/FunctionFixture.h"
#include "unit/Steam/FakeSteam.h"

class SteamFixture : public BuiltinTest {
protected:
    // A negative id starts Steam without writing steam_appid.txt beside the test program.
    explicit SteamFixture(int32_t appId = -480) : BuiltinTest({}), m_appId(appId) {}
    void SetUp() override {
        Code_ShowErrors = false;
        m_savedId = g_GameHeader.steamAppId;
        g_GameHeader.steamAppId = m_appId;
        BuiltinTest::SetUp();
    }
    void TearDown() override {
        Console([] { Steam_Shutdown(); });
        Steam_ResetForTests();
        while (HTTP_REQ_CONTEXT* request = Http_PendingHead) {
            Http_Unlink(request);
            delete request;
        }
        g_GameHeader.steamAppId = m_savedId;
        Code_ShowErrors = true;
        BuiltinTest::TearDown();
    }
    // Registers the group (starting Steam) and returns what the start-up printed.
    std::string Start() {
        return Console([] { InitSteamFunctions(); });
    }
    // Starts Steam and lets the statistics arrive.
    void StartReady() {
        Start();
        EXPECT_EQ(Step(), "Received stats and achievements from Steam\n");
    }
    // One step's service; returns what it printed.
    std::string Step() {
        return Console([] { Steam_Update(); });
    }
    std::string Printed(const char* name, std::initializer_list<ScriptValue> args) {
        return Console([&] { Call(name, args); });
    }
    // The result map of the finished download with this id, taken off the pending list.
    struct Download {
        double status = 0, entryCount = 0;
        std::string name, entries;  // "#0" for the real 0
        bool finished = false;
    };
    Download TakeDownload(double id) {
        Download result;
        for (HTTP_REQ_CONTEXT* request = Http_PendingHead; request; request = request->next) {
            if (request->id != int32_t(id)) continue;
            result.finished = request->state.load() == HTTP_STATE_FINISHED;
            if (!result.finished) return result;
            int32_t map = -1;
            EXPECT_EQ(request->completion(request, request->argument, &map), 69);
            Http_Unlink(request);
            delete request;
            CDS_Map* values = DsMaps.Take(map);
            EXPECT_EQ(Field(values, "id"), "#" + std::to_string(int(id)));
            result.status = std::stod(Field(values, "status").substr(1));
            result.entryCount = std::stod(Field(values, "num_entries").substr(1));
            result.name = Field(values, "lb_name");
            result.entries = Field(values, "entries");
            delete values;
            return result;
        }
        ADD_FAILURE() << "no request " << id;
        return result;
    }

    FakeSteam steam;

private:
    // A text value as it stands, a real as "#" and its whole number.
    static std::string Field(CDS_Map* map, const char* key) {
        ScriptValue name = Str(key);
        auto* entry = map->Find(name);
        ScriptValue_Free(name);
        if (!entry) return "<none>";
        if (entry->value.Kind() == VALUE_STRING) return entry->value.str ? entry->value.str : "";
        return "#" + std::to_string(int64_t(entry->value.real));
    }

    int32_t m_appId;
    int32_t m_savedId = 0;
};
