/*
 * Accepts TCP clients, takes them through greeting, answer and confirmation, and passes their
 * later bytes on, or reads datagrams for a UDP server. Open builds the listening socket; each
 * Process call then makes one short poll. The TCP poll walks a snapshot of the clients, because
 * events raised on the way can change the live set. HandleClientData moves a client from kGreeted
 * to kConnected; Drop removes one whose greeting or answer fails, and Disconnect one whose stream
 * ends or whose data is not ours. The debugger's server takes the same path but reports to the
 * shared hooks.
 */
#include "Files/Networking/vnServer.h"

#include <algorithm>
#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"
#include "Files/Networking/Networking_Manager.h"
#include "Files/Networking/Networking_Protocol.h"
#include "Files/Networking/vnSocket.h"

namespace {

constexpr int32_t kBacklog = 5;
// In microseconds, so an idle poll holds its caller for about 0.1 ms.
constexpr int64_t kPollUs = 100;
constexpr uint32_t kDebuggerMagic = 0xBE11C0DE;
constexpr uint32_t kDebuggerHeaderSize = 44;

// Shared by all servers and null until set, so each use tests it first. Only the pointer is kept:
// the hooks must outlive their use.
const vnDebuggerHooks* g_debuggerHooks = nullptr;

}  // namespace

void vnServer_SetDebuggerHooks(const vnDebuggerHooks* hooks) { g_debuggerHooks = hooks; }

vnServer::vnServer() { Winsock_Init(); }

vnServer::~vnServer() { Close(); }

// m_socket is assigned only once binding and listening have succeeded, so a failed Open deletes
// the new socket and leaves m_socket as it was.
int32_t vnServer::Open(int32_t type, int32_t port, int32_t maxClients, bool debugger) {
    m_maxClients = maxClients;
    m_type = type;
    m_debugger = debugger;
    if (type != 0 && type != 1) return -1;
    auto* socket = new vnSocket(type);
    socket->m_debugger = debugger;
    // Keeps a failed Send on this socket from closing the listening handle.
    socket->m_listening = true;
    socket->Open();
    if (socket->m_handle == HostSockets::kInvalid) {
        DebugConsole->Output("Error: Can't open main server socket\n");
        delete socket;
        return -1;
    }
    // The range is checked before the cast to 16 bits, which would turn 65536 into port 0. A local
    // address from SetDebuggerPeer takes precedence over the loopback choice.
    int32_t result = port < 0 || port > 65535 ? -1
                     : m_localIp    ? HostSockets::Bind(socket->m_handle, m_localIp, uint16_t(port))
                                    : socket->Bind(uint16_t(port), debugger);
    if (result != 0) {
        DebugConsole->Output("cannot bind port ");
        delete socket;
        return result;
    }
    if (type == 0 && (result = socket->Listen(kBacklog)) != 0) {
        DebugConsole->Output("cannot listen on selected port");
        delete socket;
        return result;
    }
    m_socket = socket;
    m_clients.clear();
    return 0;
}

void vnServer::Shut() {
    // With m_server null, a later failed Send closes the client's own handle instead of shutting
    // it down for this server to notice.
    for (vnSocket* client : m_clients) client->m_server = nullptr;
    m_clients.clear();
    if (!m_socket) return;
    m_socket->Close();
    // Ends a ReceiveDatagrams loop that is still running on this socket when an event shuts the
    // server.
    m_socket->m_dead = true;
}

void vnServer::Close() {
    Shut();
    delete m_socket;
    m_socket = nullptr;
}

// Compares pointer values only and does not look into the client.
bool vnServer::Holds(const vnSocket* client) const {
    return std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end();
}

bool vnServer::RemoveClient(vnSocket* client) {
    auto found = std::find(m_clients.begin(), m_clients.end(), client);
    if (found == m_clients.end()) return false;
    m_clients.erase(found);
    client->m_server = nullptr;
    return true;
}

void vnServer::Process() {
    // An event handler can reach Process again through vnSocket::WaitForData; the nested call
    // returns here, so the poll vectors are not rebuilt under the outer loop.
    if (!m_socket || m_dead || m_polling) return;
    m_polling = true;
    if (m_type == 1) ProcessUdp();
    else ProcessTcp();
    m_polling = false;
}

void vnServer::ProcessUdp() {
    uint8_t readable = 0;
    if (HostSockets::PollReadable(&m_socket->m_handle, 1, kPollUs, &readable) <= 0 || !readable) return;
    // Data events carry the socket's id, so datagrams are reported under the server's own id.
    m_socket->m_id = m_id;
    m_socket->ReceiveDatagrams(true);
}

void vnServer::ProcessTcp() {
    m_pollHandles.assign(1, m_socket->m_handle);
    // Entry 0 is the listening socket and has no client; entry i of all three vectors belongs to
    // the same socket.
    m_pollClients.assign(1, nullptr);
    for (vnSocket* client : m_clients) {
        m_pollHandles.push_back(client->m_handle);
        m_pollClients.push_back(client);
    }
    m_readable.assign(m_pollHandles.size(), 0);
    if (HostSockets::PollReadable(m_pollHandles.data(), int32_t(m_pollHandles.size()), kPollUs, m_readable.data()) <= 0)
        return;
    // A client accepted here is not in the snapshot, so its first bytes are read by a later poll.
    if (m_readable[0]) Accept();
    for (size_t i = 1; i < m_pollClients.size() && !m_dead; ++i) {
        vnSocket* client = m_pollClients[i];
        // An event may have destroyed a client or handed it elsewhere.
        if (!m_readable[i] || client->m_dead || !Holds(client)) continue;
        int32_t read = client->Receive();
        // The handle was reported readable, so a count of 0 means the peer has closed.
        if (read <= 0) Disconnect(client);
        else HandleClientData(client);
    }
}

