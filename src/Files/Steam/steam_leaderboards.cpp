// Leaderboards: a table of the boards found so far, a queue of uploads and downloads waiting for
// their board, and the downloads' results as asynchronous event 69.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Files/Base/VCL.h"
#include "Files/IO/Http_Request.h"
#include "Files/Steam/steam_holders.h"
#include "Files/Steam/steam_init.h"
#include "Files/Steam/steam_userstats.h"
#include "Files/Support/DS_Map.h"
#include "Host/Steam/Holders.h"
#include "Platform/MemoryManager.h"

using namespace HostSteam;

namespace {

// Turns leaderboard calls by name into Steam requests, holding them back until the named board has
// a handle. A slot in g_slots records each board looked up, and requests for a board not found yet
// wait in g_queue. When a find succeeds, its handler stores the handle and sends the waiting
// requests; when the board does not exist, the waiting requests fail and the slot goes. Downloads
// fill the buffer of an HTTP request context, which Steam_LeaderboardDownloadComplete later turns
// into the event map. Handlers are created with new and delete themselves after their final
// result.
constexpr size_t kNameSize = 128;
constexpr int32_t kMaxEntries = 100;
constexpr int32_t kSteamEvent = 69;
constexpr int32_t kKeepBest = 1;

// The download's result buffer: board handle, name, entry count, then the entries.
constexpr size_t kNameOffset = 8;
// The board handle has the first 8 bytes and the name the next 128, so the count lies at 136 and
// the entries start at 140. Steam_LeaderboardDownloadComplete reads with the same offsets, so
// writer and reader must change together.
constexpr size_t kCountOffset = kNameOffset + kNameSize;
constexpr size_t kEntriesOffset = kCountOffset + 4;
constexpr int32_t kResultSize = int32_t(kEntriesOffset + kMaxEntries * sizeof(LeaderboardEntry));

// A slot is added when a find is sent, before the board is known. Until found is true, handle is 0
// and must not be used for a request.
struct LeaderboardSlot {
    LeaderboardHandle handle = 0;
    std::string name;
    bool found = false;
    bool createRequested = false;
};

// For an upload context stays null, and the code that fails or drops requests relies on this to
// tell whether there is a download to finish.
struct LeaderboardRequest {
    std::string name;
    bool isUpload = false;
    int32_t type = 0;  // downloads: 0 global, 1 around the user, 2 friends
    int32_t score = 0;
    int32_t first = 0, last = 0;
    HTTP_REQ_CONTEXT* context = nullptr;  // downloads
};

// Lasts for the whole process; Steam's shutdown keeps it.
std::vector<LeaderboardSlot> g_slots;
// Newest first.
std::vector<LeaderboardRequest> g_queue;


// The pointer leads into g_slots, so adding or erasing a slot makes it invalid.
LeaderboardSlot* FindSlot(const char* name) {
    for (LeaderboardSlot& slot : g_slots)
        if (slot.name == name) return &slot;
    return nullptr;
}

// Turns a null name into an empty text, so that the result can go straight to a %s format.
const char* BoardName(UserStats* stats, LeaderboardHandle board) {
    const char* name = stats->GetLeaderboardName(board);
    return name ? name : "";
}

// Handlers keep a request's id and look the context up here when they need it. A request no longer
// in the pending list gives null instead of a stale pointer.
HTTP_REQ_CONTEXT* FindContext(int32_t id) {
    for (HTTP_REQ_CONTEXT* request = Http_PendingHead; request; request = request->next)
        if (request->id == id) return request;
    return nullptr;
}

// The status is written before the state, so whoever sees the finished state also sees the status
// that belongs to it.
void FinishContext(HTTP_REQ_CONTEXT* context, int32_t status) {
    context->httpStatus = status;
    context->state.store(HTTP_STATE_FINISHED);
}

void SendQueuedRequests();
void FailQueuedRequests(const char* name);

// Looks up one board and settles its slot. It lives until a final answer; an IO failure sends the
// same find again from the same object, which is why it keeps the name and the create settings.
class CLeaderboardFindHandler final : public PendingHolder {
public:
    // Steam_Api() is dereferenced here, so a handler may be created only while Steam is available.
    // The public functions ensure this by checking Steam_LoggedOn first.
    CLeaderboardFindHandler(const char* name, bool create, int32_t sort, int32_t display)
        : m_name(name), m_result(*Steam_Api()), m_create(create), m_sort(sort), m_display(display) {
        Send();
    }

