// The other side of the network benchmark, and its limit, in plain C++ over POSIX sockets.
//   zorvex_net_echo serve PORTFILE   listens on 127.0.0.1, writes its port to PORTFILE, greets
//                                    one client as the runner's servers do and echoes its bytes
//   zorvex_net_echo limit PORT TOTAL BURST
//                                    a client of such a server: the handshake, then bursts of
//                                    BURST packets of 64 bytes (one send each) read back whole
//                                    until TOTAL came back; prints the packets a second
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Files/Networking/Networking_Protocol.h"

namespace {

// Sizes the packet buffer and fills the header's length word, so the two cannot drift apart.
constexpr int kPayload = 64;

void Die(const char* what) {
    std::perror(what);
    std::exit(1);
}

// A stream may hand over fewer bytes than asked for, so this keeps receiving until the whole
// length is in. It gives false when the peer closes (recv returns 0) or on an error, and the
// buffer may then be partly filled.
bool ReadAll(int handle, void* bytes, size_t length) {
    auto* at = static_cast<uint8_t*>(bytes);
    while (length > 0) {
        ssize_t got = recv(handle, at, length, 0);
        if (got <= 0) return false;
        at += got;
        length -= size_t(got);
    }
    return true;
}

// Writes each word lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02
// 01. The buffer needs room for 4 × count bytes.
void Words(uint8_t* out, const uint32_t* words, int count) {
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) out[4 * i + b] = uint8_t(words[i] >> (8 * b));
}

int Serve(const char* portFile) {
    int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is still zero here, which lets the system pick a free one.
    if (bind(server, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(server, 1) != 0) Die("listen");
    // Reads the address back, since only now does it hold the port that was picked.
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &size);
    // Written only after listen has succeeded, so a client that reads the port can connect even
    // before accept runs.
    FILE* file = std::fopen(portFile, "w");
    if (!file) Die(portFile);
    std::fprintf(file, "%d\n", ntohs(address.sin_port));
    std::fclose(file);
    int client = accept(server, nullptr, nullptr);
    if (client < 0) Die("accept");
    int on = 1;
    // Without this, small echoes could be held back to be merged with later ones, and the
    // benchmark would time that wait.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    uint8_t answer[kAnswerSize], confirmation[kConfirmSize];
    // The answer must arrive whole before the confirmation goes out, but only its length matters;
    // its contents are not compared.
    if (send(client, kGreeting, kGreetingSize, 0) != kGreetingSize || !ReadAll(client, answer, sizeof answer)) Die("greeting");
    Words(confirmation, kConfirmWords, 3);
    send(client, confirmation, sizeof confirmation, 0);
    std::vector<uint8_t> bytes(1 << 16);
    // Echoes chunks as they come, ignoring packet borders. MSG_NOSIGNAL turns a send to a client
    // that has left into an error that ends the loop, where a signal would end the process.
    for (ssize_t got; (got = recv(client, bytes.data(), bytes.size(), 0)) > 0;)
        if (send(client, bytes.data(), size_t(got), MSG_NOSIGNAL) != got) break;
    return 0;
}

int Limit(int port, long total, int burst) {
    int handle = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Die("connect");
    uint8_t greeting[kGreetingSize], answer[kAnswerSize] = {}, confirmation[kConfirmSize];
    if (!ReadAll(handle, greeting, sizeof greeting)) Die("greeting");
    Words(answer, kAnswerWords, 3);
    send(handle, answer, sizeof answer, 0);
    if (!ReadAll(handle, confirmation, sizeof confirmation)) Die("confirmation");
    uint8_t packet[kPacketHeaderSize + kPayload] = {};
    // These words fill the first 12 bytes of the packet; the payload stays zero.
    const uint32_t header[3] = {kPacketMagic, kPacketHeaderSize, kPayload};
    Words(packet, header, 3);
    std::vector<uint8_t> echoes(sizeof packet * size_t(burst));
    // The clock starts after the handshake, so only the echo traffic is measured.
    const auto start = std::chrono::steady_clock::now();
    long done = 0;
    // Whole bursts only: a total of 1000 with bursts of 300 sends 1200 packets, and the rate is
    // worked out from those 1200.
    while (done < total) {
        for (int i = 0; i < burst; ++i)
            if (send(handle, packet, sizeof packet, 0) != ssize_t(sizeof packet)) Die("send");
        if (!ReadAll(handle, echoes.data(), echoes.size())) Die("echo");
        done += burst;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.0f\n", double(done) / seconds);
    close(handle);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "serve") == 0) return Serve(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "limit") == 0) return Limit(std::atoi(argv[2]), std::atol(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: zorvex_net_echo serve PORTFILE | limit PORT TOTAL BURST\n");
    return 2;
}
