// The HTTP built-ins against a Python server on 127.0.0.1 that the test starts (it stops by
// itself after a minute at most): texts, posts, general requests with headers, large and empty
// bodies, errors, files, buffers, nine requests at once, and a refused self-signed certificate.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "FileFixture.h"
#include "Files/Buffer/Buffer.h"
#include "Files/Buffer/Buffer_Table.h"
#include "Files/IO/Http_Client.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_Map.h"

// Runs requests over real sockets and delivers the finished ones itself, so that a test can look
// into the resulting event map. A built-in queues a request and returns its id; Wait reaps the
// worker threads, finds the request by that id in the Http_PendingHead list, runs its completion
// and copies the map into an Event for the checks. SetUp starts one plain server, and TearDown
// stops the processes collected in m_servers. The declaration here gives posix_spawnp the
// environment to pass on to the server.
extern char** environ;

namespace {

const std::string kServer = ZORVEX_TEST_DATA "/../http/server.py";

// What an event-62 map held.
struct Event {
    std::map<std::string, std::string> texts;
    std::map<std::string, double> reals;
    std::map<std::string, std::string> headers;
};

class HttpBuiltins : public FileBuiltins {
protected:
    void SetUp() override {
        FileBuiltins::SetUp();
        m_port = StartServer({});
    }
    // Requests are aborted before the buffers they may be filling are freed and before the base
    // puts its tables away. waitpid collects each stopped server so that no ended process stays
    // behind.
    void TearDown() override {
        Http_AbortAll();
        for (pid_t pid : m_servers) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        Buffer_FreeAll();
        FileBuiltins::TearDown();
    }