    void OnFindResult(LeaderboardFindResult* record, bool ioFailure) {
        const char* name = m_name.c_str();
        // The slot is looked up again by name because the table may have changed since the find
        // was sent.
        LeaderboardSlot* slot = FindSlot(name);
        if (!slot) {
            DebugConsole->Output("ERROR: failed to find entry for leaderboard: %s\n", name);
        } else if (ioFailure) {
            DebugConsole->Output("IO Error finding leaderboard \"%s\" - retrying\n", name);
            Send();
            // The object must survive here, as the repeated call reports to it.
            return;
        } else if (!record->found) {
            DebugConsole->Output("Failed to find leaderboard \"%s\"\n", name);
            // The waiting requests are failed before the slot is erased. With the slot gone, the
            // next use of this name sends a new find.
            FailQueuedRequests(name);
            // The pointer's distance from the start of the table is the slot's index: the third
            // slot gives 2, and begin() + 2 is erased.
            g_slots.erase(g_slots.begin() + (slot - g_slots.data()));
        } else {
            DebugConsole->Output("found leaderboard: %s\n", name);
            slot->found = true;
            slot->handle = record->board;
            // SendQueuedRequests reads found and handle from the slot, so both must be set before
            // this call.
            SendQueuedRequests();
        }
        delete this;
    }

private:
    void Send() {
        // Without the statistics interface the call handle is 0. Sort and display matter only when
        // the board may be created.
        UserStats* stats = Steam_Stats();
        CallHandle call = !stats ? 0
                          : m_create ? stats->FindOrCreateLeaderboard(m_name.c_str(), m_sort, m_display)
                                     : stats->FindLeaderboard(m_name.c_str());
        m_result.Set(call, this, &CLeaderboardFindHandler::OnFindResult);
    }

    std::string m_name;
    CCallResult<CLeaderboardFindHandler, LeaderboardFindResult> m_result;
    bool m_create;
    int32_t m_sort, m_display;
};

// Sends one score and deletes itself once the upload has succeeded; any other result sends the
// score again and keeps the object alive.
class CLeaderboardUploadHandler final : public PendingHolder {
public:
    CLeaderboardUploadHandler(LeaderboardHandle board, int32_t score) : m_result(*Steam_Api()) { Send(board, score); }

    void OnUploadResult(LeaderboardScoreUploaded* record, bool ioFailure) {
        UserStats* stats = Steam_Stats();
        const char* name = stats ? BoardName(stats, record->board) : "";
        if (ioFailure || !record->success) {
            if (ioFailure)
                DebugConsole->Output("IO Error uploading score %d to \"%s\"\n", record->score, name);
            else
                DebugConsole->Output("Failed to upload score %d to \"%s\"\n", record->score, name);
            DebugConsole->Output("Retrying upload...\n");
            Send(record->board, record->score);
            return;
        }
        DebugConsole->Output("uploaded score %d to lb %s\n", record->score, name);
        delete this;
    }

private:
    void Send(LeaderboardHandle board, int32_t score) {
        UserStats* stats = Steam_Stats();
        // The null pointer and 0 mean that no detail values go with the score.
        CallHandle call = stats ? stats->UploadLeaderboardScore(board, kKeepBest, score, nullptr, 0) : 0;
        m_result.Set(call, this, &CLeaderboardUploadHandler::OnUploadResult);
    }

