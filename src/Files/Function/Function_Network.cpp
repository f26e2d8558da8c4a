// The network_* built-ins. Ids and numbers are reals truncated toward zero; an id names a used
// entry of the socket table, whose socket (or, for a server, its listening socket) the built-in
// acts on. Sends take the bytes from the start of the buffer, at most its size.
#include "Files/Function/Function_Network.h"

#include <algorithm>

#include "Files/Base/Common.h"
#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_DS.h"
#include "Files/Networking/Networking_Manager.h"
#include "Files/Networking/vnServer.h"
#include "Files/Networking/vnSocket.h"
#include "Host/Sockets/HostSockets.h"

namespace {

constexpr int32_t kBluetooth = 2;

// Ids, ports, sizes and timeouts all pass through here, so 2.9 names entry 2, where the object and
// path built-ins would round it to 3.
int32_t Int(const ScriptValue& arg) { return DsArg_Truncate(arg); }

void SetReal(ScriptValue& result, double number) { DsResult_Real(result, number); }

// The socket an id names: the entry's own, or its server's listening socket.
vnSocket* SocketOf(int32_t id) {
    SocketTableEntry* entry = Network_Entry(id);
    if (!entry) return nullptr;
    if (entry->socket) return entry->socket;
    // An entry with neither a socket nor a server answers null, as an unused id does; callers
    // treat both as a failed call.
    return entry->server ? entry->server->m_socket : nullptr;
}

// The bytes a send takes: at most the buffer's size; false for a negative size.
bool SendBytes(const ScriptValue& bufferArg, const ScriptValue& sizeArg, const uint8_t** bytes, int32_t* size) {
    IBuffer* buffer = Buffer_Get(Int(bufferArg));
    // The outputs stay untouched when there is no buffer, so a caller must not read them after
    // false.
    if (!buffer) return false;
    *size = std::min(Int(sizeArg), buffer->Size());
    *bytes = buffer->Data();
    // A request for 500 bytes from a 200-byte buffer has become 200 by now, while -1 survives the
    // min and is refused. Zero passes, so an empty send still reaches the socket.
    return *size >= 0;
}

// Reports only: the caller goes on and tries to create the socket or server with that type.
void ReportBluetooth(int32_t type) {
    if (type == kBluetooth) Code_ReportError("Error: Bluetooth not yet implemented", false);
}

// The failure answer is stored before the first check, so each early return leaves -1 for the
// script.
void F_NetworkCreateSocket(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    Winsock_Init();
    if (!Function_CheckArgKinds(argc, args, "n")) return;
    const int32_t type = Int(args[0]);
    ReportBluetooth(type);
    SetReal(result, Network_CreateSocket(type));
}

void F_NetworkCreateServer(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    Winsock_Init();
    if (!Function_CheckArgKinds(argc, args, "nnn")) return;
    const int32_t type = Int(args[0]), port = Int(args[1]), maxClients = Int(args[2]);
    // Both ends, 1 and kMaxClients, are allowed. The check comes before a slot is taken, so a
    // refusal has nothing to undo.
    if (maxClients < 1 || maxClients > vnServer::kMaxClients) {
        Code_ReportError("Illegal number of clients for server", false);
        return;
    }
    ReportBluetooth(type);
    const int32_t slot = Network_AllocSlot();
    if (slot < 0) return;
    auto* server = new vnServer();
    SocketTable[slot].server = server;
    // Open answers 0 for success. On failure the entry is emptied before the server is deleted, so
    // the table does not keep a pointer to a deleted server.
    if (server->Open(type, port, maxClients, false) != 0) {
        SocketTable[slot] = SocketTableEntry{0, nullptr, nullptr};
        delete server;
        return;
    }
    // The server and its listening socket both carry the table slot as their id. This must follow
    // a successful Open, because m_socket is used here without a test.
    server->m_id = slot;
    server->m_socket->m_id = slot;
    SetReal(result, slot);
}

// One body serves both connect built-ins, and Handshake picks the socket call. The script gets 0
// for wrong arguments, -1 for an id that cannot connect, and otherwise the socket's own answer.
template <bool Handshake>
void F_NetworkConnect(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    Winsock_Init();
    if (!Function_CheckArgKinds(argc, args, "nsn")) return;
    SocketTableEntry* entry = Network_Entry(Int(args[0]));
    // Only a socket of network_create_socket connects; a server's own sockets are left alone.
    if (!entry || !entry->socket || entry->socket->m_server) return SetReal(result, -1);
    // The handshake's wait runs the servers, whose events may destroy this socket.
    NetworkPollScope scope;
    // The entry is read for the last time here, so nothing looks at the table again after the
    // wait.
    vnSocket* socket = entry->socket;
    const char* host = args[1].str;
    SetReal(result, Handshake ? socket->Connect(host, Int(args[2])) : socket->ConnectRaw(host, Int(args[2])));
}

// Framed chooses SendPacket over Send; the checks are the same. A server's id sends through its
// listening socket, and a bad id, buffer or size answers -1.
template <bool Framed>
void F_NetworkSend(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    if (!Function_CheckArgKinds(argc, args, "nnn")) return;
    vnSocket* socket = SocketOf(Int(args[0]));
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    if (!socket || !SendBytes(args[1], args[2], &bytes, &size)) return;
    SetReal(result, Framed ? socket->SendPacket(bytes, size) : socket->Send(bytes, size));
}

// Failure answers 0 here, not the -1 of the other sends.
void F_NetworkSendBroadcast(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    Winsock_Init();
    if (!Function_CheckArgKinds(argc, args, "nnnn")) return;
    // The buffer is tested ahead of the socket, so a bad buffer is reported even when the id is
    // bad too. A missing socket or a negative size gives 0 without a message.
    if (!Buffer_Get(Int(args[2]))) return Code_ReportError("Illegal Buffer ID", false);
    vnSocket* socket = SocketOf(Int(args[0]));
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    if (!socket || !SendBytes(args[2], args[3], &bytes, &size)) return;
    SetReal(result, socket->Broadcast(Int(args[1]), bytes, size));
}

// The host and port sit between the id and the buffer, which moves the buffer and size to
// arguments 3 and 4.
void F_NetworkSendUdp(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    if (!Function_CheckArgKinds(argc, args, "nsnnn")) return;
    vnSocket* socket = SocketOf(Int(args[0]));
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    if (!socket || !SendBytes(args[3], args[4], &bytes, &size)) return;
    SetReal(result, socket->SendUDPPacket(args[1].str, Int(args[2]), bytes, size));
}

// A text result is in place before anything can fail, so a refused or unresolved call still
// answers with text, not a number.
void F_NetworkResolve(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    DsResult_Text(result, String_Duplicate(""));
    Winsock_Init();
    if (!Function_CheckArgKinds(argc, args, "s")) return;
    uint32_t ip = 0;
    if (HostSockets::Resolve(args[0].str, &ip) != 0) return;
    char text[16];
    HostSockets::FormatDotted(ip, text);
    DsResult_Text(result, String_Duplicate(text));
}

void F_NetworkReceivePacket(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    if (!Function_CheckArgKinds(argc, args, "nnn")) return;
    if (!Buffer_Get(Int(args[1]))) Code_ReportError("Illegal Buffer ID", false);
}

void F_NetworkDestroy(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, -1);
    if (Function_CheckArgKinds(argc, args, "n")) Network_DestroySocket(Int(args[0]));
}

