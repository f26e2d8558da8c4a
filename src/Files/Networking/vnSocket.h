#pragma once
// One socket of the networking: a TCP connection (made by connecting, or accepted by a server),
// a UDP socket, or a server's listening socket. Received bytes gather in the pending block until
// they make whole payloads; outgoing packets are assembled in a block of their own, and payloads
// are handed to events from a copy, so that what scripts send or read meanwhile cannot disturb
// them. Everything runs on the main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "Host/Sockets/HostSockets.h"

class vnServer;

// The result of the last connect or name lookup, for all sockets.
extern int32_t SocketLastResult;

class vnSocket {
public:
    enum State : int32_t { kPlain = 0, kGreeted = 1, kConnected = 2, kClosed = 3 };

    explicit vnSocket(int32_t type);
    // An accepted connection.
    vnSocket(HostSockets::Handle handle, int32_t type);
    ~vnSocket();
    vnSocket(const vnSocket&) = delete;
    vnSocket& operator=(const vnSocket&) = delete;

    // The handle of a listening socket: TCP with no delay and no linger, non-blocking, with the
    // stored time-outs. 0, or -1 at the first failure.
    int32_t Open();
    // Stores the time-outs and applies them to the handle; 0 or -1.
    int32_t SetTimeouts(int32_t readMs, int32_t writeMs);
    // To every local address, or to 127.0.0.1 only.
    int32_t Bind(uint16_t port, bool loopbackOnly = false);
    int32_t Listen(int32_t backlog);
    HostSockets::Handle Accept(HostSockets::Address* peer);
    // Bytes waiting; when the query fails the reason is logged and 1 answered, so that the next
    // read reports the failure.
    int32_t Available();
    // Sends all bytes within the send time-out: length, or -1 after which a connected stream is
    // closed (a server's client is shut down, for its server to see it leave).
    int32_t Send(const void* bytes, int32_t length);
    void Close();

    // Appends what is waiting on a stream to the pending bytes: the count read, 0 for nothing
    // (or an orderly close), -1 when the read failed.
    int32_t Receive();
    // Reads until at least wanted bytes are pending, the peer closes, or ms pass; servers of this
    // program are polled meanwhile so that they can answer. The pending count.
    int32_t WaitForData(int32_t ms, int32_t wanted);
    // Connects without (ConnectRaw) and with the handshake: 0, -1, or the lookup's failure code.
    int32_t ConnectRaw(const char* host, int32_t port);
    int32_t Connect(const char* host, int32_t port);
    // A framed packet: length + 12, or -1.
    int32_t SendPacket(const uint8_t* bytes, int32_t length);
    // One datagram to host:port (framed by SendUDPPacket): 0 whole, -3 in part, -2 failed, or the
    // lookup's failure code.
    int32_t SendTo(const char* host, int32_t port, const uint8_t* bytes, int32_t length);
    int32_t SendUDPPacket(const char* host, int32_t port, const uint8_t* bytes, int32_t length);
    // The bytes to 255.255.255.255:port: 0 whole, -3 in part, -2 failed, -1 no broadcast socket.
    int32_t Broadcast(int32_t port, const uint8_t* bytes, int32_t length);

    // Delivers the whole payloads among the pending bytes as data events; a packet not yet whole
    // stays pending. False when the bytes are not ours (the caller cuts the peer off). Stops when
    // an event destroys the socket.
    bool ProcessReceived();
    // Delivers the payloads of one datagram; a datagram shorter than its header says is dropped.
    void ProcessDatagram(const uint8_t* bytes, int32_t count);
    // Reads the waiting datagrams of a UDP socket (a bounded number per call) and delivers them;
    // with recordSender the address and port of each sender are kept while its payloads go.
    void ReceiveDatagrams(bool recordSender);

    const uint8_t* Pending() const { return m_pending.data(); }
    int32_t PendingCount() const { return m_pendingCount; }
    // Drops count bytes from the front of the pending block.
    void Consume(int32_t count);

    // Lines of "%08x :: ", " %02x" per byte, "\t", " %c" per byte (letters and digits, else '.'),
    // 16 bytes a line; HexDump writes the title and them to the debug console.
    static std::string HexText(const uint8_t* bytes, int32_t count);
    static void HexDump(const char* title, const uint8_t* bytes, int32_t count);

    HostSockets::Handle m_handle = HostSockets::kInvalid;
    HostSockets::Handle m_broadcast = HostSockets::kInvalid;
    int32_t m_type = 0;  // 0 TCP, 1 UDP (2 is kept and behaves as TCP)
    int32_t m_state = kPlain;
    bool m_debugger = false;
    bool m_listening = false;  // a server's own socket
    bool m_dead = false;  // destroyed while a poll still holds it
    int32_t m_id = -1;
    char m_address[16] = {};
    int32_t m_port = 0;
    int32_t m_readTimeout = 120;
    int32_t m_writeTimeout = 120;
    vnServer* m_server = nullptr;  // the server whose client it is

private:
    void Deliver(const uint8_t* bytes, int32_t length);
    void Reserve(int32_t more);
    void DropPending();

    std::vector<uint8_t> m_pending;
    int32_t m_pendingCount = 0;
    uint32_t m_pendingResets = 0;
    std::vector<uint8_t> m_out;
    std::vector<uint8_t> m_event;
};
