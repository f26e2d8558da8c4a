// Sockets over the POSIX interface.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

#include "Host/Sockets/HostSockets.h"

namespace HostSockets {

namespace {

// Only the port changes byte order: Address already holds its ip in network order, so it is copied
// as it stands.
sockaddr_in ToSockaddr(const Address& address) {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = address.ip;
    out.sin_port = htons(address.port);
    return out;
}

Address FromSockaddr(const sockaddr_in& in) { return Address{in.sin_addr.s_addr, ntohs(in.sin_port)}; }

bool SetInt(Handle handle, int level, int name, int value) {
    return setsockopt(handle, level, name, &value, sizeof value) == 0;
}

// Splits milliseconds into seconds and microseconds: 1500 gives tv_sec 1 and tv_usec 500000. Zero
// or a negative value leaves the structure zeroed, which the socket layer takes as no time-out.
bool SetTime(Handle handle, int name, int32_t ms) {
    timeval time{};
    if (ms > 0) {
        time.tv_sec = ms / 1000;
        time.tv_usec = (ms % 1000) * 1000;
    }
    return setsockopt(handle, SOL_SOCKET, name, &time, sizeof time) == 0;
}

// Waits for the events on one handle; true when they came within timeoutMs (negative: no limit).
bool WaitFor(Handle handle, short events, int timeoutMs) {
    pollfd entry{handle, events, 0};
    for (;;) {
        int ready = poll(&entry, 1, timeoutMs);
        // poll also reports errors and hang-ups that were not asked for, so true means only that
        // the caller's next socket call will learn the outcome.
        if (ready > 0) return true;
        // EINTR means a signal cut the wait short, not that the socket failed, so the loop polls
        // again.
        if (ready == 0 || errno != EINTR) return false;
    }
}

// The monotonic clock is unaffected by changes to the system's date, so a deadline built from it
// stays valid. The values are only meaningful as differences.
int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

// SOCK_CLOEXEC keeps the descriptor from being inherited by programs this process starts. A failed
// socket call answers -1, which is already kInvalid.
Handle CreateTcp() { return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }
Handle CreateUdp() { return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); }

bool SetNoDelay(Handle handle) { return SetInt(handle, IPPROTO_TCP, TCP_NODELAY, 1); }

bool SetLingerOff(Handle handle) {
    // With l_onoff at 0, close returns at once and the kernel goes on delivering queued data in
    // the background.
    linger value{0, 0};
    return setsockopt(handle, SOL_SOCKET, SO_LINGER, &value, sizeof value) == 0;
}

bool SetNonBlocking(Handle handle, bool on) {
    // The current flags are read first because F_SETFL replaces the whole set; only O_NONBLOCK may
    // change.
    int flags = fcntl(handle, F_GETFL);
    if (flags < 0) return false;
    flags = on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK;
    return fcntl(handle, F_SETFL, flags) == 0;
}

bool SetBroadcast(Handle handle) { return SetInt(handle, SOL_SOCKET, SO_BROADCAST, 1); }

int32_t SetTimeouts(Handle handle, int32_t readMs, int32_t writeMs) {
    // A refusal here leaves the send time-out untouched, while a refusal of the second leaves the
    // new receive time-out in force.
    if (!SetTime(handle, SO_RCVTIMEO, readMs)) return -1;
    return SetTime(handle, SO_SNDTIMEO, writeMs) ? 0 : -1;
}

// Bind expects network byte order, hence htonl on the host-order constant.
int32_t BindAny(Handle handle, uint16_t port) { return Bind(handle, htonl(INADDR_ANY), port); }

bool LocalAddressFor(uint32_t ip, uint32_t* local) {
    // A datagram socket connected to the address is given the source a send would use; nothing
    // is sent.
    Handle probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0) return false;
    // Connecting needs a port, but the answer is the address alone, so the port is not passed
    // back.
    sockaddr_in to = ToSockaddr(Address{ip, 9});
    sockaddr_in from{};
    socklen_t size = sizeof from;
    bool found = connect(probe, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
                 getsockname(probe, reinterpret_cast<sockaddr*>(&from), &size) == 0;
    // Both outcomes pass through this close, and local is written only on success.
    close(probe);
    if (found) *local = from.sin_addr.s_addr;
    return found;
}

int32_t BindLoopback(Handle handle, uint16_t port) { return Bind(handle, htonl(INADDR_LOOPBACK), port); }

int32_t Bind(Handle handle, uint32_t ip, uint16_t port) {
    // A TCP port in its closing wait may be listened on again at once (UDP ports stay exclusive).
    int type = 0;
    socklen_t size = sizeof type;
    // The handle does not carry its kind, so the socket is asked. On Linux, SO_REUSEADDR on UDP
    // would let two sockets share one port.
    if (getsockopt(handle, SOL_SOCKET, SO_TYPE, &type, &size) == 0 && type == SOCK_STREAM)
        SetInt(handle, SOL_SOCKET, SO_REUSEADDR, 1);
    sockaddr_in address = ToSockaddr(Address{ip, port});
    return bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : -1;
}

int32_t Listen(Handle handle, int32_t backlog) { return listen(handle, backlog) == 0 ? 0 : -1; }

Handle Accept(Handle handle, Address* peer) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // accept4 sets both flags as the descriptor is created; on Linux an accepted socket does not
    // inherit non-blocking mode from its listener. On a non-blocking listener with nobody waiting
    // this fails with EAGAIN, which LastError gives as 10035.
    Handle client = accept4(handle, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client >= 0 && peer) *peer = FromSockaddr(address);
    return client < 0 ? kInvalid : client;
}