// Wrong arguments or an unknown id leave 0; otherwise the script gets the answer of SetTimeouts.
// For a server the listening socket is the one changed.
void F_NetworkSetTimeout(ScriptValue& result, CInstance*, CInstance*, int32_t argc, ScriptValue* args) {
    SetReal(result, 0);
    if (!Function_CheckArgKinds(argc, args, "nnn")) return;
    if (vnSocket* socket = SocketOf(Int(args[0]))) SetReal(result, socket->SetTimeouts(Int(args[1]), Int(args[2])));
}

}  // namespace

// Each count equals the length of the kind string its built-in checks: network_send_udp has 5 and
// tests "nsnnn". Change the two together.
void InitNetworkFunctions() {
    Network_ClearTable();
    Function_Register("network_create_socket", F_NetworkCreateSocket, 1);
    Function_Register("network_create_server", F_NetworkCreateServer, 3);
    Function_Register("network_connect", F_NetworkConnect<true>, 3);
    Function_Register("network_connect_raw", F_NetworkConnect<false>, 3);
    Function_Register("network_send_packet", F_NetworkSend<true>, 3);
    Function_Register("network_send_raw", F_NetworkSend<false>, 3);
    Function_Register("network_send_broadcast", F_NetworkSendBroadcast, 4);
    Function_Register("network_send_udp", F_NetworkSendUdp, 5);
    Function_Register("network_resolve", F_NetworkResolve, 1);
    Function_Register("network_receive_packet", F_NetworkReceivePacket, 3);
    Function_Register("network_destroy", F_NetworkDestroy, 1);
    Function_Register("network_set_timeout", F_NetworkSetTimeout, 3);
}
