// The asynchronous pass over request records made by the test.
#include <memory>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/IO/Http_Request.h"
#include "Files/Run/Run_Events.h"
#include "Files/Support/DS_Handles.h"
#include "Files/Support/DS_List.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Value.h"
#include "Files/Support/Support_CRC32.h"
#include "Files/Variable/Variable_Global.h"
#include "unit/Object/WorldFixture.h"

namespace {

// What the event code saw of async_load.
struct Seen {
    int32_t asyncLoad;
    std::string text;  // the map's keys and values in walk order
};
std::vector<Seen> g_seen;
std::vector<int32_t> g_finalised;

// Numbers are cut to whole ones, which is enough for the ids, handles and sizes used here. A null
// string gives empty text.
std::string Plain(const ScriptValue& value) {
    if (value.Kind() == VALUE_STRING) return value.str ? value.str : "";
    return std::to_string(int64_t(value.real));
}

// Joins the pairs in the order the map walks its buckets. That order comes from the key hashes,
// not from insertion, so the expected texts below follow the bucket numbers.
std::string Describe(const CDS_Map& map) {
    std::string text;
    for (auto it = map.Begin(); !it.AtEnd(); it.Next())
        text += (text.empty() ? "" : " ") + Plain(it.Value()->key) + "=" + Plain(it.Value()->value);
    return text;
}

// The listener's event code calls this once per instance. It turns the map into text at once,
// because the map is destroyed when the event is over and its handle is then useless. "<no map>"
// keeps a missing map apart from an empty one.
void Note(ScriptValue&, CInstance*, CInstance*, int32_t, ScriptValue*) {
    CDS_Map* map = DsMaps.Get(Async_Load);
    g_seen.push_back({Async_Load, map ? Describe(*map) : "<no map>"});
}

// A result map that owns a list, for event 62.
int32_t Complete(HTTP_REQ_CONTEXT* request, void* argument, int32_t* map) {
    const DsMapArg pairs[] = {{"id", double(request->id), nullptr}, {"result", 0, static_cast<const char*>(argument)}};
    *map = DsMap_BuildFromArgs(2, pairs);
    int32_t list = DsLists.Add(new CDS_List());
    // The key is a zeroed value, which prints as 0. The flag marks the number as a list handle
    // that the map owns, so destroying the map must free the list too. With the first handle being
    // 0, the pair reads "0=0".
    ScriptValue marked{};
    ScriptValue_SetReal(marked, list);
    marked.kind |= VALUE_FLAG_LIST;
    DsMaps.Get(*map)->Add(ScriptValue{}, marked);
    // The sub-event to raise, matching the listener's Event(7, 62).
    return 62;
}

// A completion that names no event.
int32_t CompleteQuietly(HTTP_REQ_CONTEXT*, void*, int32_t* map) {
    *map = DsMap_BuildFromArgs(0, nullptr);
    // Returning 0 raises no event, but the map has been made all the same and the pass has to
    // destroy it.
    return 0;
}

void Finalise(HTTP_REQ_CONTEXT* request) { g_finalised.push_back(request->id); }

// Each test gets a world with one listener object and two instances of it, so one raised event
// leaves two entries in g_seen. Requests are put on the pending list by their constructor, and
// HandleAsync is called by hand for each step.
class AsyncPassTest : public WorldTest {
protected:
    void SetUp() override {
        CRC32_Init();
        int32_t index;
        // The function table outlives a single test, so the name is registered just once. This
        // comes before the world is loaded, whose event code calls it.
        if (!Function_Find("test_async", &index)) Function_Register("test_async", Note, 0);
        Variable_InitGlobals();
        g_seen.clear();
        g_finalised.clear();
        ASSERT_TRUE(Load(MakeWorld({Object("listener", -1, {Event(7, 62, "test_async()")})})));
        ASSERT_TRUE(Object_Prepare());
        ObjectLists_Build();
        m_room = std::make_unique<CRoom>();
        Room_SetCurrent(m_room.get());
        m_room->AddInstance(0, 0, 0);
        m_room->AddInstance(0, 0, 0);
    }
    void TearDown() override {
        // Requests that a test left pending are unlinked before they are deleted. Otherwise the
        // head would still point at freed memory on the next turn.
        while (HTTP_REQ_CONTEXT* request = Http_PendingHead) {
            Http_Unlink(request);
            delete request;
        }
        // The current-room pointer is cleared before the room it points to is destroyed.
        Room_SetCurrent(nullptr);
        m_room.reset();
        DS_FreeAll();
        WorldTest::TearDown();
    }
    std::unique_ptr<CRoom> m_room;
};

TEST_F(AsyncPassTest, AFinishedRequestRaisesItsEventAndTakesItsMapAlong) {
    // The counter carries on from earlier tests, so the expected ids are worked out from its
    // present value.
    int32_t first = Http_RequestCounter;
    auto* waiting = new HTTP_REQ_CONTEXT(nullptr, 0, Complete, Finalise, const_cast<char*>("later"));
    auto* done = new HTTP_REQ_CONTEXT(nullptr, 4, Complete, Finalise, const_cast<char*>("ok"));
    EXPECT_EQ(waiting->id, first);
    EXPECT_EQ(done->id, first + 1);
    EXPECT_EQ(Http_PendingHead, done);  // newest first
    EXPECT_EQ(done->buffer[3], 0xFF);
    done->state = HTTP_STATE_FINISHED;

    HandleAsync();
    ASSERT_EQ(g_seen.size(), 2u);  // both instances, one map
    for (const Seen& seen : g_seen) {
        // Both instances must see the same handle: the map is built once per request, not once per
        // instance.
        EXPECT_EQ(seen.asyncLoad, g_seen[0].asyncLoad);
        // Walk order from Python's zlib.crc32, complemented, masked: 0 (150), id (2223), result (3820).
        EXPECT_EQ(seen.text, "0=0 id=" + std::to_string(first + 1) + " result=ok");
    }
    EXPECT_EQ(Async_Load, -1);
    EXPECT_EQ(DsMaps.Get(g_seen[0].asyncLoad), nullptr);  // destroyed ...
    EXPECT_EQ(DsLists.Get(0), nullptr);                     // ... with the list it owned
    EXPECT_EQ(g_finalised, std::vector<int32_t>{first + 1});
    EXPECT_EQ(Http_PendingHead, waiting);

    g_seen.clear();
    HandleAsync();  // a record that is not finished raises nothing
    EXPECT_TRUE(g_seen.empty());
    // The record is finished but inactive, so it stays in the list untouched. Setting active again
    // is enough for the next pass to complete it.
    waiting->active = 0;
    waiting->state = HTTP_STATE_FINISHED;
    HandleAsync();  // an inactive record is not looked at
    EXPECT_TRUE(g_seen.empty());
    waiting->active = 1;
    HandleAsync();
    EXPECT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(Http_PendingHead, nullptr);
}

TEST_F(AsyncPassTest, ATransferReportsItsProgressOncePerStep) {
    auto* download = new HTTP_REQ_CONTEXT("http://example.com/file", 0, Complete, Finalise, const_cast<char*>("file"));
    // A request still receiving raises the event with a progress map instead of calling Complete,
    // and it stays pending for later steps.
    download->state = HTTP_STATE_RECEIVING;
    download->contentLength = 100;
    download->received = 40;
    // Buckets: sizeDownloaded 997, id 2223, url 2641, status 2787, contentLength 3125.
    std::string progress = "sizeDownloaded=40 id=" + std::to_string(download->id) +
                           " url=http://example.com/file status=1 contentLength=100";
    HandleAsync();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].text, progress);
    EXPECT_EQ(DsMaps.Get(g_seen[0].asyncLoad), nullptr);
    EXPECT_EQ(Async_Load, -1);

    // A newer record finishing in the same step restarts the walk; the transfer is not reported twice.
    g_seen.clear();
    download->received = 70;
    auto* quiet = new HTTP_REQ_CONTEXT(nullptr, 0, CompleteQuietly, Finalise, nullptr);
    // Being newer, this record stands at the head, before the transfer. It is finalised without an
    // event, so both entries in g_seen come from the transfer.
    quiet->state = HTTP_STATE_FINISHED;
    HandleAsync();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_NE(g_seen[0].text.find("sizeDownloaded=70"), std::string::npos);
    EXPECT_EQ(g_finalised.size(), 1u);
    // The count covers slots, not live maps: it is 1 although slot 0 is empty. Two maps were made
    // in this step, so the slot was freed and used again.
    EXPECT_EQ(DsMaps.count, 1);  // the quiet completion's map was destroyed as well
    EXPECT_EQ(DsMaps.Get(0), nullptr);

    g_seen.clear();
    download->state = HTTP_STATE_FINISHED;
    HandleAsync();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_NE(g_seen[0].text.find("result=file"), std::string::npos);
}

TEST_F(AsyncPassTest, ProcessRoutinesRunBeforeTheStateIsRead) {
    auto* group = new HTTP_REQ_CONTEXT(nullptr, 0, Complete, nullptr, const_cast<char*>("saved"));
    // The routine finishes its own request during the pass, so one HandleAsync call must be enough
    // to raise the event. The request has no finaliser, which the pass has to accept.
    group->process = [](HTTP_REQ_CONTEXT* request) { request->state = HTTP_STATE_FINISHED; };
    HandleAsync();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_NE(g_seen[0].text.find("result=saved"), std::string::npos);
    EXPECT_EQ(Http_PendingHead, nullptr);
}

}  // namespace
