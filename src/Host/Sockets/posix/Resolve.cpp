// Host names to IPv4 addresses.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

#include "Host/Sockets/HostSockets.h"

namespace HostSockets {

namespace {

// Codes without a case here, such as EAI_MEMORY, become kNoRecovery. The guarded names are
// extensions that some C libraries leave undefined.
int32_t LookupCode(int error) {
    switch (error) {
        case EAI_NONAME: return kHostNotFound;
        case EAI_AGAIN: return kTryAgain;
#ifdef EAI_NODATA
        case EAI_NODATA: return kNoData;
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY: return kNoData;
#endif
        default: return kNoRecovery;
    }
}

}  // namespace

int32_t Resolve(const char* host, uint32_t* ip) {
    if (!host || !*host) return kHostNotFound;
    // Replacing the name here keeps "localhost" away from the resolver, so its answer never
    // depends on the machine's host tables.
    if (std::strcmp(host, "localhost") == 0) host = "127.0.0.1";
    in_addr dotted{};
    if (inet_pton(AF_INET, host, &dotted) == 1) {
        *ip = dotted.s_addr;
        return 0;
    }
    addrinfo hints{};
    // Asking for AF_INET alone is what makes the cast of ai_addr to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    int error = getaddrinfo(host, nullptr, &hints, &found);
    if (error != 0 || !found) {
        if (found) freeaddrinfo(found);
        return error != 0 ? LookupCode(error) : kNoData;
    }
    *ip = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    // The address has to be copied out before this call, which releases the whole result list.
    freeaddrinfo(found);
    return 0;
}

}  // namespace HostSockets
