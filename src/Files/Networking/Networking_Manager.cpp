#include "Files/Networking/Networking_Manager.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "Files/Base/Common.h"

#include "Files/Object/Object_Class.h"
#include "Files/Run/Run_Events.h"
#include "Files/Run/Run_Global.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Value.h"
#include "Files/Networking/vnServer.h"
#include "Files/Networking/vnSocket.h"

SocketTableEntry SocketTable[kSocketTableSize];
int32_t NetworkEventMap = -1;

namespace {

constexpr int32_t kEventMapBuckets = 8;

CDS_Map* g_eventMap = nullptr;
int32_t g_pollDepth = 0;
std::vector<vnSocket*> g_deadSockets;
std::vector<vnServer*> g_deadServers;

// One key of an event and its value: the text when given, else the real.
struct EventPair {
    const char* key;
    double real;
    const char* text;
};

// The entry of a text key, looked up without copying the key.
MapEntry* FindKey(CDS_Map* map, const char* key) {
    ScriptValue probe{};
    ScriptValue_SetString(probe, const_cast<char*>(key));
    return map->Find(probe);
}

// Stores the pairs in the event map in place when it holds exactly their keys (and nothing a
// script nested in it), so that events in a row allocate nothing; false when it must be rebuilt.
bool Refill(CDS_Map* map, const EventPair* pairs, int32_t count) {
    if (map->Size() != count) return false;
    MapEntry* entries[8];
    for (int32_t i = 0; i < count; ++i) {
        entries[i] = FindKey(map, pairs[i].key);
        if (!entries[i] || (entries[i]->value.kind & DS_VALUE_MARKS)) return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        ScriptValue& value = entries[i]->value;
        if (!pairs[i].text) {
            ScriptValue_Free(value);
            ScriptValue_SetReal(value, pairs[i].real);
        } else if (value.Kind() != VALUE_STRING || !value.str || std::strcmp(value.str, pairs[i].text) != 0) {
            ScriptValue_Free(value);
            ScriptValue_SetString(value, String_Duplicate(pairs[i].text));
        }
    }
    return true;
}

// The event map holding the pairs, in their order (made by the first event, emptied before each
// later one).
int32_t FillEventMap(const EventPair* pairs, int32_t count) {
    // A script may have destroyed the map (and its slot gone to a map of its own).
    if (!g_eventMap || DsMaps.Get(NetworkEventMap) != g_eventMap) {
        g_eventMap = new CDS_Map(kEventMapBuckets);
        NetworkEventMap = DsMaps.Add(g_eventMap);
    } else if (Refill(g_eventMap, pairs, count)) {
        return NetworkEventMap;
    } else {
        g_eventMap->Clear();
    }
    for (int32_t i = 0; i < count; ++i) {
        if (pairs[i].text) DsMap_AddTextText(NetworkEventMap, pairs[i].key, pairs[i].text);
        else DsMap_AddTextReal(NetworkEventMap, pairs[i].key, pairs[i].real);
    }
    return NetworkEventMap;
}

void RunEvent(int32_t map) {
    int32_t saved = Async_Load;
    Async_Load = map;
    PerformListedEventOnAll(EV_OTHER, kNetworkingEvent);
    Async_Load = saved;
}

// The socket whose address an event about the entry reports: its own, or its server's.
const vnSocket* AddressOf(int32_t id) {
    SocketTableEntry* entry = Network_Entry(id);
    if (!entry) return nullptr;
    if (entry->socket) return entry->socket;
    return entry->server ? entry->server->m_socket : nullptr;
}

// Takes the socket out of every server's client set.
void Unlink(vnSocket* socket) {
    for (SocketTableEntry& entry : SocketTable)
        if (entry.used && entry.server) entry.server->RemoveClient(socket);
    if (socket->m_server) socket->m_server->RemoveClient(socket);
}

}  // namespace

void Winsock_Init() {}

void Network_ClearTable() {
    for (SocketTableEntry& entry : SocketTable) entry = SocketTableEntry{0, nullptr, nullptr};
}

SocketTableEntry* Network_Entry(int32_t id) {
    if (id < 0 || id >= kSocketTableSize || !SocketTable[id].used) return nullptr;
    return &SocketTable[id];
}

int32_t Network_AllocSlot() {
    for (int32_t i = 0; i < kSocketTableSize; ++i) {
        if (SocketTable[i].used) continue;
        SocketTable[i] = SocketTableEntry{1, nullptr, nullptr};
        return i;
    }
    return -1;
}