int32_t Connect(Handle handle, const Address& to, int32_t timeoutMs) {
    sockaddr_in address = ToSockaddr(to);
    // In blocking mode connect itself would wait for as long as the system likes; non-blocking, it
    // answers EINPROGRESS and WaitFor can bound the wait.
    if (!SetNonBlocking(handle, true)) return -1;
    int result = connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (result != 0 && errno == EINPROGRESS) {
        // Preset so that a wait that ends without an event is reported as a time-out; otherwise
        // SO_ERROR overwrites it.
        int error = ETIMEDOUT;
        socklen_t length = sizeof error;
        // Writability says only that the attempt has ended. SO_ERROR tells how: 0 when connected,
        // or for example ECONNREFUSED, which LastError then gives as 10061.
        if (WaitFor(handle, POLLOUT, timeoutMs)) getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length);
        errno = error;
        result = error == 0 ? 0 : -1;
    }
    // Restoring blocking mode calls fcntl, which may change errno, so the reason for the failure
    // is carried across it.
    int saved = errno;
    SetNonBlocking(handle, false);
    errno = saved;
    return result == 0 ? 0 : -1;
}

int32_t Available(Handle handle) {
    int count = 0;
    return ioctl(handle, FIONREAD, &count) == 0 ? count : -1;
}

int32_t Recv(Handle handle, void* bytes, int32_t length) {
    // MSG_DONTWAIT makes this return at once even on a blocking handle; with nothing queued the
    // answer is -1 and LastError gives 10035. A negative length would turn into a huge size_t, so
    // callers must pass zero or more.
    ssize_t got = recv(handle, bytes, size_t(length), MSG_DONTWAIT);
    return got < 0 ? -1 : int32_t(got);
}

int32_t RecvFrom(Handle handle, void* bytes, int32_t length, Address* from) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // A datagram longer than length is cut to fit and its remainder is lost, so the buffer should
    // be sized from Available. On failure from is left as it was.
    ssize_t got = recvfrom(handle, bytes, size_t(length), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), &size);
    if (got >= 0 && from) *from = FromSockaddr(address);
    return got < 0 ? -1 : int32_t(got);
}

