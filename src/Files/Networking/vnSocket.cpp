/*
 * Moves bytes between the host's sockets and the program's data events, for TCP streams and for
 * UDP. On a stream, Receive appends to m_pending, ProcessReceived cuts whole packets from a copy
 * in m_event, and Deliver raises one event per payload; a datagram skips the pending count and is
 * cut at once. Connect runs the client's side of the handshake on top of ConnectRaw and
 * WaitForData, which also polls this program's servers. Events can destroy or reconnect the socket
 * in mid-call, so loops test m_dead and m_pendingResets tells when the pending bytes were thrown
 * away.
 */
#include "Files/Networking/vnSocket.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/Timing.h"
#include "Files/Base/VCL.h"
#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/Networking/Networking_Manager.h"
#include "Files/Networking/Networking_Packet.h"
#include "Files/Networking/Networking_Protocol.h"
#include "Files/Networking/vnServer.h"
#include "Files/Networking/vnSocketM.h"
#include "Zorvex.h"

int32_t SocketLastResult = 0;

namespace {

// Applied separately to the TCP connect, the greeting and the confirmation, so Connect can take
// about 15 seconds besides the name lookup.
constexpr int32_t kHandshakeWaitMs = 5000;
constexpr uint32_t kLimitedBroadcast = 0xFFFFFFFF;
// Datagrams one read of a UDP socket takes at most, so that a flood cannot hold the step.
constexpr int32_t kDatagramsPerRead = 1024;
// A UDP length field has 16 bits, so no datagram is cut short by this size.
constexpr int32_t kLargestDatagram = 65536;

// The caller must make sure that 4 * count bytes are there; Connect tests the pending count first.
bool WordsEqual(const uint8_t* bytes, const uint32_t* words, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (ReadU32(bytes + 4 * i) != words[i]) return false;
    return true;
}

}  // namespace

vnSocket::vnSocket(int32_t type) : m_type(type) { SocketLastResult = 0; }

vnSocket::vnSocket(HostSockets::Handle handle, int32_t type) : m_handle(handle), m_type(type) { SocketLastResult = 0; }

vnSocket::~vnSocket() {
    HostSockets::Close(m_handle);
    HostSockets::Close(m_broadcast);
}

int32_t vnSocket::Open() {
    if (m_type == 0) m_handle = HostSockets::CreateTcp();
    else if (m_type == 1) m_handle = HostSockets::CreateUdp();
    else return -1;
    if (m_handle == HostSockets::kInvalid) {
        DebugConsole->Output("Error: Can't create socket\n");
        return -1;
    }
    if (m_type == 0 && (!HostSockets::SetNoDelay(m_handle) || !HostSockets::SetLingerOff(m_handle))) return -1;
    // A failure here is only logged; Open goes on with the handle.
    if (!HostSockets::SetNonBlocking(m_handle, true)) DebugConsole->Output("Error: Can't put sopcket into ASYNC mode\n");
    return SetTimeouts(m_readTimeout, m_writeTimeout);
}

int32_t vnSocket::SetTimeouts(int32_t readMs, int32_t writeMs) {
    m_readTimeout = readMs;
    m_writeTimeout = writeMs;
    // Without a handle the values are just stored; Open and ConnectRaw apply them to the handle
    // they create.
    if (m_handle == HostSockets::kInvalid) return 0;
    return HostSockets::SetTimeouts(m_handle, readMs, writeMs);
}

int32_t vnSocket::Bind(uint16_t port, bool loopbackOnly) {
    int32_t result = loopbackOnly ? HostSockets::BindLoopback(m_handle, port) : HostSockets::BindAny(m_handle, port);
    if (result != 0) DebugConsole->Output("Error: Can't bind port\n");
    return result;
}

int32_t vnSocket::Listen(int32_t backlog) {
    int32_t result = HostSockets::Listen(m_handle, backlog);
    if (result != 0) DebugConsole->Output("Error: Can't listen to socket\n");
    return result;
}

HostSockets::Handle vnSocket::Accept(HostSockets::Address* peer) {
    HostSockets::Handle client = HostSockets::Accept(m_handle, peer);
    if (client == HostSockets::kInvalid) Winsock_LogLastError();
    return client;
}

int32_t vnSocket::Available() {
    int32_t count = HostSockets::Available(m_handle);
    if (count >= 0) return count;
    Winsock_LogLastError();
    // Claiming one byte makes Receive call Recv, whose negative result then reaches the caller as
    // -1.
    return 1;
}

