/*
 * Writes the game's structure into one reply as a run of tagged sections. Where entries may be
 * skipped, the count is not known in advance: a place is reserved, the loop counts what it writes,
 * and the place is patched afterwards. Bytecode is sent once, in the code section; events,
 * scripts, rooms and time lines refer to it by index and identity. The sections carry no byte
 * length, so a reader has to parse them in the order written here.
 */
#include "Files/Debug/Debug_GameData.h"

#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM_CodeIdentity.h"
#include "Files/Debug/Debug_Messages.h"
#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/Object/Event_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/DebugInfo.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script_Class.h"
#include "Files/Script/Script_Main.h"
#include "Files/Timeline/TimeLine_Class.h"
#include "Files/Timeline/TimeLine_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Names.h"

namespace {

constexpr uint32_t kTagVersion = 0x5645525F;
constexpr uint32_t kTagCodes = 0x434F4445;
constexpr uint32_t kTagObjects = 0x4F424A5F;
constexpr uint32_t kTagScripts = 0x53435254;
constexpr uint32_t kTagNames = 0x46554E43;
constexpr uint32_t kTagRooms = 0x43434F44;
constexpr uint32_t kTagTimeLines = 0x544D4C4E;
constexpr uint32_t kStructureVersion = 4;
// Event types 0 to 10 are sent. The type number itself is not written, so each type gets its count
// even when it has no events.
constexpr int kSentEventTypes = 11;

// {code index; u64 identity} of a code object (one without bytecode has identity 0).
void WriteCodeReference(DebugReply* reply, const CCode* code) {
    reply->U32(uint32_t(code->index));
    reply->U64(VM_CodeIdentityOf(code->code));
}

// The game file's string k: its bytes after the length word, as a counted text.
void WriteGameString(DebugReply* reply, int k) {
    const GameImage& image = g_GameFile.image;
    // The table holds one 4-byte offset per string, so string 3 has its offset at byte 12.
    uint32_t offset = ReadU32(g_GameFile.stringEntries + 4 * k);
    uint32_t size = image.Size();
    // The length word is read only when all four of its bytes lie inside the image.
    uint32_t length = offset <= size && size - offset >= 4 ? ReadU32(image.Base() + offset) : 0;
    // The tests subtract from the size instead of adding to the offset, which could wrap. In an
    // image of 100 bytes, a string at offset 90 has room for 6 bytes after its length word; a
    // length of 7 is refused.
    if (offset > size || size - offset < 4 || length > size - offset - 4) {
        // A placeholder is written instead of nothing, so the strings after it keep their numbers.
        reply->Text("<null>");
        return;
    }
    // The count includes the closing zero: a string of 3 bytes is sent as 4, the bytes and the
    // zero.
    reply->U32(length + 1);
    const uint8_t* bytes = image.Base() + offset + 4;
    reply->Bytes().insert(reply->Bytes().end(), bytes, bytes + length);
    reply->U8(0);
}

}  // namespace

void Debug_WriteCodeBytes(DebugReply* reply, const uint8_t* bytes, uint32_t count) {
    reply->U32(count);
    // With a count of 0 the pointer is not touched, so it may be null.
    if (count) reply->Bytes().insert(reply->Bytes().end(), bytes, bytes + count);
    // A count of 5 is followed by three zeros, while 0 or 8 needs none.
    for (uint32_t pad = count; pad % 4; ++pad) reply->U8(0);
}

void Debug_WriteCodes(DebugReply* reply) {
    size_t count = reply->Reserve();
    uint32_t written = 0;
    for (const CCode* code = Code_List; code; code = code->next) {
        // Code with a negative index is left out here and from the script list.
        if (code->index < 0) continue;
        reply->U32(uint32_t(code->index));
        reply->Text(code->name);
        const VMBuffer* block = code->code;
        // Code without bytecode is still listed under its name, with a byte count of 0.
        bool bytes = block && block->data && block->size > 0;
        Debug_WriteCodeBytes(reply, bytes ? block->data : nullptr, bytes ? uint32_t(block->size) : 0);
        ++written;
    }
    reply->Patch(count, written);
}

void Debug_WriteObjects(DebugReply* reply) {
    size_t count = reply->Reserve();
    uint32_t written = 0;
    for (Hash<CObject>::Iterator it(Object_Table()); !it.AtEnd(); it.Next()) {
        const CObject* object = it.Value();
        reply->U32(uint32_t(object->index));
        // Only the solid, visible and persistent bits are sent; the rest of the word is masked
        // out.
        reply->U32(object->flags & (kObjectSolid | kObjectVisible | kObjectPersistent));
        reply->U32(uint32_t(object->sprite_index));
        reply->U32(uint32_t(object->mask_index));
        reply->U32(uint32_t(object->depth));
        reply->U32(uint32_t(object->parent_index));
        reply->Text(object->name);
        for (int type = 0; type < kSentEventTypes; ++type) {
            const SEventList& list = object->events[type];
            size_t events = reply->Reserve();
            uint32_t eventCount = 0;
            for (int32_t subtype = 0; subtype < list.count; ++subtype) {
                const CEvent* event = list.events ? list.events[subtype] : nullptr;
                // Subtypes without code are skipped, which is why each entry states its subtype.
                if (!event || !event->code) continue;
                reply->U32(uint32_t(subtype));
                WriteCodeReference(reply, event->code);
                reply->Text(event->code->name);
                ++eventCount;
            }
            reply->Patch(events, eventCount);
        }
        ++written;
    }
    reply->Patch(count, written);
}