int32_t SendAll(Handle handle, const void* bytes, int32_t length, int32_t timeoutMs) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    int32_t sent = 0;
    // Fixed once before the loop, so all partial sends share one time budget instead of each
    // getting a new one.
    const int64_t deadline = NowMs() + timeoutMs;
    while (sent < length) {
        // MSG_NOSIGNAL turns a send to a closed connection into an EPIPE failure instead of a
        // SIGPIPE, which by default ends the process.
        ssize_t done = send(handle, at + sent, size_t(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (done > 0) {
            sent += int32_t(done);
            continue;
        }
        // A full send buffer or an interrupting signal is not fatal and falls through to the wait.
        // After any other error, part of the data may already have gone out.
        if (done < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
        int wait = -1;
        if (timeoutMs > 0) {
            int64_t left = deadline - NowMs();
            if (left <= 0) {
                errno = ETIMEDOUT;
                return -1;
            }
            // With a limit of 5000 and 3200 ms used, this wait gets the remaining 1800.
            wait = int(left);
        }
        if (!WaitFor(handle, POLLOUT, wait)) {
            errno = ETIMEDOUT;
            return -1;
        }
    }
    return length;
}

int32_t SendTo(Handle handle, const void* bytes, int32_t length, const Address& to) {
    sockaddr_in address = ToSockaddr(to);
    // There is no MSG_DONTWAIT here, so a blocking handle may wait for buffer space.
    ssize_t sent = sendto(handle, bytes, size_t(length), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address),
                          sizeof address);
    return sent < 0 ? -1 : int32_t(sent);
}

void Close(Handle handle) {
    if (handle < 0) return;
    // shutdown acts on the connection itself, even if another descriptor refers to it; close
    // merely gives up this descriptor.
    shutdown(handle, SHUT_RDWR);
    close(handle);
}

void Shutdown(Handle handle) {
    // The descriptor number stays taken, so it cannot be reused by a new socket while a poll list
    // still holds it. Close is still needed later.
    if (handle >= 0) shutdown(handle, SHUT_RDWR);
}

int32_t PollReadable(const Handle* handles, int32_t count, int64_t timeoutUs, uint8_t* readable) {
    // Kept between polls: the step's poll makes no allocation.
    static thread_local std::vector<pollfd> entries;
    entries.resize(size_t(count));
    // poll skips a negative descriptor and leaves its revents at 0, so a kInvalid entry is simply
    // marked not readable.
    for (int32_t i = 0; i < count; ++i) entries[size_t(i)] = pollfd{handles[i], POLLIN, 0};
    // ppoll takes nanoseconds where poll counts whole milliseconds: 2500000 microseconds become 2
    // s and 500000000 ns.
    timespec wait{time_t(timeoutUs / 1000000), long(timeoutUs % 1000000) * 1000};
    int ready = ppoll(entries.data(), nfds_t(count), &wait, nullptr);
    // A signal counts as an early time-out. readable is not written on this path, so callers must
    // check the answer before using the marks.
    if (ready < 0) return errno == EINTR ? 0 : -1;
    // Hang-ups and errors count as readable so that the caller goes on to read and finds out about
    // them.
    for (int32_t i = 0; i < count; ++i) readable[i] = (entries[size_t(i)].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return ready;
}

void FormatDotted(uint32_t ip, char text[16]) {
    const auto* b = reinterpret_cast<const uint8_t*>(&ip);
    std::snprintf(text, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

// Must be called before anything else on the thread can change errno.
int32_t LastError() { return ErrorCode(errno); }

int32_t ErrorCode(int error) {
    switch (error) {
        case EINTR: return 10004;
        case EBADF: return 10009;
        case EACCES: return 10013;
        case EFAULT: return 10014;
        case EINVAL: return 10022;
        case EMFILE:
        case ENFILE: return 10024;
        // On Linux EWOULDBLOCK has the same value as EAGAIN, so this case covers both.
        case EAGAIN: return 10035;
        case EINPROGRESS: return 10036;
        case EALREADY: return 10037;
        case ENOTSOCK: return 10038;
        case EDESTADDRREQ: return 10039;
        case EMSGSIZE: return 10040;
        case EPROTOTYPE: return 10041;
        case ENOPROTOOPT: return 10042;
        case EPROTONOSUPPORT: return 10043;
        case EOPNOTSUPP: return 10045;
        case EAFNOSUPPORT: return 10047;
        case EADDRINUSE: return 10048;
        case EADDRNOTAVAIL: return 10049;
        case ENETDOWN: return 10050;
        case ENETUNREACH: return 10051;
        case ECONNABORTED: return 10053;
        case ECONNRESET: return 10054;
        case ENOBUFS: return 10055;
        case EISCONN: return 10056;
        case ENOTCONN: return 10057;
        case ETIMEDOUT: return 10060;
        case ECONNREFUSED: return 10061;
        case EHOSTUNREACH: return 10065;
        // EPIPE, for example, has no case and comes back as its own number, 32 on Linux.
        default: return error;
    }
}

}  // namespace HostSockets