    CCallResult<CLeaderboardUploadHandler, LeaderboardScoreUploaded> m_result;
};

// Fetches one range of entries into the buffer of the request context named by m_requestId.
// Whether it ends by an answer or by deletion, a context still pending is finished, so the script
// gets its event.
class CLeaderboardDownloadHandler final : public PendingHolder {
public:
    CLeaderboardDownloadHandler(int32_t requestId, LeaderboardHandle board, int32_t type, int32_t first, int32_t last)
        : m_requestId(requestId), m_result(*Steam_Api()) {
        UserStats* stats = Steam_Stats();
        CallHandle call = stats ? stats->DownloadLeaderboardEntries(board, type, first, last) : 0;
        m_result.Set(call, this, &CLeaderboardDownloadHandler::OnDownloadResult);
    }
    // A download that never answered (Steam shut down) fails, so its event still comes.
    ~CLeaderboardDownloadHandler() override {
        // The delete at the end of OnDownloadResult also runs this destructor. Without the flag, a
        // download finished with status 1 would be set to -1 here.
        if (!m_answered)
            if (HTTP_REQ_CONTEXT* context = FindContext(m_requestId)) FinishContext(context, -1);
    }

    void OnDownloadResult(LeaderboardScoresDownloaded* record, bool ioFailure) {
        m_answered = true;
        HTTP_REQ_CONTEXT* context = FindContext(m_requestId);
        UserStats* stats = Steam_Stats();
        if (!context) {
            DebugConsole->Output("ERROR: failed to identify context for leaderboard download result\n");
        } else if (ioFailure || !stats) {
            FinishContext(context, -1);
            DebugConsole->Output("Download leaderboard scores: IO Failure\n");
        } else {
            FinishContext(context, 1);
            // The buffer has room for kMaxEntries entries, so the count is held to 0 to 100: 150
            // becomes 100 and -2 becomes 0.
            int32_t count = record->count < 0 ? 0 : record->count > kMaxEntries ? kMaxEntries : record->count;
            uint8_t* buffer = context->buffer;
            std::memcpy(buffer, &record->board, sizeof record->board);
            char* name = reinterpret_cast<char*>(buffer + kNameOffset);
            // Writes at most 127 characters and a terminator, so a long name cannot run into the
            // count behind it.
            std::snprintf(name, kNameSize, "%s", BoardName(stats, record->board));
            std::memcpy(buffer + kCountOffset, &count, sizeof count);
            DebugConsole->Output("got scores for lb:%s %d entries\n", name, count);
            for (int32_t i = 0; i < count; ++i) {
                // Zeroed first, so an entry that Steam does not fill in is stored as zeros and not
                // as leftover memory.
                LeaderboardEntry entry{};
                stats->GetDownloadedLeaderboardEntry(record->entries, i, &entry, nullptr, 0);
                // Entries are packed one after another from offset 140, and copying bytes avoids
                // any need for that address to be aligned.
                std::memcpy(buffer + kEntriesOffset + size_t(i) * sizeof entry, &entry, sizeof entry);
            }
        }
        delete this;
    }

private:
    int32_t m_requestId;
    CCallResult<CLeaderboardDownloadHandler, LeaderboardScoresDownloaded> m_result;
    bool m_answered = false;
};

// A found board's handle, or 0 with a find under way (one is sent for a board not yet known).
LeaderboardHandle FindLeaderboard(const char* name, bool* found) {
    LeaderboardSlot* slot = FindSlot(name);
    *found = slot && slot->found;
    if (slot) return slot->handle;
    // The slot goes in before the find is sent, so OnFindResult has a slot to fill and a second
    // request for the same name only waits.
    g_slots.push_back({0, name, false, false});
    new CLeaderboardFindHandler(name, false, 0, 0);
    return 0;
}

void FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) {
    LeaderboardSlot* slot = FindSlot(name);
    // A plain find under way does not stop a create request, because that find would not make a
    // missing board. Only a found board or an earlier create request does.
    if (slot && (slot->found || slot->createRequested)) return;
    if (slot)
        slot->createRequested = true;
    else
        g_slots.push_back({0, name, false, true});
    new CLeaderboardFindHandler(name, true, sort, display);
}