void Debug_WriteScripts(DebugReply* reply) {
    size_t count = reply->Reserve();
    uint32_t written = 0;
    for (int32_t i = 0; i < Scripts.count; ++i) {
        const CScript* script = Scripts.items ? Scripts.items[i] : nullptr;
        const CCode* code = script ? script->GetCode() : nullptr;
        // Empty places in the script table are skipped too, so an entry's position is not its
        // script number.
        if (!code || code->index < 0) continue;
        WriteCodeReference(reply, code);
        reply->Text(script->GetName());
        ++written;
    }
    reply->Patch(count, written);
}

void Debug_WriteNames(DebugReply* reply) {
    reply->U32(uint32_t(BuiltinFunctions.count));
    for (int32_t i = 0; i < BuiltinFunctions.count; ++i) reply->Text(BuiltinFunctions.entries[i].name);
    size_t variables = reply->Reserve();
    uint32_t named = 0;
    for (int i = 0; i < BUILTIN_VARIABLE_MAX; ++i) {
        const SBuiltinVariable* variable = Variable_GetBuiltIn(i);
        // A null record ends the table, whereas a record without a name is only passed over and
        // not counted.
        if (!variable) break;
        if (!variable->name) continue;
        reply->Text(variable->name);
        ++named;
    }
    reply->Patch(variables, named);
    size_t users = reply->Reserve();
    uint32_t userCount = 0;
    // User variables are taken as one unbroken run of ids from VARIABLE_USER_BASE; the first id
    // that does not exist ends the list.
    for (int32_t id = VARIABLE_USER_BASE; Variable_Exists(id); ++id, ++userCount) {
        reply->U32(uint32_t(id));
        reply->Text(Variable_GetName(id));
    }
    reply->Patch(users, userCount);
    // The string table is named by an identity of its own, next to no code's.
    reply->U64(g_GameFile.stringCount > 0 ? 1 : 0);
    reply->U32(uint32_t(g_GameFile.stringCount));
    for (int k = 0; k < g_GameFile.stringCount; ++k) WriteGameString(reply, k);
}

void Debug_WriteCreationCodes(DebugReply* reply) {
    int32_t rooms = Room_Count();
    reply->U32(uint32_t(rooms));
    int32_t written = 0;  // instance entries over the whole section
    for (int32_t r = 0; r < rooms; ++r) {
        const CRoom* room = Room_Data(r);
        // A missing room still gets its fields, with no instances, so a room's position in the
        // section remains its number.
        reply->Text(room ? room->name : nullptr);
        // A room without creation code gets only the 4-byte index 0xFFFFFFFF, not the 12 bytes of
        // a reference, so a reader must test the index before it reads an identity.
        if (room && room->code && room->code->index >= 0) WriteCodeReference(reply, room->code);
        else reply->U32(0xFFFFFFFFu);
        size_t count = reply->Reserve();
        uint32_t entries = 0;
        const RoomRecord* record = room ? room->record : nullptr;
        for (int32_t i = 0; record && i < record->instanceCount; ++i) {
            const RoomInstanceRecord& placed = record->instances[i];
            // A negative object number marks an entry to skip, and so does a placed instance
            // without code.
            const CCode* code = placed.object >= 0 ? CodeTable_Get(placed.code) : nullptr;
            if (!code || code->index == -1) continue;
            WriteCodeReference(reply, code);
            // The texts are numbered across all rooms by the entries written: after two entries in
            // the first room, the next room's first entry takes text 2. Resetting the number for
            // each room would pair codes with the wrong texts.
            reply->Text(DebugInfo_GetInstanceText(written));
            reply->U32(uint32_t(placed.object));
            ++entries;
            ++written;
        }
        reply->Patch(count, entries);
    }
}

void Debug_WriteTimeLines(DebugReply* reply) {
    int32_t count = TimeLine_Count();
    reply->U32(uint32_t(count));
    for (int32_t t = 0; t < count; ++t) {
        reply->Text(TimeLine_GetName(t));
        const CTimeLine* line = TimeLine_Get(t);
        size_t moments = reply->Reserve();
        uint32_t written = 0;
        // A missing time line gets a count of 0 and keeps its place, as its position is its
        // number.
        for (int32_t m = 0; line && m < line->GetCount(); ++m) {
            TimeLineAction action = line->GetEvent(m);
            // A script given at run time has no event code to name.
            if (!action || TimeLineAction_IsScript(action)) continue;
            // The cast is valid only because scripts, the other kind of action, were ruled out
            // above.
            const CEvent* event = reinterpret_cast<const CEvent*>(action);
            if (!event->code) continue;
            // Moments without event code are skipped, so each entry carries its own time.
            reply->U32(uint32_t(line->GetTime(m)));
            WriteCodeReference(reply, event->code);
            ++written;
        }
        reply->Patch(moments, written);
    }
}

// Each tag must directly precede its own section. The size is logged last, once the sections have
// been appended.
void Debug_SendGameStructure(DebugReply* reply) {
    reply->Begin(kDebugGameStructure);
    reply->U32(kTagVersion);
    reply->U32(kStructureVersion);
    reply->U32(uint32_t(Platform_GetOSType()));
    reply->U32(kTagCodes);
    Debug_WriteCodes(reply);
    reply->U32(kTagObjects);
    Debug_WriteObjects(reply);
    reply->U32(kTagScripts);
    Debug_WriteScripts(reply);
    reply->U32(kTagNames);
    Debug_WriteNames(reply);
    reply->U32(kTagRooms);
    Debug_WriteCreationCodes(reply);
    reply->U32(kTagTimeLines);
    Debug_WriteTimeLines(reply);
    DebugConsole->Output("Debug_SendGameStructure: packet size %d\n", int32_t(reply->Bytes().size()));
}
