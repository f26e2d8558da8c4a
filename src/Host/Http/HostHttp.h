#pragma once
// One blocking HTTP transfer, run on the caller's thread. The runner's request workers call it,
// one transfer per thread; the answer arrives through a sink as it is received. Every https
// transfer verifies the server's certificate and name.
#include <cstddef>
#include <cstdint>
#include <string>

namespace HostHttp {

struct Request {
    std::string url;          // http:// or https://, with an optional user:password@ before the host
    std::string method;       // "GET", "POST", or any other verb
    std::string headerText;   // header lines, each ended by CR LF
    const uint8_t* body = nullptr;
    size_t bodySize = 0;
    bool sendBody = false;    // false: no body at all (a plain GET)
};

// Receives what the server answers. Returning false from any call ends the transfer as failed.
class Sink {
public:
    virtual ~Sink() = default;
    // The status line of a response (each redirection starts a new one): its code.
    virtual bool Status(int code) = 0;
    // One header line of the current response, without its line end.
    virtual bool Header(const char* line, size_t length) = 0;
    virtual bool Body(const uint8_t* bytes, size_t count) = 0;
    // Polled while waiting; true ends the transfer as failed.
    virtual bool Aborted() = 0;
};

// Readies the library for transfers on many threads; call once from the main thread before the
// first transfer (later calls do nothing).
void Init();
// The user agent every request announces.
constexpr const char* kUserAgent = "Zorvex HTTP";

// Performs the transfer. False, with a short reason in error, when it could not be completed;
// what arrived before the failure has reached the sink.
bool Perform(const Request& request, Sink& sink, std::string* error);

}  // namespace HostHttp
