/*
 * Runs dialogs without stopping the game, one open at a time. A request becomes a record that
 * waits in g_queue, and the host's answer comes back through Answered into Dialog_PostResult or
 * Dialog_PostLogin, which store it in the record and mark it finished. The asynchronous pass then
 * calls the record's completion, which builds the event's map, takes the record off the queue and
 * opens the next dialog. The record is also on the pending request list, which is where an answer
 * finds it by id.
 */
#include "Files/Debug/Dialog_Async.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Debug/Dialog.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/Http_Request.h"
#include "Files/Support/DS_Map.h"
#include "Host/Dialogs/HostDialogs.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kDialogEvent = 63;

enum DialogKind : uint8_t { kInputQuery = 0, kQuestion = 1, kMessage = 2, kLogin = 3 };

// A dialog's request: it waits in the dialog queue until it is shown and answered; the answer
// (posted by the dialog) sits in the base record's status and buffer until the asynchronous
// pass hands it to the completion.
class DIALOG_REQ_CONTEXT : public HTTP_REQ_CONTEXT {
public:
    DIALOG_REQ_CONTEXT(DialogKind kind, HttpCompletion completion, const char* text1, const char* text2,
                       const char* text3)
        : HTTP_REQ_CONTEXT(nullptr, 0, completion, nullptr, nullptr), kind(kind), text1(text1 ? text1 : ""),
          text2(text2 ? text2 : ""), hasText3(text3 != nullptr), text3(text3 ? text3 : "") {}

    DIALOG_REQ_CONTEXT* queueNext = nullptr;  // the next older record of the dialog queue
    DialogKind kind;
    std::string text1;  // the caption; a login's user name
    std::string text2;  // the prompt, question or message; a login's password
    bool hasText3;
    std::string text3;  // an input query's default text
};

// Newest first; the dialog shown is always the oldest.
DIALOG_REQ_CONTEXT* g_queue = nullptr;

// An id that belongs to some other kind of pending request fails the cast and gives null, as an
// unknown id does.
DIALOG_REQ_CONTEXT* FindPending(int32_t id) {
    for (HTTP_REQ_CONTEXT* request = Http_PendingHead; request; request = request->next)
        if (request->id == id) return dynamic_cast<DIALOG_REQ_CONTEXT*>(request);
    return nullptr;
}

// Hands the answer text (a copy the record then owns) and its status to the pending record.
void TakeAnswer(DIALOG_REQ_CONTEXT* record, const std::string& text) {
    MemoryManager::Free(record->buffer);
    record->buffer = reinterpret_cast<uint8_t*>(String_Duplicate(text.c_str()));
    // Counts the terminator, so an empty answer still has size 1; the bounds test in LoginDone
    // relies on this.
    record->bufferSize = int32_t(text.size()) + 1;
    record->state = HTTP_STATE_FINISHED;
}

