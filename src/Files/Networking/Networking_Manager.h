#pragma once
// The socket table that scripts name sockets and servers by, the poll of each step, the
// networking events (asynchronous "other" event 68) and the end of networking.
#include <cstdint>

class vnSocket;
class vnServer;

constexpr int32_t kSocketTableSize = 64;
constexpr int32_t kNetworkingEvent = 68;

// An entry holds a socket or a server, never both (neither while it is being filled).
struct SocketTableEntry {
    uint8_t used;
    vnSocket* socket;
    vnServer* server;
};
extern SocketTableEntry SocketTable[kSocketTableSize];
// The map of every networking event, made by the first one and kept for the run; -1 before.
extern int32_t NetworkEventMap;

// Nothing to start on this system; logs nothing and always succeeds.
void Winsock_Init();

// Empties the table (at registration).
void Network_ClearTable();
// The entry of a valid id (0..63, used), else null.
SocketTableEntry* Network_Entry(int32_t id);
// The lowest unused entry, marked used and empty; -1 when all are used.
int32_t Network_AllocSlot();
// Frees the entry that holds the socket and destroys the socket; its index, -1 when none holds it.
int32_t Network_FreeSocketByPointer(vnSocket* socket);
void Network_DestroySocket(int32_t id);
// A new socket of the type (1: UDP, with its handle) in the lowest free entry; its id, -1 when
// the table is full.
int32_t Network_CreateSocket(int32_t type);

// The poll of the step: servers accept and read their clients, sockets read what arrived.
void Network_Update();
// Polls every server of the table (while a connect waits for a server of this program).
void Network_ProcessServers();
bool Network_HasServers();
// Destroys entries 0 to 63 in turn.
void Network_Shutdown();

// Fill the event map and run event 68 on every instance of the objects that have it, also while
// a room change is pending.
void Network_RaiseConnectEvent(int32_t serverId, int32_t socketId, bool connected);
void Network_RaiseDataEvent(int32_t id, int32_t buffer, int32_t size);

// While a poll (or a connect) is running, destroyed sockets and servers are closed at once but
// deleted only when the outermost one ends, so that the code holding them sees them dead.
class NetworkPollScope {
public:
    NetworkPollScope();
    ~NetworkPollScope();
    NetworkPollScope(const NetworkPollScope&) = delete;
    NetworkPollScope& operator=(const NetworkPollScope&) = delete;
};
void Network_Release(vnSocket* socket);
void Network_Release(vnServer* server);
