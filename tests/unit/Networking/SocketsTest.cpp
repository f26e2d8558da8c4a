/*
 * Exercises the socket layer on the local machine: translation of errno values to Winsock numbers
 * and texts, hex dumps, name lookup, and sending on a stream that stalls. Most checks are plain
 * calls with expected values. The failing lookup runs in a forked child that reports its code
 * through a pipe, and the stalled send uses a local socket pair whose other end is never read.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Networking/vnSocket.h"
#include "Files/Networking/vnSocketM.h"
#include "Host/Sockets/HostSockets.h"

namespace {

TEST(Sockets, ErrnoValuesTakeWinsockNumbersAndTheirTexts) {
    struct Case {
        int error;
        int32_t code;
        const char* text;
    };
    // Several errno values may share one number: ENFILE gets 10024, whose text names WSAEMFILE.
    const Case cases[] = {
        {EINTR, 10004, "Error (WSAEINTR): interrupted system call\r\n"},
        {EAGAIN, 10035, "Error (WSAEWOULDBLOCK): operation would block\r\n"},
        {EINPROGRESS, 10036, "Error (WSAEINPROGRESS): operation now in progress\r\n"},
        {ENOTSOCK, 10038, "Error (WSAENOTSOCK): socket operation on non-socket\r\n"},
        {EPROTONOSUPPORT, 10043, "Error (WSAEPROTONOSUPPORT): protocol not suppported\r\n"},
        {ETIMEDOUT, 10060, "Error (WSAETIMEDOUT): Connection timed out.\r\n"},
        {ECONNREFUSED, 10061, "Error (WSAECONNREFUSED): Connection refused.\r\n"},
        {EADDRINUSE, 10048, nullptr},  // numbered, but without a text
        {ENFILE, 10024, "Error (WSAEMFILE): too many open files\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostSockets::ErrorCode(c.error), c.code) << c.error;
        const char* text = Winsock_ErrorText(c.code);
        if (c.text) EXPECT_STREQ(text, c.text) << c.code;
        else EXPECT_EQ(text, nullptr) << c.code;
    }
    EXPECT_STREQ(Winsock_ErrorText(10108), "Error (WSASERVICE_NOT_FOUND): (Winsock2)\r\n");
    EXPECT_EQ(HostSockets::ErrorCode(ENOENT), ENOENT);  // no Winsock number: its own value
}

TEST(Sockets, HexTextShowsSixteenBytesALine) {
    // Two bytes more than a full line, so the dump has to start a second, short one at offset
    // 0x10. Zero, the space and 0xFF are all shown as a dot in the text column.
    std::vector<uint8_t> bytes(18);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t('A' + i);
    bytes[1] = 0x00;
    bytes[2] = ' ';
    bytes[17] = 0xFF;
    std::string first = "00000000 :: ";
    for (size_t i = 0; i < 16; ++i) {
        char cell[8];
        std::snprintf(cell, sizeof cell, " %02x", bytes[i]);
        first += cell;
    }
    first += "\t A . . D E F G H I J K L M N O P\n";
    EXPECT_EQ(vnSocket::HexText(bytes.data(), int32_t(bytes.size())), first + "00000010 ::  51 ff\t Q .\n");
    EXPECT_EQ(vnSocket::HexText(bytes.data(), 0), "");
}

TEST(Sockets, NamesResolveToIPv4Addresses) {
    struct Case {
        const char* host;
        const char* address;
    };
    for (const Case& c : {Case{"localhost", "127.0.0.1"}, Case{"127.0.0.1", "127.0.0.1"}, Case{"10.1.2.3", "10.1.2.3"}}) {
        uint32_t ip = 0;
        ASSERT_EQ(HostSockets::Resolve(c.host, &ip), 0) << c.host;
        // Room for the longest dotted address, 15 characters, and the terminating zero.
        char text[16];
        HostSockets::FormatDotted(ip, text);
        EXPECT_STREQ(text, c.address);
        // The address is kept in network byte order, as inet_addr returns it.
        EXPECT_EQ(ip, inet_addr(c.address));
    }
    uint32_t ip = 0;
    EXPECT_EQ(HostSockets::Resolve("", &ip), HostSockets::kHostNotFound);
    EXPECT_EQ(HostSockets::Resolve(nullptr, &ip), HostSockets::kHostNotFound);
}

// An unknown name is looked up in a network of the test's own, where no lookup leaves the machine.
TEST(Sockets, AnUnknownNameFailsWithALookupCode) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // Only the child leaves the network namespace, so the other tests in this process keep theirs.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Stays -1 when the namespace cannot be made, which the parent takes as a reason to skip.
        int32_t code = -1;
        if (unshare(CLONE_NEWNET) == 0) {
            uint32_t ip = 0;
            code = HostSockets::Resolve("no-such-host.invalid", &ip);
        }
        ssize_t written = write(pipe_ends[1], &code, sizeof code);
        // _exit ends the child without running the exit handlers or flushing the output buffers
        // inherited from the test program.
        _exit(written == sizeof code ? 0 : 1);
    }
    // With the parent's copy of the write end closed, read returns 0 instead of blocking if the
    // child dies before writing.
    close(pipe_ends[1]);
    int32_t code = 0;
    ssize_t got = read(pipe_ends[0], &code, sizeof code);
    close(pipe_ends[0]);
    int status = 0;
    // Collects the child before any assertion or skip can leave the test, so no zombie remains.
    waitpid(child, &status, 0);
    ASSERT_EQ(got, ssize_t(sizeof code));
    if (code == -1) GTEST_SKIP() << "no network namespace can be made here";
    EXPECT_GE(code, HostSockets::kHostNotFound);
    EXPECT_LE(code, HostSockets::kNoData);
}

// A peer that never reads: a send that cannot go out whole within the time-out closes the
// connection rather than leave half a packet in the stream.
TEST(Sockets, ASendThatCannotFinishClosesTheStream) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    vnSocket socket(ends[0], 0);
    ASSERT_EQ(socket.SetTimeouts(120, 50), 0);
    // Eight megabytes, meant to exceed what the socket buffers take while nobody reads.
    std::vector<uint8_t> payload(8 << 20, 0x5A);
    // A small packet still fits: 10 bytes of payload and 12 of header give 22.
    EXPECT_EQ(socket.SendPacket(payload.data(), 10), 22);
    EXPECT_EQ(socket.SendPacket(payload.data(), int32_t(payload.size())), -1);
    EXPECT_EQ(socket.m_handle, HostSockets::kInvalid);
    EXPECT_EQ(socket.SendPacket(payload.data(), 10), -1);
    // Only the peer's end is closed here, because the failed send has already closed ends[0].
    close(ends[1]);
}

}  // namespace