// Needs the handle of a found board. Only a download's context is used, since an upload has none.
void SendRequest(const LeaderboardRequest& request, LeaderboardHandle board) {
    UserStats* stats = Steam_Stats();
    const char* name = stats ? BoardName(stats, board) : "";
    if (request.isUpload) {
        DebugConsole->Output("Sending queued LB post: %s, %d \n", name, request.score);
        new CLeaderboardUploadHandler(board, request.score);
    } else {
        DebugConsole->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", name, request.context->id,
                             request.type, request.first, request.last);
        new CLeaderboardDownloadHandler(request.context->id, board, request.type, request.first, request.last);
    }
}

// Goes through the whole queue, not just the requests of the board found last. New requests are
// inserted at the front, so of several for one board the latest is sent first.
void SendQueuedRequests() {
    for (auto it = g_queue.begin(); it != g_queue.end();) {
        LeaderboardSlot* slot = FindSlot(it->name.c_str());
        if (slot && slot->found) {
            SendRequest(*it, slot->handle);
            // erase returns the element after the removed one, so the loop must not step forward
            // as well.
            it = g_queue.erase(it);
        } else {
            ++it;
        }
    }
}

// Drops the requests waiting for this board. Downloads finish with -1, which the completion
// reports as a failure; uploads vanish without a report to the script.
void FailQueuedRequests(const char* name) {
    for (auto it = g_queue.begin(); it != g_queue.end();) {
        if (it->name != name) {
            ++it;
            continue;
        }
        if (it->context) FinishContext(it->context, -1);
        it = g_queue.erase(it);
    }
}

// Names that do not fit a slot with their terminator are refused.
bool NameFits(const char* name) {
    // Strictly less, to leave room for the terminator: 127 bytes fit and 128 are refused.
    if (std::strlen(name) < kNameSize) return true;
    DebugConsole->Output("Leaderboard name is too long (at most %d bytes): %s\n", int(kNameSize - 1), name);
    return false;
}

double Download(const char* name, int32_t type, int32_t first, int32_t last) {
    if (!Steam_LoggedOn()) {
        DebugConsole->Output("Download scores failed: must be logged on\n");
        return -1;
    }
    if (!NameFits(name)) return -1;
    // Created only after the checks, so a refused call leaves no pending request behind. The
    // buffer is sized for the largest result at once.
    auto* context = new HTTP_REQ_CONTEXT(nullptr, kResultSize, Steam_LeaderboardDownloadComplete, nullptr, nullptr);
    bool found = false;
    LeaderboardHandle board = FindLeaderboard(name, &found);
    if (found) {
        new CLeaderboardDownloadHandler(context->id, board, type, first, last);
    } else {
        LeaderboardRequest request;
        request.name = name;
        request.type = type;
        request.first = first;
        request.last = last;
        request.context = context;
        // The request keeps the context until the board is found, the find fails or the queue is
        // freed.
        g_queue.insert(g_queue.begin(), request);
    }
    // The event map carries the same number under "id", which lets the script match the event to
    // this call.
    return context->id;
}

}  // namespace

// The answer 1 means that the call was accepted. It is also given when the board is already known
// and nothing is sent.
double Steam_CreateLeaderboard(const char* name, int32_t sort, int32_t display) {
    if (!Steam_LoggedOn()) {
        DebugConsole->Output("Create leaderboard failed: must be logged on\n");
        return 0;
    }
    if (!NameFits(name)) return 0;
    FindOrCreateLeaderboard(name, sort, display);
    return 1;
}

// The answer 1 means sent or queued, not stored; the outcome goes to the debug console only.
double Steam_UploadScore(const char* name, int32_t score) {
    if (!Steam_LoggedOn()) {
        DebugConsole->Output("Upload score failed: must be logged on\n");
        return 0;
    }
    if (!NameFits(name)) return 0;
    bool found = false;
    LeaderboardHandle board = FindLeaderboard(name, &found);
    if (found) {
        new CLeaderboardUploadHandler(board, score);
    } else {
        LeaderboardRequest request;
        request.name = name;
        request.isUpload = true;
        request.score = score;
        g_queue.insert(g_queue.begin(), request);
    }
    return 1;
}

