#pragma once
// Media-control command strings: a command in, an error code and a reply out. Aliases opened
// with "open "PATH" type mpegvideo alias NAME" play MP3 files on a thread of their own; the
// device "cdaudio" answers as a drive without a disc. Anything else fails with an error code.
#include <cstdint>

enum MediaError : uint32_t {
    MEDIA_OK = 0,
    MEDIA_ERROR_UNKNOWN_COMMAND = 1,
    MEDIA_ERROR_BAD_ALIAS = 2,
    MEDIA_ERROR_OPEN_FAILED = 3,
    MEDIA_ERROR_ALIAS_IN_USE = 4,
    MEDIA_ERROR_BAD_ARGUMENT = 5,
    MEDIA_ERROR_NO_DISC = 6,
};

// Runs one command; the reply (NUL-terminated, cut to capacity) is empty when there is none.
uint32_t Media_SendString(const char* command, char* reply, uint32_t capacity);
// The text of an error code, cut to capacity.
void Media_ErrorText(uint32_t error, char* text, uint32_t capacity);
// Stops and closes every alias (at the end of the run).
void Media_CloseAll();
