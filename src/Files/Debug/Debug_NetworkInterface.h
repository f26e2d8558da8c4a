#pragma once
// The link to a remote debugger: a TCP server on 127.0.0.1:6502 for one debugger at a time, the
// UDP announcement to the address "options.ini" names while none has connected, the poll that
// serves the link from the main loop and from long runs, the wait while the game is stopped in
// its code, the keep-alive thread of the modal prompts and the console relay.
#include <cstdint>

class DebugReply;

constexpr int32_t kDebugServerPort = 6502;
// The relay keeps at most this many bytes of console text between two replies.
constexpr uint32_t kDebugRelayCapacity = 32768;

// Start-up phase "Debug Init Remote Interface": the link needs nothing before the server starts.
void Debug_InitRemoteInterface();
bool DebugServer_Exists();
// Makes the server and listens; false when listening failed.
bool DebugServer_Listen();
void DebugServer_Close();
// The UDP socket of the announcement, when a debugger address is configured.
void DebuggerCreateIPSocket();
// A listening server: console output is relayed and the game waits for the debugger to say run.
void DebuggerLink_SetActive(bool active);
bool Debugger_IsConnected();
// Serves the link: reads and answers the debugger, enters the first room once it let the game
// run, announces the game while none has connected.
void Debugger_Poll();
// The wait while the game is stopped in its code: true when the debugger asked for a step,
// false when it let the game run (or went away).
bool Debugger_WaitWhilePaused();
// The modal prompts keep the link served while they are open (only while connected).
void Debugger_StartKeepAlive();
void Debugger_StopKeepAlive();

// The console relay: every console line while the link is up, up to the capacity.
void Debug_RelayConsoleText(const char* text);
// The collected text as a counted text; the collection is emptied.
void Debug_WriteConsoleText(DebugReply* reply);
// The error text that the game waits at, as a counted text (empty for none); then forgotten.
void Debug_WriteLastError(DebugReply* reply);
// Bytes the link itself holds on the heap (the reply and the relay).
uint32_t Debug_LinkMemory();
