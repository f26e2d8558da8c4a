// The transfer over libcurl: one easy handle per transfer, redirections followed within http and
// https, certificates verified against the system's store.
#include <curl/curl.h>

#include <cstring>
#include <mutex>

#include "Host/Http/HostHttp.h"

namespace HostHttp {

namespace {

// An eleventh redirection makes libcurl fail the transfer, so a loop of redirections ends with an
// error.
constexpr long kMaxRedirections = 10;

// libcurl calls this once for each header line. The data has no terminating NUL, so every scan is
// bounded by the length. Returning anything but the full length makes libcurl fail the transfer,
// which is how a false from the sink ends it.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t length = size * count;
    size_t line = length;
    while (line > 0 && (data[line - 1] == '\n' || data[line - 1] == '\r')) --line;
    if (line >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
        // "HTTP/1.1 200 OK": the code follows the first blank.
        const char* blank = static_cast<const char*>(std::memchr(data, ' ', line));
        // For "HTTP/1.1 200 OK" the code grows 2, 20, 200 and stops at the next blank. A status
        // line without a blank starts the loop at its end and reports 0.
        int code = 0;
        for (const char* c = blank ? blank + 1 : data + line; c < data + line && *c >= '0' && *c <= '9'; ++c)
            code = code * 10 + (*c - '0');
        return sink->Status(code) ? length : 0;
    }
    // The empty line that closes a header block is accepted here and never reaches the sink.
    if (line == 0) return length;
    return sink->Header(data, line) ? length : 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    size_t length = size * count;
    return static_cast<Sink*>(user)->Body(reinterpret_cast<const uint8_t*>(data), length) ? length : 0;
}

// A nonzero result makes libcurl abort the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Sink*>(user)->Aborted() ? 1 : 0;
}

// Setting bit 0x20 folds ASCII letters to lower case: 'G' (0x47) and 'g' (0x67) both become 0x67.
bool EqualsNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

// The caller keeps at within the text, since the unsigned subtraction would wrap otherwise.
bool StartsWithNoCase(const std::string& text, size_t at, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (text.size() - at < n) return false;
    for (size_t i = 0; i < n; ++i)
        if ((text[at + i] | 0x20) != (prefix[i] | 0x20)) return false;
    return true;
}

// The header text as a list; curl's own defaults that the caller did not ask for (a form content
// type for every body, a wait for "100 Continue") are dropped.
curl_slist* HeaderList(const Request& request) {
    curl_slist* list = nullptr;
    const std::string& text = request.headerText;
    bool contentType = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        // Between CR and LF lies an empty piece, skipped here: in "A: b" CR LF "C: d" the pieces
        // start at 0, 5 and 6, and the one at 5 is empty.
        if (end > start) {
            list = curl_slist_append(list, text.substr(start, end - start).c_str());
            contentType = contentType || StartsWithNoCase(text, start, "content-type:");
        }
        start = end + 1;
    }
    // A name with nothing after its colon tells libcurl to leave that header out.
    if (!contentType) list = curl_slist_append(list, "Content-Type:");
    list = curl_slist_append(list, "Expect:");
    return list;
}

}  // namespace

void Init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool Perform(const Request& request, Sink& sink, std::string* error) {
    Init();
    CURL* curl = curl_easy_init();
    if (!curl) {
        if (error) *error = "cannot start a transfer";
        return false;
    }
    // Starts zeroed so that an empty message can be told from one libcurl wrote; it must live as
    // long as the handle uses it.
    char message[CURL_ERROR_SIZE] = {};
    curl_slist* headers = HeaderList(request);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirections);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for timeouts, which would disturb a process with many
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    if (EqualsNoCase(request.method, "HEAD")) {
        // Without this libcurl would wait for a body that an answer to HEAD does not carry.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        if (request.sendBody) {
            // The explicit size lets the body contain zero bytes. libcurl does not copy the body,
            // so it must stay valid until the transfer ends.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.bodySize));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body ? reinterpret_cast<const char*>(request.body) : "");
        }
        // The verb is set only when it differs from what the options above already imply: a PUT
        // with a body is sent like a POST under another name.
        if (!EqualsNoCase(request.method, request.sendBody ? "POST" : "GET"))
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    CURLcode code = curl_easy_perform(curl);
    // A status such as 404 still counts as completed, since only libcurl's own result is tested.
    // The detailed message is preferred over the generic text.
    if (code != CURLE_OK && error) *error = message[0] ? message : curl_easy_strerror(code);
    curl_easy_cleanup(curl);
    // The handle refers to this list without copying it, so the list is freed after the handle.
    curl_slist_free_all(headers);
    return code == CURLE_OK;
}

}  // namespace HostHttp
