#pragma once
// The link to a remote debugger: a TCP server on 127.0.0.1:6502 for one debugger at a time, the
// UDP announcement to the address "options.ini" names while none has connected, and the poll
// that serves the link from the main loop.
#include <cstdint>

constexpr int32_t kDebugServerPort = 6502;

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