void vnServer::SetDebuggerPeer(uint32_t localIp, uint32_t peerIp) {
    m_localIp = localIp;
    m_peerIp = peerIp;
}

void vnServer::Accept() {
    HostSockets::Address peer;
    HostSockets::Handle handle = m_socket->Accept(&peer);
    if (handle == HostSockets::kInvalid) return;
    auto* client = new vnSocket(handle, m_type);
    HostSockets::FormatDotted(peer.ip, client->m_address);
    client->m_port = peer.port;
    client->SetTimeouts(m_socket->m_readTimeout, m_socket->m_writeTimeout);
    // With a limit of 2, the third client finds two in the set and is refused. It has no table
    // slot or server yet, so deleting it is enough.
    if (int32_t(m_clients.size()) >= m_maxClients || (m_peerIp && peer.ip != m_peerIp)) {
        DebugConsole->Output("Client Refused: %s\n", client->m_address);
        if (client->Send(kRefusal, kRefusalSize) != kRefusalSize) DebugConsole->Output("send error");
        delete client;
        return;
    }
    if (m_debugger) {
        client->m_debugger = true;
    } else {
        int32_t slot = Network_AllocSlot();
        if (slot < 0) {
            delete client;
            return;
        }
        SocketTable[slot].socket = client;
        client->m_id = slot;
    }
    // The client joins the set before the greeting goes out, so that Drop can undo everything if
    // the send fails.
    m_clients.push_back(client);
    client->m_server = this;
    DebugConsole->Output("Client(%d) Connected: %s\n", client->m_id, client->m_address);
    client->m_state = vnSocket::kGreeted;
    if (client->Send(kGreeting, kGreetingSize) != kGreetingSize) Drop(client, "send error");
}

// Takes a client that never finished its handshake out of the server and away, without an event.
void vnServer::Drop(vnSocket* client, const char* message) {
    DebugConsole->Output("%s", message);
    client->Close();
    client->m_state = vnSocket::kClosed;
    RemoveClient(client);
    // A debugger client has no table slot, so the lookup is skipped and it is released directly;
    // others are released here only when the table reports no entry.
    if (client->m_debugger || Network_FreeSocketByPointer(client) < 0) Network_Release(client);
}

void vnServer::Disconnect(vnSocket* client) {
    DebugConsole->Output("Client(%d) Disconnected: %s\n", client->m_id, client->m_address);
    // Read before the state becomes kClosed, because the debugger's hook hears only of clients
    // whose connection it was told about.
    const bool handshaken = client->m_state == vnSocket::kConnected;
    RemoveClient(client);
    client->Close();
    client->m_state = vnSocket::kClosed;
    if (client->m_debugger) {
        if (handshaken && g_debuggerHooks) g_debuggerHooks->disconnected(client);
        Network_Release(client);
        return;
    }
    // The event comes last, when the client is already out of the set and the table; from here on
    // only the id is used.
    int32_t id = Network_FreeSocketByPointer(client);
    Network_RaiseConnectEvent(m_id, id, false);
}

void vnServer::HandleClientData(vnSocket* client) {
    if (client->m_state == vnSocket::kGreeted) {
        // The answer may come in pieces: compare what is there, wait for the rest.
        uint8_t expected[kConfirmSize];
        for (int32_t i = 0; i < 3; ++i) WriteU32(expected + 4 * i, kAnswerWords[i]);
        const int32_t have = client->PendingCount();
        // With 5 bytes pending, those 5 must match and the rest is awaited. Bytes 12 to 15 are the
        // unused word and are not compared.
        if (std::memcmp(client->Pending(), expected, size_t(std::min(have, kConfirmSize))) != 0)
            return Drop(client, "ERROR: login failed\n");
        if (have < kAnswerSize) return;
        // With 20 bytes pending, 16 go here and the remaining 4 are handled below as data.
        client->Consume(kAnswerSize);
        uint8_t confirmation[kConfirmSize];
        for (int32_t i = 0; i < 3; ++i) WriteU32(confirmation + 4 * i, kConfirmWords[i]);
        client->Send(confirmation, kConfirmSize);
        client->m_state = vnSocket::kConnected;
        if (client->m_debugger) {
            if (g_debuggerHooks) g_debuggerHooks->connected(client);
        } else {
            Network_RaiseConnectEvent(m_id, client->m_id, true);
        }
        // Bytes sent right behind the answer are data.
        if (client->m_dead || m_dead || !Holds(client) || client->PendingCount() == 0) return;
    }
    if (client->m_debugger) {
        // The debugger's link carries its frames only; other bytes have no one to go to.
        while (client->PendingCount() >= 8 && !client->m_dead) {
            const uint8_t* bytes = client->Pending();
            if (!g_debuggerHooks || ReadU32(bytes) != kDebuggerMagic || ReadU32(bytes + 4) != kDebuggerHeaderSize) {
                client->Consume(client->PendingCount());
                break;
            }
            int32_t used = g_debuggerHooks->message(client, bytes, client->PendingCount());
            // The frame is not whole yet: its bytes stay pending until more arrive.
            if (used <= 0) break;
            client->Consume(used);
        }
        return;
    }
    // A data event may already have destroyed or removed the client, so it is disconnected only
    // while this server still holds it.
    if (!client->ProcessReceived() && !client->m_dead && !m_dead && Holds(client)) Disconnect(client);
}
