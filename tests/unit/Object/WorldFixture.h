#pragma once
// Game files with objects and rooms, made by the writer and loaded through both passes.
#include <string>
#include <vector>

#include "Files/Object/Event_Class.h"
#include "Files/Object/Event_Perform.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "unit/Runner/GameFileFixture.h"

class WorldTest : public GameFileTest {
public:
    // Objects and rooms with source-text code (no CODE chunk).
    static std::vector<uint8_t> MakeWorld(const std::vector<ObjectSpec>& objects, const std::vector<RoomSpec>& rooms = {},
                                          HeaderSpec header = {}) {
        return MakeGame(header, [&](GameFileWriter& w) {
            WriteObjects(w, objects, header.version);
            WriteRooms(w, rooms, true, header.version);
        });
    }
    // An event whose code is a text.
    static EventSpec Event(int type, int32_t subtype, const char* source = "x = 1") {
        EventSpec event;
        event.type = type;
        event.subtype = subtype;
        event.source = source;
        return event;
    }
    static ObjectSpec Object(const char* name, int32_t parent = -1, std::vector<EventSpec> events = {}) {
        ObjectSpec object;
        object.name = name;
        object.parent = parent;
        object.events = std::move(events);
        return object;
    }
};
