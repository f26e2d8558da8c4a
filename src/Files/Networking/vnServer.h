#pragma once
// A listening server and its clients. A TCP server greets each client it accepts, checks the
// client's answer, confirms it and from then on hands the client's bytes on as data; a UDP server
// hands on each datagram it receives. Clients of scripts' servers get socket-table entries and
// raise connect, disconnect and data events; the debugger link's server has no entries and
// reports through its hooks instead.
#include <cstdint>
#include <vector>

#include "Host/Sockets/HostSockets.h"

class vnSocket;

// What the debugger link does with its own server's client.
struct vnDebuggerHooks {
    void (*connected)(vnSocket* client);
    void (*disconnected)(vnSocket* client);
    // Handles the frame at the start of count bytes (which begin with the debugger's two header
    // words); the bytes used, 0 while the frame is not whole.
    int32_t (*message)(vnSocket* client, const uint8_t* bytes, int32_t count);
};
void vnServer_SetDebuggerHooks(const vnDebuggerHooks* hooks);

class vnServer {
public:
    static constexpr int32_t kMaxClients = 1014;

    vnServer();
    ~vnServer();
    vnServer(const vnServer&) = delete;
    vnServer& operator=(const vnServer&) = delete;

    // Listens at the port on every local address (the debugger's server: on 127.0.0.1 only): 0, -1, or the failing call's result.
    int32_t Open(int32_t type, int32_t port, int32_t maxClients, bool debugger);
    // The debugger's server for a debugger elsewhere: it listens on the local address (network
    // byte order) and refuses every client but the debugger's address. Set before Open.
    void SetDebuggerPeer(uint32_t localIp, uint32_t peerIp);
    // One poll: accepts, greets and reads the clients (TCP) or reads the datagrams (UDP).
    void Process();
    // Closes the listening handle and lets the clients go: they stay open, no longer the
    // server's. The listening socket object lives on until Close (a poll may still hold it).
    void Shut();
    // Shut, and destroys the listening socket.
    void Close();
    // Takes a client out of the client set; true when it was there.
    bool RemoveClient(vnSocket* client);

    vnSocket* m_socket = nullptr;
    int32_t m_id = -1;
    int32_t m_type = 0;
    int32_t m_maxClients = kMaxClients;
    bool m_dead = false;  // destroyed while a poll still holds it

private:
    void ProcessTcp();
    void ProcessUdp();
    void Accept();
    void Disconnect(vnSocket* client);
    void HandleClientData(vnSocket* client);
    void Drop(vnSocket* client, const char* message);
    bool Holds(const vnSocket* client) const;

    std::vector<vnSocket*> m_clients;
    bool m_debugger = false;
    uint32_t m_localIp = 0;  // 0: 127.0.0.1
    uint32_t m_peerIp = 0;   // 0: any client
    bool m_polling = false;  // a poll is under way (an event's connect may ask for another)
    // Reused by each poll.
    std::vector<HostSockets::Handle> m_pollHandles;
    std::vector<vnSocket*> m_pollClients;
    std::vector<uint8_t> m_readable;
};
