/*
 * Builds a request for the host's dialog layer, runs it and turns the answer into a plain return
 * value. A null string argument becomes an empty one on the way in. The functions that give back
 * text write it through the caller's pointer only when the answer's result is non-zero, so after a
 * false return the caller's string is as it was.
 */
#include <string>

#include "Files/Debug/Dialog.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Host/Dialogs/HostDialogs.h"

// Cuts to at most max bytes without splitting a UTF-8 character: bytes of the form 10xxxxxx
// continue one, so the cut steps back to the byte that starts it. With max 4, "abcé" is five
// bytes, the byte at 4 is a continuation, and "abc" remains.
std::string Dialog_CutText(const char* text, size_t max) {
    std::string cut = text ? text : "";
    if (cut.size() <= max) return cut;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    return cut.substr(0, end);
}

bool InputQuery_Modal(const char* caption, const char* prompt, const char* defaultText, std::string* text) {
    GraphicsAPI_LeaveFullscreenForDialog();
    HostDialogs::Request request;
    request.kind = HostDialogs::Kind::InputQuery;
    request.caption = caption ? caption : "";
    request.text = prompt ? prompt : "";
    request.value = Dialog_CutText(defaultText, kDialogTextMax);
    HostDialogs::Answer answer = HostDialogs::Run(request);
    if (answer.result == 0) return false;
    *text = answer.text;
    return true;
}

int Question_Modal(const char* caption, const char* question) {
    GraphicsAPI_LeaveFullscreenForDialog();
    HostDialogs::Request request;
    request.kind = HostDialogs::Kind::Question;
    request.caption = caption ? caption : "";
    request.text = question ? question : "";
    return HostDialogs::Run(request).result != 0 ? 1 : 0;
}

// Passes the host's result on unchanged, where Question_Modal folds it to 0 or 1.
int Dialog_ErrorModal(const char* text, bool canIgnore) {
    HostDialogs::Request request;
    request.kind = HostDialogs::Kind::Error;
    request.caption = "Code Error...";
    request.text = text ? text : "";
    request.canIgnore = canIgnore;
    return HostDialogs::Run(request).result;
}

// Takes what follows the first dot of the filter's first pattern, up to a semicolon:
// "Text|*.txt;*.log" gives "txt". A wildcard extension, as in "*.*", gives an empty string.
std::string Dialog_DefaultExtension(const char* filter) {
    std::string text = filter ? filter : "";
    size_t bar = text.find('|');
    if (bar == std::string::npos) return "";
    std::string pattern = text.substr(bar + 1, text.find('|', bar + 1) - bar - 1);
    size_t dot = pattern.find('.');
    if (dot == std::string::npos) return "";
    std::string extension = pattern.substr(dot + 1, pattern.find(';') - dot - 1);
    if (extension.find_first_of("*?") != std::string::npos) return "";
    return extension;
}

bool Dialog_FileName(bool save, const char* filter, const char* defaultName, const char* folder, const char* title,
                     std::string* path) {
    HostDialogs::Request request;
    request.kind = save ? HostDialogs::Kind::SaveFile : HostDialogs::Kind::OpenFile;
    request.caption = title ? title : "";
    request.filter = filter ? filter : "";
    request.value = Dialog_CutText(defaultName, 260);
    request.folder = folder ? folder : "";
    if (save) request.defaultExtension = Dialog_DefaultExtension(filter);
    HostDialogs::Answer answer = HostDialogs::Run(request);
    if (answer.result == 0) return false;
    *path = answer.text;
    return true;
}