int32_t vnSocket::Send(const void* bytes, int32_t length) {
    if (m_handle == HostSockets::kInvalid) return -1;
    if (HostSockets::SendAll(m_handle, bytes, length, m_writeTimeout) == length) return length;
    // Part of a frame may have gone: the stream cannot be trusted any more.
    if (m_type != 1 && !m_listening) {
        // The handle stays valid, so the server's next poll finds it readable with nothing to read
        // and runs its normal Disconnect. Closing it here would take that signal away.
        if (m_server) HostSockets::Shutdown(m_handle);
        else Close();
    }
    return -1;
}

void vnSocket::Close() {
    HostSockets::Close(m_handle);
    // Keeps the destructor from closing the same handle value a second time.
    m_handle = HostSockets::kInvalid;
}

void vnSocket::Reserve(int32_t more) {
    size_t needed = size_t(m_pendingCount) + size_t(more);
    // Grows by at least 16 KB to save reallocations: at size 16384 with 17000 needed, the new size
    // is 32768. The vector's size is capacity only, m_pendingCount says how much is filled, and
    // growing invalidates pointers from Pending.
    if (m_pending.size() < needed) m_pending.resize(std::max(needed, m_pending.size() + 16384));
}

void vnSocket::DropPending() {
    m_pendingCount = 0;
    // Tells a ProcessReceived further up the stack that the bytes it was counting are gone.
    ++m_pendingResets;
}

void vnSocket::Consume(int32_t count) {
    count = std::min(count, m_pendingCount);
    m_pendingCount -= count;
    // The ranges can overlap, hence memmove. Pointers from Pending now show the bytes that
    // followed.
    if (m_pendingCount > 0) std::memmove(m_pending.data(), m_pending.data() + count, size_t(m_pendingCount));
}

int32_t vnSocket::Receive() {
    if (m_handle == HostSockets::kInvalid) return 0;
    int32_t total = 0;
    for (int32_t waiting; (waiting = Available()) > 0;) {
        Reserve(waiting);
        int32_t got = HostSockets::Recv(m_handle, m_pending.data() + m_pendingCount, waiting);
        // Bytes read by earlier rounds stay pending even though the call reports a failure.
        if (got < 0) return -1;
        if (got == 0) break;
        m_pendingCount += got;
        total += got;
    }
    return total;
}

// The count returned may be below wanted, and the socket may have been destroyed by an event, so
// callers check both. With ms at 0 it makes one read and does not wait.
int32_t vnSocket::WaitForData(int32_t ms, int32_t wanted) {
    const int64_t start = Timing_GetTime();
    for (;;) {
        if (Receive() < 0 || m_dead || m_handle == HostSockets::kInvalid) break;
        if (m_pendingCount >= wanted) break;
        bool servers = Network_HasServers();
        if (servers) Network_ProcessServers();
        if (m_dead) break;
        // Times are in microseconds: 5000 ms gives 5,000,000, from which the time already spent is
        // taken.
        int64_t left = int64_t(ms) * 1000 - (Timing_GetTime() - start);
        if (left <= 0) break;
        // With servers of this program to answer, look at them again every millisecond.
        uint8_t readable = 0;
        int32_t ready = HostSockets::PollReadable(&m_handle, 1, servers ? std::min<int64_t>(left, 1000) : left, &readable);
        if (ready < 0) break;
        // Readable with nothing to read: the peer has closed.
        if (readable && HostSockets::Available(m_handle) == 0) break;
    }
    return m_pendingCount;
}

int32_t vnSocket::ConnectRaw(const char* host, int32_t port) {
    HostSockets::Address to;
    // The lookup comes before Close, so an unknown host leaves an existing connection untouched.
    SocketLastResult = HostSockets::Resolve(host, &to.ip);
    if (SocketLastResult != 0) return SocketLastResult;
    HostSockets::FormatDotted(to.ip, m_address);
    to.port = uint16_t(port);
    Close();
    // Bytes of the previous connection must not be taken for the new peer's greeting.
    DropPending();
    m_type = m_type == 1 ? 0 : m_type;
    m_handle = HostSockets::CreateTcp();
    if (m_handle == HostSockets::kInvalid || !HostSockets::SetNoDelay(m_handle)) {
        Close();
        return SocketLastResult = -1;
    }
    HostSockets::SetTimeouts(m_handle, m_readTimeout, m_writeTimeout);
    SocketLastResult = HostSockets::Connect(m_handle, to, kHandshakeWaitMs);
    if (SocketLastResult != 0) Close();
    else m_port = port;
    return SocketLastResult;
}