    // Starts a server (TLS with the certificate and key when given) and returns its port.
    std::string StartServer(std::vector<std::string> tls) {
        // Numbered by the servers started so far, port0 and then port1, so a second server is not
        // taken for ready because of the first one's file.
        std::string portFile = Root() + "port" + std::to_string(m_servers.size());
        std::vector<std::string> words = {"python3", kServer, portFile, "60"};
        words.insert(words.end(), tls.begin(), tls.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ), 0);
        m_servers.push_back(pid);
        // Waits up to 200 x 25 ms = 5 s for the file, whose appearance shows that the server knows
        // its port.
        for (int i = 0; i < 200 && !Exists(portFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return Read(portFile);
    }
    std::string Url(const std::string& path) { return "http://127.0.0.1:" + m_port + path; }

    // Reaps workers until the request has finished, then runs its completion (at most 20 s).
    Event Wait(double id) {
        Event event;
        for (int i = 0; i < 2000; ++i) {
            Http_ReapThreads();
            for (HTTP_REQ_CONTEXT* request = Http_PendingHead; request; request = request->next) {
                if (request->id != int32_t(id) || request->state.load() != HTTP_STATE_FINISHED) continue;
                // Unlinked first, so the list holds no pointer to the request once it is deleted
                // below.
                Http_Unlink(request);
                int32_t map = -1;
                EXPECT_EQ(request->completion(request, request->argument, &map), 62);
                Collect(map, event, true);
                if (request->finaliser) request->finaliser(request);
                delete request;
                DS_Destroy(DsMaps, map);
                // Leaves both loops at once; going on would read next from the deleted request.
                return event;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "request " << id << " did not finish";
        return event;
    }
    // Goes one level deep: the top map is sorted by value kind into texts and reals, and the map
    // behind response_headers, visited with top false, goes into headers, where each value is
    // taken as text.
    static void Collect(int32_t handle, Event& event, bool top) {
        CDS_Map* map = DsMaps.Get(handle);
        if (!map) return;
        for (auto it = map->Begin(); !it.AtEnd(); it.Next()) {
            const MapEntry* entry = it.Value();
            std::string key = entry->key.str;
            if (!top)
                event.headers[key] = entry->value.str;
            else if (entry->value.Kind() == VALUE_STRING)
                event.texts[key] = entry->value.str;
            else
                event.reals[key] = entry->value.real;
        }
        // count is asked first because the index operator would add a missing key with 0, and 0
        // could be the handle of another map.
        if (top && event.reals.count("response_headers")) Collect(int32_t(event.reals["response_headers"]), event, false);
    }
    double Id(const char* name, std::initializer_list<ScriptValue> args) { return Real(name, args); }

    std::string m_port;
    std::vector<pid_t> m_servers;
};

TEST_F(HttpBuiltins, TextsArriveWithStatusAndHeaders) {
    double first = Http_RequestCounter;
    double id = Id("http_get", {Str(Url("/text").c_str())});
    EXPECT_EQ(id, first);
    Event event = Wait(id);
    EXPECT_EQ(event.reals["id"], id);
    EXPECT_EQ(event.texts["url"], Url("/text"));
    EXPECT_EQ(event.texts["result"], "hello");
    EXPECT_EQ(event.reals["http_status"], 200);
    EXPECT_EQ(event.reals["status"], 0);
    EXPECT_EQ(event.headers["Content-Type"], "text/html");
    EXPECT_EQ(event.headers["Set-Cookie"], "a=b");
    EXPECT_EQ(event.headers.count("HTTP/1.1 200 OK"), 0u);
    EXPECT_EQ(event.texts.count("contentLength"), 0u);

    event = Wait(Id("http_get", {Str(Url("/missing").c_str())}));
    EXPECT_EQ(event.reals["http_status"], 404);
    EXPECT_EQ(event.texts["result"], "nope");
    event = Wait(Id("http_get", {Str(Url("/empty").c_str())}));
    EXPECT_EQ(event.reals["http_status"], 200);
    EXPECT_EQ(event.texts["result"], "");
    EXPECT_EQ(event.reals["status"], 0);
}

TEST_F(HttpBuiltins, OtherSchemesAndKindsStartNothing) {
    double next = Http_RequestCounter;
    EXPECT_EQ(Id("http_get", {Str("ftp://127.0.0.1/x")}), -1);
    EXPECT_EQ(Id("http_get", {Str("HTTP://127.0.0.1/x")}), -1);
    EXPECT_EQ(Id("http_get", {Num(1)}), -1);
    EXPECT_EQ(Id("http_request", {Str(Url("/echo").c_str()), Str("PUT"), Num(-1), Num(999)}), -1);
    ScriptValue undefined{};
    undefined.kind = VALUE_UNDEFINED;
    EXPECT_EQ(Id("http_request", {Str(Url("/echo").c_str()), Str("PUT"), Num(-1), undefined}), -1);
    EXPECT_EQ(Http_RequestCounter, next);
    EXPECT_EQ(Http_PendingHead, nullptr);
}

TEST_F(HttpBuiltins, PostsAndGeneralRequestsSendTheirBodiesAndHeaders) {
    Event event = Wait(Id("http_post_string", {Str(Url("/echo").c_str()), Str("a=1&b=2")}));
    // The server echoes method, path, X-Test, Content-Type and body, with a dash for a missing
    // header; the form type here is set by http_post_string itself.
    EXPECT_EQ(event.texts["result"], "POST|/echo|-|application/x-www-form-urlencoded|a=1&b=2");

    double headers = DsMap_BuildFromArgs(0, nullptr);
    DsMap_AddTextText(int32_t(headers), "X-Test", "yes");
    DsMap_AddTextText(int32_t(headers), "Content-Type", "text/plain");
    DsMap_AddTextReal(int32_t(headers), "X-Number", 3);  // not a text: left out
    event = Wait(Id("http_request", {Str(Url("/echo?q=1").c_str()), Str("PUT"), Num(headers), Str("body")}));
    EXPECT_EQ(event.texts["result"], "PUT|/echo?q=1|yes|text/plain|body");

    // A body longer than the transfer buffer is sent whole.
    std::string big(300000, 'z');
    event = Wait(Id("http_request", {Str(Url("/echo").c_str()), Str("POST"), Num(-1), Str(big.c_str())}));
    EXPECT_EQ(event.texts["result"].size(), std::string("POST|/echo|-|-|").size() + big.size());
    DS_Destroy(DsMaps, int32_t(headers));
}

TEST_F(HttpBuiltins, DownloadsFillFilesAndBuffers) {
    // A file download gets exactly the bytes (no trailing zero).
    Event event = Wait(Id("http_get_file", {Str(Url("/bytes").c_str()), Str("dl/b.bin")}));
    EXPECT_EQ(event.texts["result"], Save() + "dl/b.bin");
    EXPECT_EQ(event.reals["status"], 0);
    // The length 4 is needed because the text has a zero byte in it and would otherwise end after
    // the a.
    EXPECT_EQ(Read(Save() + "dl/b.bin"), std::string("a\0b\xff", 4));

    // 200,000 bytes without Content-Length into a buffer at position 0.
    int32_t handle = Buffer_Create(1, BUFFER_GROW, 1);
    // The buffer starts with one byte and at position 0: a numeric body then names the place to
    // store the answer, and the buffer grows as needed.
    event = Wait(Id("http_request", {Str(Url("/big").c_str()), Str("GET"), Num(-1), Num(handle)}));
    EXPECT_EQ(event.reals["status"], 0);
    EXPECT_EQ(event.reals["contentLength"], 200000);
    EXPECT_EQ(event.reals["sizeDownloaded"], 200000);
    EXPECT_EQ(event.reals["result"], 200000);
    IBuffer* buffer = Buffer_Get(handle);
    ASSERT_GE(buffer->Size(), 200000);
    bool same = true;
    // The pattern repeats after 251 bytes, not a power of two, so blocks of such sizes stored at a
    // wrong place would not match.
    for (int i = 0; i < 200000; ++i) same = same && buffer->Data()[i] == uint8_t(i % 251);
    EXPECT_TRUE(same);
    EXPECT_EQ(buffer->Position(), 200000);

    // A buffer past position 0 is sent as text up to its first zero byte.
    int32_t body = Buffer_Create(16, BUFFER_FIXED, 1);
    std::memcpy(Buffer_Get(body)->Data(), "k=v\0junk", 8);
    // The position 3 is what makes the buffer a body to send; at 0 it would receive the answer
    // instead.
    Buffer_Get(body)->Seek(0, 3);
    event = Wait(Id("http_request", {Str(Url("/echo").c_str()), Str("POST"), Num(-1), Num(body)}));
    EXPECT_EQ(event.texts["result"].substr(event.texts["result"].rfind('|')), "|k=v");
}

// New requests go to the front of the list, so the head is the ninth, which waits for a free
// place. Wait reaps finished workers and thus lets it start.
TEST_F(HttpBuiltins, NineRequestsRunEightAtATime) {
    std::vector<double> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(Id("http_get", {Str(Url("/slow?" + std::to_string(i)).c_str())}));
    EXPECT_EQ(Http_RunningCount(), 8);
    EXPECT_EQ(Http_PendingHead->id, int32_t(ids[8]));
    EXPECT_EQ(Http_PendingHead->state.load(), uint32_t(HTTP_STATE_WAITING_GET));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Wait(ids[i]).texts["result"], "/slow?" + std::to_string(i));
}

TEST_F(HttpBuiltins, ASelfSignedCertificateIsRefused) {
    std::string cert = Root() + "cert.pem", key = Root() + "key.pem";
    std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + key +
                       "' -out '" + cert + "' 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::string port = StartServer({cert, key});
    // Both methods are tried so that neither skips the certificate check; a refusal gives status
    // -1 and an empty result.
    for (const char* method : {"GET", "POST"}) {
        Event event = Wait(Id("http_request", {Str(("https://127.0.0.1:" + port + "/text").c_str()), Str(method),
                                               Num(-1), Str("")}));
        EXPECT_EQ(event.reals["status"], -1) << method;
        EXPECT_EQ(event.texts["result"], "") << method;
    }
}

}  // namespace
