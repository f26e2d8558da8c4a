/*
 * Runs text commands against a table of named MP3 players. A command is cut into words and routed
 * by them: a second word "cdaudio" goes to the answers of the empty drive, a first word "open"
 * adds a player, and the rest must name an existing alias. One lock is held for the whole command,
 * so commands from several threads run one after another. The outcome is the returned code, while
 * text goes through the reply buffer, which is emptied before parsing.
 */
#include "Host/Media/MediaControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/Media/Mp3Player.h"

namespace {

// Open and AliasCommand use g_aliases without locking, so their caller must hold this. It is not
// recursive: they must not take it again.
std::mutex g_lock;
// The map owns the players; erasing an entry runs the destructor, which stops playback and joins
// the thread.
std::map<std::string, std::unique_ptr<Mp3Player>> g_aliases;

// The words of a command; a word in double quotes keeps its spaces. False for an unclosed quote.
bool SplitWords(const char* command, std::vector<std::string>* words) {
    const char* p = command;
    while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        std::string word;
        // A quote counts only at the start of a word. The pair "" yields an empty word, which
        // still takes its place in the list.
        if (*p == '"') {
            const char* end = std::strchr(p + 1, '"');
            if (!end) return false;
            word.assign(p + 1, end);
            p = end + 1;
        } else {
            while (*p && *p != ' ' && *p != '\t') word += *p++;
        }
        words->push_back(word);
    }
    return true;
}

// Text that does not fit is cut and still terminated: "playing" with a capacity of 5 becomes
// "play".
void Reply(char* reply, uint32_t capacity, const char* text) {
    if (reply && capacity > 0) std::snprintf(reply, capacity, "%s", text);
}

// A null in the pattern accepts any word at that place; the count must match and the comparison is
// case-sensitive.
bool Is(const std::vector<std::string>& words, std::initializer_list<const char*> pattern) {
    if (words.size() != pattern.size()) return false;
    size_t i = 0;
    for (const char* expected : pattern) {
        if (expected && words[i] != expected) return false;
        ++i;
    }
    return true;
}

// A drive without a disc: presence is "false", the mode "not ready", setting it up works and
// everything that needs a disc fails.
uint32_t CDCommand(const std::vector<std::string>& words, char* reply, uint32_t capacity) {
    const std::string& verb = words[0];
    if (verb == "open" || verb == "close") return words.size() == 2 ? MEDIA_OK : MEDIA_ERROR_UNKNOWN_COMMAND;
    if (verb == "set") return MEDIA_OK;
    if (Is(words, {"status", "cdaudio", "media", "present"})) {
        Reply(reply, capacity, "false");
        return MEDIA_OK;
    }
    if (Is(words, {"status", "cdaudio", "mode"})) {
        Reply(reply, capacity, "not ready");
        return MEDIA_OK;
    }
    // The two status questions with an answer have returned above, so any other status ends here.
    if (verb == "status" || verb == "play" || verb == "seek" || verb == "stop" || verb == "pause")
        return MEDIA_ERROR_NO_DISC;
    return MEDIA_ERROR_UNKNOWN_COMMAND;
}

uint32_t Open(const std::vector<std::string>& words) {
    if (!Is(words, {"open", nullptr, "type", "mpegvideo", "alias", nullptr})) return MEDIA_ERROR_UNKNOWN_COMMAND;
    // Tested before the file is opened, so a name in use leaves its player untouched.
    if (g_aliases.count(words[5])) return MEDIA_ERROR_ALIAS_IN_USE;
    auto player = Mp3Player::Open(words[1]);
    if (!player) return MEDIA_ERROR_OPEN_FAILED;
    g_aliases[words[5]] = std::move(player);
    return MEDIA_OK;
}

uint32_t AliasCommand(const std::vector<std::string>& words, char* reply, uint32_t capacity) {
    static const char* const kVerbs[] = {"set", "play", "status", "seek", "stop", "close", "setaudio"};
    // An unknown verb is reported ahead of an unknown alias. A known verb with the wrong words
    // falls through to the last return instead.
    if (std::find(std::begin(kVerbs), std::end(kVerbs), words[0]) == std::end(kVerbs))
        return MEDIA_ERROR_UNKNOWN_COMMAND;
    auto found = g_aliases.find(words[1]);
    if (found == g_aliases.end()) return MEDIA_ERROR_BAD_ALIAS;
    Mp3Player& player = *found->second;
    // Accepted without any effect on the player.
    if (Is(words, {"set", nullptr, "time", "format", "milliseconds"}) ||
        Is(words, {"set", nullptr, "seek", "exactly", "on"}))
        return MEDIA_OK;
    if (Is(words, {"play", nullptr}) || Is(words, {"play", nullptr, "repeat"}))
        return player.Play(words.size() == 3) ? MEDIA_OK : MEDIA_ERROR_OPEN_FAILED;
    if (Is(words, {"status", nullptr, "mode"})) {
        Reply(reply, capacity, player.GetMode() == Mp3Player::Mode::Playing ? "playing" : "stopped");
        return MEDIA_OK;
    }
    if (Is(words, {"seek", nullptr, "to", "start"})) {
        player.Rewind();
        return MEDIA_OK;
    }
    if (Is(words, {"stop", nullptr})) {
        player.Stop();
        return MEDIA_OK;
    }
    if (Is(words, {"close", nullptr})) {
        // This destroys the player, so the reference above must not be used afterwards.
        g_aliases.erase(found);
        return MEDIA_OK;
    }
    if (Is(words, {"setaudio", nullptr, "volume", "to", nullptr})) {
        char* end = nullptr;
        long level = std::strtol(words[4].c_str(), &end, 10);
        // strtol stops at the first character that is not a digit, so "50x" is refused; an empty
        // word needs its own test because it leaves end at the terminator. Accepted levels are
        // clamped: 500 gives a gain of 0.5, 1500 gives 1.0 and -5 gives 0.
        if (words[4].empty() || *end) return MEDIA_ERROR_BAD_ARGUMENT;
        player.SetGain(float(std::clamp(level, 0L, 1000L)) / 1000.0f);
        return MEDIA_OK;
    }
    return MEDIA_ERROR_UNKNOWN_COMMAND;
}

}  // namespace

uint32_t Media_SendString(const char* command, char* reply, uint32_t capacity) {
    Reply(reply, capacity, "");
    std::vector<std::string> words;
    // The handlers read words[0] and words[1] without checking, so at least two words are required
    // here.
    if (!command || !SplitWords(command, &words) || words.size() < 2) return MEDIA_ERROR_UNKNOWN_COMMAND;
    std::lock_guard<std::mutex> hold(g_lock);
    if (words[1] == "cdaudio") return CDCommand(words, reply, capacity);
    if (words[0] == "open") return Open(words);
    return AliasCommand(words, reply, capacity);
}

void Media_ErrorText(uint32_t error, char* text, uint32_t capacity) {
    // Indexed by the MediaError value, so the order must follow that enum; 7 and above give the
    // fallback text.
    static const char* const kTexts[] = {
        "The specified command was carried out.",
        "The command is not recognised.",
        "The alias is not open.",
        "The file cannot be opened or played.",
        "The alias is already in use.",
        "A parameter of the command is not valid.",
        "There is no disc in the drive.",
    };
    const char* message = error < std::size(kTexts) ? kTexts[error] : "Unknown error.";
    Reply(text, capacity, message);
}

void Media_CloseAll() {
    std::lock_guard<std::mutex> hold(g_lock);
    g_aliases.clear();
}