// Cancel becomes status 0 with an empty text. A question's OK becomes the text 1, which
// InputQueryDone then reads as the number 1, while a message reports status 1 however it was
// closed.
void Answered(int32_t id, DialogKind kind, const HostDialogs::Answer& answer) {
    bool ok = answer.result != 0;
    switch (kind) {
        case kInputQuery: Dialog_PostResult(id, ok ? 1 : 0, ok ? answer.text.c_str() : ""); break;
        case kQuestion:
            Dialog_PostResult(id, ok ? 1 : 0, ok ? "1" : "");
            DebugConsole->Output(ok ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
            break;
        case kMessage: Dialog_PostResult(id, 1, "OK"); break;
        case kLogin: {
            // The name's length goes along with the joined text, so a name or password that
            // contains the separator still splits at the right place.
            std::string text = ok ? answer.text + "#" + answer.password : std::string();
            Dialog_PostLogin(id, ok ? int32_t(answer.text.size()) : 0, text.c_str());
            break;
        }
    }
}

// The list runs from newest to oldest, so the dialog to open is at its end. The record stays
// queued while its dialog is open, which is what makes later requests wait.
void ShowNext() {
    DIALOG_REQ_CONTEXT* oldest = g_queue;
    while (oldest && oldest->queueNext) oldest = oldest->queueNext;
    if (!oldest) return;
    HostDialogs::Request request;
    switch (oldest->kind) {
        case kInputQuery:
            request.kind = HostDialogs::Kind::InputQuery;
            request.value = Dialog_CutText(oldest->text3.c_str(), kDialogTextMax);
            break;
        case kQuestion: request.kind = HostDialogs::Kind::Question; break;
        case kMessage: request.kind = HostDialogs::Kind::Message; break;
        case kLogin:
            request.kind = HostDialogs::Kind::Login;
            request.caption = "Login";
            request.value = Dialog_CutText(oldest->text1.c_str(), kDialogTextMax);
            request.password = Dialog_CutText(oldest->text2.c_str(), kDialogTextMax);
            break;
    }
    // A login keeps its user name and password in these two texts, so they must not be shown as
    // caption and prompt.
    if (oldest->kind != kLogin) {
        request.caption = oldest->text1;
        request.text = oldest->text2;
    }
    int32_t id = oldest->id;
    DialogKind kind = oldest->kind;
    // Captures the id and not the record, which may be freed before the answer arrives; the id is
    // then looked up and not found.
    HostDialogs::Open(request, [id, kind](const HostDialogs::Answer& answer) { Answered(id, kind, answer); });
}

int32_t Queue(DialogKind kind, HttpCompletion completion, const char* text1, const char* text2, const char* text3) {
    GraphicsAPI_LeaveFullscreenForDialog();
    auto* record = new DIALOG_REQ_CONTEXT(kind, completion, text1, text2, text3);
    record->queueNext = g_queue;
    g_queue = record;
    if (!record->queueNext) ShowNext();
    return record->id;
}

// Takes the finished record out of the dialog queue and shows the next one.
void Dequeue(HTTP_REQ_CONTEXT* request) {
    // Walking the links themselves lets the head and an inner record be removed alike. The record
    // is only unlinked; it is not freed here.
    for (DIALOG_REQ_CONTEXT** link = &g_queue; *link; link = &(*link)->queueNext) {
        if (*link != request) continue;
        *link = (*link)->queueNext;
        break;
    }
    ShowNext();
}

// The answer text: the first received bytes of the buffer (up to its terminator).
std::string AnswerText(const HTTP_REQ_CONTEXT* request) {
    if (!request->buffer) return "";
    size_t length = strnlen(reinterpret_cast<const char*>(request->buffer), size_t(request->bufferSize));
    return std::string(reinterpret_cast<const char*>(request->buffer), length);
}

int32_t InputQueryDone(HTTP_REQ_CONTEXT* request, void*, int32_t* map) {
    std::string result = AnswerText(request);
    const DsMapArg pairs[] = {
        {"id", double(request->id), nullptr},
        {"result", 0.0, result.c_str()},
        {"value", std::atof(result.c_str()), nullptr},
        {"status", double(request->httpStatus), nullptr},
    };
    *map = DsMap_BuildFromArgs(int32_t(std::size(pairs)), pairs);
    // Opening the next dialog waits until here, so an answered dialog holds up the queue until its
    // completion has run.
    Dequeue(request);
    return kDialogEvent;
}

int32_t MessageDone(HTTP_REQ_CONTEXT* request, void*, int32_t* map) {
    const DsMapArg pairs[] = {
        {"id", double(request->id), nullptr},
        {"status", double(request->httpStatus), nullptr},
    };
    *map = DsMap_BuildFromArgs(int32_t(std::size(pairs)), pairs);
    Dequeue(request);
    return kDialogEvent;
}

// The user name is the first received bytes; the password follows the separator.
int32_t LoginDone(HTTP_REQ_CONTEXT* request, void*, int32_t* map) {
    const char* text = request->buffer ? reinterpret_cast<const char*>(request->buffer) : "";
    int32_t nameLength = request->received;
    std::string name(text, size_t(nameLength));
    // For ann#pw the name length is 3 and the size 7, so 4 < 7 and the password is pw. A cancelled
    // login has length 0 and size 1, and 1 < 1 fails, which leaves it empty.
    std::string password = nameLength + 1 < request->bufferSize ? std::string(text + nameLength + 1) : std::string();
    const DsMapArg pairs[] = {
        {"id", double(request->id), nullptr},
        {"username", 0.0, name.c_str()},
        {"password", 0.0, password.c_str()},
        {"status", double(request->httpStatus), nullptr},
    };
    *map = DsMap_BuildFromArgs(int32_t(std::size(pairs)), pairs);
    Dequeue(request);
    return kDialogEvent;
}

}  // namespace

int32_t Dialog_InputQueryAsync(const char* caption, const char* prompt, const char* defaultText) {
    return Queue(kInputQuery, InputQueryDone, caption, prompt, defaultText);
}
int32_t Dialog_QuestionAsync(const char* caption, const char* question) {
    return Queue(kQuestion, InputQueryDone, caption, question, nullptr);
}
int32_t Dialog_MessageAsync(const char* caption, const char* message) {
    return Queue(kMessage, MessageDone, caption, message, nullptr);
}
int32_t Dialog_LoginAsync(const char* userName, const char* password) {
    return Queue(kLogin, LoginDone, userName, password, nullptr);
}

void Dialog_PostResult(int32_t id, int32_t status, const char* text) {
    DIALOG_REQ_CONTEXT* record = FindPending(id);
    if (!record) return;
    std::string answer = text ? text : "";
    TakeAnswer(record, answer);
    record->httpStatus = status;
    record->received = record->bufferSize;
}

void Dialog_PostLogin(int32_t id, int32_t nameLength, const char* text) {
    DIALOG_REQ_CONTEXT* record = FindPending(id);
    if (!record) return;
    std::string answer = text ? text : "";
    if (nameLength < 0 || size_t(nameLength) > answer.size()) nameLength = 0;
    TakeAnswer(record, answer);
    record->received = nameLength;
    // Turns the separator into a terminator, so the buffer holds the name and the password as two
    // strings.
    if (nameLength > 0 && size_t(nameLength) < answer.size()) record->buffer[nameLength] = 0;
    // The name ann gives 3 + 1 = 4; an empty name gives 0 even when the dialog was confirmed.
    record->httpStatus = nameLength > 0 ? nameLength + 1 : 0;
}

void Dialog_FreeAll() {
    // Goes first, so that an answer posted while the windows close would still find its record.
    HostDialogs::CloseAll();
    while (g_queue) {
        DIALOG_REQ_CONTEXT* record = g_queue;
        g_queue = record->queueNext;
        // The record is on the pending list as well and has to leave it before it is freed.
        Http_Unlink(record);
        delete record;
    }
}
