/*
 * Answers dialogs from a text file named by an environment variable, one answer per line. The
 * first call of Scripted or NextScripted loads the file into a queue that later calls share, and
 * NextScripted takes one line off the front per request and turns its first word into a result.
 */
#include "Host/Dialogs/Answers.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

namespace HostDialogs {

namespace {

// The flag is kept apart from the lines because the queue can be empty while scripting is on.
struct Source {
    bool scripted = false;
    std::deque<std::string> lines;
};

Source& Load() {
    // The static is filled once, so later changes to the variable or the file go unnoticed.
    static Source source = [] {
        Source s;
        const char* name = std::getenv("ZORVEX_DIALOG_ANSWERS");
        if (!name || !*name) return s;
        // Set before the file is opened: an unreadable file still counts as scripted, with no
        // answers to give.
        s.scripted = true;
        FILE* file = std::fopen(name, "rb");
        if (!file) {
            std::fprintf(stderr, "Dialog answers: cannot read '%s'\n", name);
            return s;
        }
        std::string line;
        for (int c; (c = std::fgetc(file)) != EOF;) {
            if (c == '\n') {
                // Binary mode keeps the carriage return of a CRLF line end, which would otherwise
                // become part of the answer.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                s.lines.push_back(line);
                line.clear();
            } else {
                line += char(c);
            }
        }
        // Takes in a last line that has no newline after it.
        if (!line.empty()) s.lines.push_back(line);
        std::fclose(file);
        return s;
    }();
    return source;
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Message: return "message";
        case Kind::Question: return "question";
        case Kind::InputQuery: return "input query";
        case Kind::Login: return "login";
        case Kind::Error: return "error";
        case Kind::OpenFile: return "open file";
        case Kind::SaveFile: return "save file";
    }
    return "dialog";
}

// The text after the first blank of line, "" when there is none.
std::string Rest(const std::string& line, size_t word) {
    return line.size() > word ? line.substr(word + 1) : std::string();
}

}  // namespace

bool Scripted() { return Load().scripted; }

Answer Cancelled(const Request& request, const char* why) {
    std::fprintf(stderr, "Dialog (%s) \"%s\" cancelled: %s\n", KindName(request.kind), request.text.c_str(), why);
    Answer answer;
    answer.result = request.kind == Kind::Error && !request.canIgnore ? 1 : 0;
    return answer;
}

std::optional<Answer> NextScripted(const Request& request) {
    Source& source = Load();
    if (source.lines.empty()) return std::nullopt;
    std::string line = source.lines.front();
    source.lines.pop_front();
    size_t blank = line.find(' ');
    // Without a blank, find gives npos and substr takes the whole line as the word.
    std::string word = line.substr(0, blank);
    Answer answer;
    if (word == "ok" || word == "yes" || word == "abort") {
        answer.result = 1;
        // Text is carried by "ok" alone: "ok 42" yields 42, while anything after "yes" or "abort"
        // is dropped.
        if (word == "ok") answer.text = Rest(line, word.size());
    } else if (word == "cancel" || word == "no" || word == "ignore") {
        // Ignore where the dialog does not offer it leaves Abort.
        answer.result = request.kind == Kind::Error && !request.canIgnore ? 1 : 0;
    } else if (word == "login") {
        std::string rest = Rest(line, word.size());
        size_t split = rest.find(' ');
        answer.result = 1;
        answer.text = rest.substr(0, split);
        // The first blank ends the user name and the rest is the password, further blanks
        // included: "login user1 a b" gives "user1" and "a b".
        answer.password = split == std::string::npos ? std::string() : rest.substr(split + 1);
    } else if (word == "file") {
        answer.result = 1;
        answer.text = Rest(line, word.size());
    } else {
        std::fprintf(stderr, "Dialog answers: unknown answer '%s'\n", line.c_str());
        // The line is already used up, so the next request gets the following one. An empty line
        // ends here too.
        return Cancelled(request, "unknown answer");
    }
    return answer;
}

}  // namespace HostDialogs
