#pragma once
// The asynchronous dialogs: each call queues a request (with an id from the shared request
// counter) and returns its id at once. The dialogs are shown one at a time, oldest first, while
// the game runs; the answer arrives as asynchronous event 63 with a map in async_load.
#include <cstdint>

int32_t Dialog_InputQueryAsync(const char* caption, const char* prompt, const char* defaultText);
int32_t Dialog_QuestionAsync(const char* caption, const char* question);
int32_t Dialog_MessageAsync(const char* caption, const char* message);
int32_t Dialog_LoginAsync(const char* userName, const char* password);

// Called by the open dialog when it is answered: the pending request with that id gets the
// status and the answer text (a login gets "name#password" and the name's length); an id that
// is no longer pending is left alone.
void Dialog_PostResult(int32_t id, int32_t status, const char* text);
void Dialog_PostLogin(int32_t id, int32_t nameLength, const char* text);
// Shutdown: the waiting dialogs are closed and their requests dropped.
void Dialog_FreeAll();