int32_t vnSocket::Connect(const char* host, int32_t port) {
    int32_t result = ConnectRaw(host, port);
    if (result != 0) return result;
    // The count must be exactly 18, as the server sends nothing more until it is answered. A
    // refusal leaves 6 bytes and a closed stream, so it fails here.
    const bool greeted = WaitForData(kHandshakeWaitMs, kGreetingSize) == kGreetingSize &&
                         std::memcmp(Pending(), kGreeting, size_t(kGreetingSize)) == 0;
    if (m_dead) return -1;
    if (!greeted) {
        Close();
        DropPending();
        return -1;
    }
    Consume(kGreetingSize);
    // Zeroed, so the unused fourth word goes out as 0.
    uint8_t answer[kAnswerSize] = {};
    for (int32_t i = 0; i < 3; ++i) WriteU32(answer + 4 * i, kAnswerWords[i]);
    if (Send(answer, kAnswerSize) != kAnswerSize) return -1;
    const bool confirmed =
        WaitForData(kHandshakeWaitMs, kConfirmSize) >= kConfirmSize && WordsEqual(Pending(), kConfirmWords, 3);
    if (m_dead) return -1;
    if (!confirmed) {
        Close();
        DropPending();
        return -1;
    }
    // What came with the confirmation stays pending for the next poll to deliver.
    Consume(kConfirmSize);
    DebugConsole->Output("Socket Connected.\n");
    return 0;
}

int32_t vnSocket::SendPacket(const uint8_t* bytes, int32_t length) {
    if (Switches.networkDebug) HexDump("WRI : ", bytes, length);
    // Header and payload go out in one Send: 5 payload bytes make 17. m_out only grows and is
    // reused by later packets.
    size_t total = size_t(length) + kPacketHeaderSize;
    if (m_out.size() < total) m_out.resize(total);
    Packet_WriteHeader(m_out.data(), uint32_t(length));
    if (length > 0) std::memcpy(m_out.data() + kPacketHeaderSize, bytes, size_t(length));
    return Send(m_out.data(), int32_t(total));
}

int32_t vnSocket::SendTo(const char* host, int32_t port, const uint8_t* bytes, int32_t length) {
    HostSockets::Address to;
    SocketLastResult = HostSockets::Resolve(host, &to.ip);
    if (SocketLastResult != 0) return SocketLastResult;
    to.port = uint16_t(port);
    int32_t sent = HostSockets::SendTo(m_handle, bytes, length, to);
    if (sent < 0) return -2;
    return sent < length ? -3 : 0;
}

int32_t vnSocket::SendUDPPacket(const char* host, int32_t port, const uint8_t* bytes, int32_t length) {
    size_t total = size_t(length) + kPacketHeaderSize;
    if (m_out.size() < total) m_out.resize(total);
    Packet_WriteHeader(m_out.data(), uint32_t(length));
    if (length > 0) std::memcpy(m_out.data() + kPacketHeaderSize, bytes, size_t(length));
    return SendTo(host, port, m_out.data(), int32_t(total));
}

int32_t vnSocket::Broadcast(int32_t port, const uint8_t* bytes, int32_t length) {
    // Created at the first broadcast and kept until the destructor. A failed setup resets it, so
    // the next call tries again.
    if (m_broadcast == HostSockets::kInvalid) {
        m_broadcast = HostSockets::CreateUdp();
        if (m_broadcast == HostSockets::kInvalid) return -1;
        if (!HostSockets::SetBroadcast(m_broadcast)) {
            HostSockets::Close(m_broadcast);
            m_broadcast = HostSockets::kInvalid;
            return -1;
        }
    }
    int32_t sent = HostSockets::SendTo(m_broadcast, bytes, length, HostSockets::Address{kLimitedBroadcast, uint16_t(port)});
    if (sent < 0) return -2;
    return sent < length ? -3 : 0;
}

// The buffer exists only while the event runs, so a handler must copy what it wants to keep.
// Callers pass lengths above 0.
void vnSocket::Deliver(const uint8_t* bytes, int32_t length) {
    int32_t buffer = Buffer_Create(length, BUFFER_FIXED, 1);
    std::memcpy(Buffer_Get(buffer)->Data(), bytes, size_t(length));
    Network_RaiseDataEvent(m_id, buffer, length);
    Buffer_Delete(buffer);
}