int32_t Network_FreeSocketByPointer(vnSocket* socket) {
    for (int32_t i = 0; i < kSocketTableSize; ++i) {
        SocketTableEntry& entry = SocketTable[i];
        if (!entry.used || entry.socket != socket) continue;
        vnServer* server = entry.server;
        entry = SocketTableEntry{0, nullptr, nullptr};
        Unlink(socket);
        Network_Release(socket);
        if (server) Network_Release(server);
        return i;
    }
    return -1;
}

int32_t Network_CreateSocket(int32_t type) {
    const int32_t slot = Network_AllocSlot();
    if (slot < 0) return -1;
    auto* socket = new vnSocket(type);
    socket->m_id = slot;
    if (type == 1) socket->m_handle = HostSockets::CreateUdp();
    SocketTable[slot].socket = socket;
    return slot;
}

void Network_DestroySocket(int32_t id) {
    SocketTableEntry* entry = Network_Entry(id);
    if (!entry) return;
    vnServer* server = entry->server;
    vnSocket* socket = entry->socket;
    *entry = SocketTableEntry{0, nullptr, nullptr};
    if (server) Network_Release(server);
    if (socket) {
        Unlink(socket);
        Network_Release(socket);
    }
}

NetworkPollScope::NetworkPollScope() { ++g_pollDepth; }

NetworkPollScope::~NetworkPollScope() {
    if (--g_pollDepth > 0) return;
    // Deleting may not add to the lists: everything was closed and unlinked when released.
    for (vnServer* server : g_deadServers) delete server;
    for (vnSocket* socket : g_deadSockets) delete socket;
    g_deadServers.clear();
    g_deadSockets.clear();
}

void Network_Release(vnSocket* socket) {
    if (g_pollDepth == 0) {
        delete socket;
        return;
    }
    socket->Close();
    socket->m_dead = true;
    g_deadSockets.push_back(socket);
}

void Network_Release(vnServer* server) {
    if (g_pollDepth == 0) {
        delete server;
        return;
    }
    server->Shut();
    server->m_dead = true;
    g_deadServers.push_back(server);
}

bool Network_HasServers() {
    for (const SocketTableEntry& entry : SocketTable)
        if (entry.used && entry.server) return true;
    return false;
}

void Network_ProcessServers() {
    NetworkPollScope scope;
    for (SocketTableEntry& entry : SocketTable)
        if (entry.used && entry.server) entry.server->Process();
}

void Network_Update() {
    NetworkPollScope scope;
    for (SocketTableEntry& entry : SocketTable) {
        if (!entry.used) continue;
        if (entry.server) {
            entry.server->Process();
            continue;
        }
        // A server's clients are read by their server.
        vnSocket* socket = entry.socket;
        if (!socket || socket->m_server || socket->m_handle == HostSockets::kInvalid) continue;
        if (socket->m_type == 1) {
            socket->ReceiveDatagrams(false);
            continue;
        }
        if (socket->Receive() < 0) socket->Close();
        if (socket->PendingCount() > 0 && !socket->ProcessReceived() && !socket->m_dead) socket->Close();
    }
}

void Network_Shutdown() {
    for (int32_t id = 0; id < kSocketTableSize; ++id) Network_DestroySocket(id);
}

void Network_RaiseConnectEvent(int32_t serverId, int32_t socketId, bool connected) {
    SocketTableEntry* entry = Network_Entry(socketId);
    const EventPair pairs[] = {
        {"type", connected ? 1.0 : 2.0, nullptr},
        {"id", double(serverId), nullptr},
        {"socket", double(socketId), nullptr},
        {"ip", 0, entry && entry->socket ? entry->socket->m_address : ""},
    };
    RunEvent(FillEventMap(pairs, int32_t(std::size(pairs))));
}

void Network_RaiseDataEvent(int32_t id, int32_t buffer, int32_t size) {
    const vnSocket* socket = AddressOf(id);
    const EventPair pairs[] = {
        {"type", 3, nullptr},
        {"id", double(id), nullptr},
        {"buffer", double(buffer), nullptr},
        {"size", double(size), nullptr},
        {"ip", 0, socket ? socket->m_address : ""},
        {"port", socket ? double(socket->m_port) : 0.0, nullptr},
    };
    RunEvent(FillEventMap(pairs, int32_t(std::size(pairs))));
}