double Steam_DownloadScoresAroundUser(const char* name, int32_t first, int32_t last) {
    return Download(name, 1, first, last);
}
double Steam_DownloadScores(const char* name, int32_t first, int32_t last) { return Download(name, 0, first, last); }
double Steam_DownloadFriendsScores(const char* name) { return Download(name, 2, 0, 0); }

// Each download's context is finished before the queue is emptied, because the queue's entries
// hold the pointers used here.
void Steam_FreeLeaderboardRequests() {
    for (LeaderboardRequest& request : g_queue)
        if (request.context) FinishContext(request.context, -1);
    g_queue.clear();
    // Their finds are dropped with Steam: a board not found yet is looked up again next time.
    for (auto it = g_slots.begin(); it != g_slots.end();) it = it->found ? std::next(it) : g_slots.erase(it);
}

void Steam_ForgetLeaderboards() { g_slots.clear(); }

void Steam_EscapeJsonText(std::string& target, const char* text) {
    // Read as unsigned bytes, so that bytes from 0x80 up, as in UTF-8 text, are copied unchanged
    // and do not count as negative and so below 0x20.
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == '"' || *p == '\\') {
            target += '\\';
            target += char(*p);
        } else if (*p < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", *p);
            target += escape;
        } else {
            target += char(*p);
        }
    }
}

// A negative status marks failure. The map then gets status -1, a count of 0 and null for both
// texts, while success is reported as 0 although the context's own status is 1.
int32_t Steam_LeaderboardDownloadComplete(HTTP_REQ_CONTEXT* request, void*, int32_t* map) {
    bool failed = request->httpStatus < 0;
    std::string name;
    int32_t count = 0;
    std::string entries;
    if (!failed && request->buffer) {
        const uint8_t* buffer = request->buffer;
        const auto* stored = reinterpret_cast<const char*>(buffer + kNameOffset);
        name.assign(stored, strnlen(stored, kNameSize - 1));
        std::memcpy(&count, buffer + kCountOffset, sizeof count);
        // A count outside the range is taken as 0, so the loop cannot read past the entries in the
        // buffer.
        if (count < 0 || count > kMaxEntries) count = 0;
        const EntryPoints* api = Steam_Api();
        // Steam may be off by the time the event is built; the entries are then still listed, with
        // empty names.
        Friends* friends = api ? api->SteamFriends() : nullptr;
        entries = "{\n\"entries\": [\n";
        for (int32_t i = 0; i < count; ++i) {
            LeaderboardEntry entry;
            std::memcpy(&entry, buffer + kEntriesOffset + size_t(i) * sizeof entry, sizeof entry);
            entries += "{ \"name\":\"";
            const char* persona = friends ? friends->GetFriendPersonaName(entry.user) : nullptr;
            // A player name is free text, and a quote in it would otherwise end the JSON string
            // early.
            Steam_EscapeJsonText(entries, persona ? persona : "");
            // The fixed text is 24 characters and each number has at most 11, so 46 and a
            // terminator fit.
            char numbers[64];
            std::snprintf(numbers, sizeof numbers, "\" , \"score\":%d , \"rank\":%d }", entry.score, entry.globalRank);
            entries += numbers;
            // JSON allows no comma after the last element, so the last entry gets only a line
            // break.
            entries += i + 1 < count ? ",\n" : "\n";
        }
        entries += "]}";
    }
    // The pairs point into name and entries, so both strings must live until the map has been
    // built.
    const DsMapArg pairs[] = {
        {"id", double(request->id), nullptr},
        {"status", failed ? -1.0 : 0.0, nullptr},
        {"lb_name", 0.0, failed ? nullptr : name.c_str()},
        {"num_entries", double(count), nullptr},
        {"entries", 0.0, failed ? nullptr : entries.c_str()},
    };
    *map = DsMap_BuildFromArgs(int32_t(std::size(pairs)), pairs);
    return kSteamEvent;
}