bool vnSocket::ProcessReceived() {
    // Fixed for this call: bytes that an event's own reads append lie behind these and wait for
    // the next call.
    const int32_t count = m_pendingCount;
    if (count <= 0) return true;
    if (Switches.networkDebug) HexDump("RCV : ", m_pending.data(), count);
    if (m_event.size() < size_t(count)) m_event.resize(size_t(count));
    std::memcpy(m_event.data(), m_pending.data(), size_t(count));
    const uint32_t resets = m_pendingResets;
    int32_t at = 0;
    bool ours = true;
    while (at < count && !m_dead) {
        PacketCut cut = Packet_Next(m_event.data() + at, count - at, true);
        if (cut.step == PacketStep::Wait) break;
        if (cut.step == PacketStep::Garbage) {
            ours = false;
            // Nothing after unrecognised bytes can be framed again, so everything up to count is
            // discarded.
            at = count;
            break;
        }
        at += cut.consumed;
        // at has already moved past the packet, so its start is computed back: with 17 consumed
        // from 0 and offset 12, the payload begins at 17 - 17 + 12 = 12.
        if (cut.length > 0) Deliver(m_event.data() + at - cut.consumed + cut.offset, cut.length);
    }
    // If an event reconnected the socket, the pending bytes belong to the new connection and at no
    // longer applies to them.
    if (!m_dead && resets == m_pendingResets) Consume(at);
    return ours;
}

void vnSocket::ProcessDatagram(const uint8_t* bytes, int32_t count) {
    if (count <= 0) return;
    if (Switches.networkDebug) HexDump("RCV : ", bytes, count);
    if (m_event.size() < size_t(count)) m_event.resize(size_t(count));
    // bytes may point into m_pending, which a handler's read can overwrite or reallocate.
    std::memcpy(m_event.data(), bytes, size_t(count));
    for (int32_t at = 0; at < count && !m_dead;) {
        PacketCut cut = Packet_Next(m_event.data() + at, count - at, false);
        // No later datagram completes this one, so an incomplete packet ends the work just as
        // garbage does; payloads before it have been delivered.
        if (cut.step != PacketStep::Payload) return;
        at += cut.consumed;
        if (cut.length > 0) Deliver(m_event.data() + at - cut.consumed + cut.offset, cut.length);
    }
}

void vnSocket::ReceiveDatagrams(bool recordSender) {
    if (m_handle == HostSockets::kInvalid) return;
    // m_pending serves as plain receive space here and m_pendingCount is not changed.
    if (m_pending.size() < size_t(kLargestDatagram)) m_pending.resize(size_t(kLargestDatagram));
    for (int32_t i = 0; i < kDatagramsPerRead && !m_dead; ++i) {
        HostSockets::Address from;
        int32_t got = HostSockets::RecvFrom(m_handle, m_pending.data(), kLargestDatagram, &from);
        // Nothing is waiting or the read failed. An empty datagram gives 0 and the loop goes on.
        if (got < 0) return;
        if (recordSender) {
            HostSockets::FormatDotted(from.ip, m_address);
            m_port = from.port;
        }
        ProcessDatagram(m_pending.data(), got);
    }
}

void vnSocket::HexDump(const char* title, const uint8_t* bytes, int32_t count) {
    DebugConsole->Output("%s%s", title, HexText(bytes, count).c_str());
}

// 20 bytes make two lines, starting 00000000 and 00000010, the second with 4 cells.
std::string vnSocket::HexText(const uint8_t* bytes, int32_t count) {
    std::string text;
    char cell[16];
    for (int32_t line = 0; line < count; line += 16) {
        const int32_t end = std::min(count, line + 16);
        std::snprintf(cell, sizeof cell, "%08x :: ", line);
        text += cell;
        for (int32_t i = line; i < end; ++i) {
            std::snprintf(cell, sizeof cell, " %02x", bytes[i]);
            text += cell;
        }
        text += '\t';
        for (int32_t i = line; i < end; ++i) {
            text += ' ';
            const uint8_t c = bytes[i];
            // Compared by range, so the result does not depend on the locale.
            const bool shown = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            text += shown ? char(c) : '.';
        }
        text += '\n';
    }
    return text;
}
