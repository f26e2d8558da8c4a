// What a peer sends, through the paths that read it. The first byte picks the path: a client of
// a server of the game (greeted; the bytes are its answer, then packets), a connected socket's
// stream (packets joined across reads), or datagrams. The bytes after it are cut into the pieces
// the peer sends one at a time, the network poll of the step running after each. Every peer is
// local: a server on 127.0.0.1, or a socket pair.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "FuzzRunner.h"
#include "Files/Networking/Networking_Manager.h"
#include "Files/Networking/Networking_Protocol.h"
#include "Files/Networking/vnServer.h"
#include "Files/Networking/vnSocket.h"

namespace {

constexpr int kPolls = 64;

vnServer* g_server = nullptr;
uint16_t g_port = 0;

// The next piece: a length byte (255: everything that is left), then that many bytes.
struct Pieces {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool Next(const uint8_t** piece, size_t* length) {
        if (at >= size) return false;
        const uint8_t code = data[at++];
        size_t left = size - at;
        *length = code == 255 ? left : (code + 1u < left ? code + 1u : left);
        *piece = data + at;
        at += *length;
        return true;
    }
};

// Writes all bytes, polling while the reader's side is full; false once the runner has closed.
bool Feed(int handle, const uint8_t* bytes, size_t length) {
    for (int tries = 0; length > 0 && tries < 4096; ++tries) {
        ssize_t sent = send(handle, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes += sent;
            length -= size_t(sent);
        } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return false;
        }
        Network_Update();
    }
    return length == 0;
}

void FeedAll(int handle, const uint8_t* data, size_t size) {
    Pieces pieces{data, size};
    const uint8_t* piece = nullptr;
    size_t length = 0;
    while (pieces.Next(&piece, &length) && Feed(handle, piece, length)) Network_Update();
}

bool AnyClient() {
    for (int32_t id = 1; id < kSocketTableSize; ++id)
        if (SocketTable[id].used) return true;
    return false;
}

void AsServerClient(const uint8_t* data, size_t size) {
    int peer = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(g_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        uint8_t greeting[kGreetingSize];
        size_t got = 0;
        for (int i = 0; i < kPolls && got < sizeof greeting; ++i) {
            Network_Update();
            ssize_t n = recv(peer, greeting + got, sizeof greeting - got, MSG_DONTWAIT);
            if (n > 0) got += size_t(n);
        }
        FeedAll(peer, data, size);
    }
    close(peer);
    for (int i = 0; i < kPolls && AnyClient(); ++i) Network_Update();
}

void AsStream(const uint8_t* data, size_t size) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return;
    const int32_t slot = Network_AllocSlot();
    auto* socket = new vnSocket(ends[0], 0);
    socket->m_id = slot;
    SocketTable[slot].socket = socket;
    FeedAll(ends[1], data, size);
    close(ends[1]);
    Network_Update();
    Network_DestroySocket(slot);
}

void AsDatagrams(const uint8_t* data, size_t size) {
    vnSocket socket(1);
    Pieces pieces{data, size};
    const uint8_t* piece = nullptr;
    size_t length = 0;
    while (pieces.Next(&piece, &length)) socket.ProcessDatagram(piece, int32_t(length));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRunner_Init();
    Network_ClearTable();
    const int32_t slot = Network_AllocSlot();
    g_server = new vnServer();
    if (g_server->Open(0, 0, 4, false) != 0) return 1;
    g_server->m_id = slot;
    g_server->m_socket->m_id = slot;
    SocketTable[slot].server = g_server;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(g_server->m_socket->m_handle, reinterpret_cast<sockaddr*>(&address), &length);
    g_port = ntohs(address.sin_port);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (data[0] % 3) {
        case 0: AsServerClient(data + 1, size - 1); break;
        case 1: AsStream(data + 1, size - 1); break;
        default: AsDatagrams(data + 1, size - 1); break;
    }
    return 0;
}
