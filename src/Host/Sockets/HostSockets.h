#pragma once
// The operating system's sockets as the networking and the debugger link use them: TCP and UDP
// over IPv4. A handle is a descriptor, kInvalid when none. Sends never raise a signal; waits
// never spin. Failures answer -1 and leave their reason for LastError, in Winsock's numbering.
#include <cstdint>

namespace HostSockets {

using Handle = int;
constexpr Handle kInvalid = -1;

// An IPv4 address (network byte order) and a port.
struct Address {
    uint32_t ip = 0;
    uint16_t port = 0;
};

// Winsock's name-lookup failures, which scripts see as results.
constexpr int32_t kHostNotFound = 11001;
constexpr int32_t kTryAgain = 11002;
constexpr int32_t kNoRecovery = 11003;
constexpr int32_t kNoData = 11004;

Handle CreateTcp();
Handle CreateUdp();
bool SetNoDelay(Handle handle);
// Linger off with a time of 0.
bool SetLingerOff(Handle handle);
bool SetNonBlocking(Handle handle, bool on);
bool SetBroadcast(Handle handle);
// Receive and send time-outs in milliseconds (0: none); 0, or -1 at the first refusal.
int32_t SetTimeouts(Handle handle, int32_t readMs, int32_t writeMs);

// To every local address at the port; 0 or -1.
int32_t BindAny(Handle handle, uint16_t port);
// To 127.0.0.1 only, at the port; 0 or -1.
int32_t BindLoopback(Handle handle, uint16_t port);
// To the address (as Address holds it) at the port; 0 or -1.
int32_t Bind(Handle handle, uint32_t ip, uint16_t port);
int32_t Listen(Handle handle, int32_t backlog);
// One pending connection as a non-blocking handle, with the peer's address; kInvalid when none.
Handle Accept(Handle handle, Address* peer);
// Connects a blocking TCP handle within timeoutMs; 0 or -1. The handle stays blocking.
int32_t Connect(Handle handle, const Address& to, int32_t timeoutMs);

// Bytes waiting to be read (for UDP, the next datagram's size); -1 when the query fails.
int32_t Available(Handle handle);
// One read: bytes read, 0 at an orderly close, -1 on failure.
int32_t Recv(Handle handle, void* bytes, int32_t length);
int32_t RecvFrom(Handle handle, void* bytes, int32_t length, Address* from);
// Sends all bytes, waiting at most timeoutMs in all (0: no limit) for room; length or -1.
int32_t SendAll(Handle handle, const void* bytes, int32_t length, int32_t timeoutMs);
// One datagram; the bytes sent or -1.
int32_t SendTo(Handle handle, const void* bytes, int32_t length, const Address& to);
// Shuts the handle down both ways and closes it.
void Close(Handle handle);
// Shuts the handle down both ways and keeps it open: the next poll reports it closed.
void Shutdown(Handle handle);

// Waits at most timeoutUs for one of the handles to become readable (or closed); marks
// readable[i] and answers how many are, 0 after the time-out, -1 on failure.
int32_t PollReadable(const Handle* handles, int32_t count, int64_t timeoutUs, uint8_t* readable);

// "localhost" is 127.0.0.1, dotted text is read as it stands, any other name is looked up and
// its first IPv4 address taken. 0 with the address, or one of the lookup failures above.
int32_t Resolve(const char* host, uint32_t* ip);
// The local address this host sends from to reach the address (network byte order); false
// when no route leads there.
bool LocalAddressFor(uint32_t ip, uint32_t* local);
// The address as "%d.%d.%d.%d".
void FormatDotted(uint32_t ip, char text[16]);

// Winsock's code for the last failure on this thread (10004 to 10065); an error Winsock has no
// number for answers its own value below 10000.
int32_t LastError();
// Winsock's code for an errno value.
int32_t ErrorCode(int error);

}  // namespace HostSockets
