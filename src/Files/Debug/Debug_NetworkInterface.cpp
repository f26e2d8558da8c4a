#include "Files/Debug/Debug_NetworkInterface.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "Files/Base/Thread.h"
#include "Files/Base/Timing.h"
#include "Files/Base/VCL.h"
#include "Files/Code/VM.h"
#include "Files/Code/VM_Breakpoints.h"
#include "Files/Debug/DebugOverlay.h"
#include "Files/Debug/Debug_ExecutionControl.h"
#include "Files/Debug/Debug_Messages.h"
#include "Files/Debug/Debug_Values.h"
#include "Files/Debug/Profiler.h"
#include "Files/Networking/Networking_Manager.h"
#include "Files/Networking/vnServer.h"
#include "Files/Networking/vnSocket.h"
#include "Files/Option/OptionsIni.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Room.h"
#include "Win32/ZorvexM.h"

namespace {

constexpr uint64_t kPingIntervalUs = 500000;
constexpr uint64_t kRunPollIntervalUs = 500000;
constexpr int kKeepAliveSleepMs = 16;
constexpr int kWaitSleepMs = 2;
constexpr char kPing[] = {'Z', 'X', 'H', ':', 'P', 'i', 'n', 'g'};

vnServer* g_server = nullptr;
int32_t g_pingSocket = -1;
bool g_pingEnabled = false;
uint64_t g_lastPing = 0;
uint64_t g_lastPoll = 0;
bool g_connected = false;
DebugReply g_reply;
std::unique_ptr<CThread> g_keepAlive;

// The relay: written by whichever thread prints, emptied by the thread that answers.
std::mutex g_relayLock;
bool g_relay = false;
std::string g_relayText;
bool g_relayAllocated = false;
const char* g_pendingError = nullptr;

void DebuggerDestroyIPSocket() {
    if (g_pingSocket >= 0) {
        ProgramConsole->Output("DebuggerDestroyIPSocket\n");
        Network_DestroySocket(g_pingSocket);
        g_pingSocket = -1;
    }
    g_pingEnabled = false;
}

void PingIP() {
    const uint64_t now = Timing_GetTime();
    if (now <= g_lastPing + kPingIntervalUs) return;
    g_lastPing = now;
    ProgramConsole->Output("PingIP %s Port:%d\n", DebuggerAddress, DebuggerPort);
    SocketTableEntry* entry = Network_Entry(g_pingSocket);
    if (!entry || !entry->socket) return;
    int32_t sent = entry->socket->SendUDPPacket(DebuggerAddress, DebuggerPort,
                                                reinterpret_cast<const uint8_t*>(kPing), int32_t(sizeof kPing));
    DebugConsole->Output("---sent= %d\n", sent);
}

void Debugger_SetConnected(bool connected) {
    g_connected = connected;
    ProgramConsole->Output(connected ? "Debugger connected\n" : "Debugger disconnected\n");
    if (!connected) Profiler_SetEnabled(false);
}

void OnConnected(vnSocket*) {
    DebuggerDestroyIPSocket();
    Debugger_SetConnected(true);
}

// The game runs on without breakpoints or a step.
void OnDisconnected(vnSocket*) {
    VM_ClearBreakpoints();
    VM_Step.mode = -1;
    Debugger_SetPaused(false);
    Debugger_SetConnected(false);
}

// The update's own line, which the debugger's console text must not carry.
void LogUpdateSent(int32_t sent) {
    bool relay = g_relay;
    g_relay = false;
    DebugConsole->Output("Debug_GetUpdate:sent %d bytes\n\n", sent);
    g_relay = relay;
}

// A malformed message cuts the debugger off as a close would; the game runs on.
int32_t OnMessage(vnSocket* client, const uint8_t* bytes, int32_t count) {
    DebugFrame frame = Debug_ProcessMessage(bytes, count, &g_reply);
    if (frame.consumed < 0) {
        DebugConsole->Output("Malformed debugger message: the debugger is disconnected\n");
        HostSockets::Shutdown(client->m_handle);
        return count;
    }
    if (frame.consumed > 0 && !g_reply.Empty()) {
        const std::vector<uint8_t>& bytesOut = g_reply.Finish();
        uint32_t command = bytesOut.size() >= 12 ? uint32_t(bytesOut[8]) : 0;
        // A reply that cannot go out whole closes the link (Send shuts the stream down).
        int32_t sent = client->Send(bytesOut.data(), int32_t(bytesOut.size()));
        if (command == kDebugUpdate) LogUpdateSent(sent);
    }
    return frame.consumed;
}

const vnDebuggerHooks kHooks = {OnConnected, OnDisconnected, OnMessage};

// The server, with the breakpoints out of the way while the handlers run code (watches).
void ProcessServer() {
    VM_DisarmBreakpoints();
    g_server->Process();
    VM_ArmBreakpoints();
}

// From inside a long run: at most every half second.
void PollFromRun() {
    if (Timing_GetTime() - g_lastPoll > kRunPollIntervalUs) Debugger_Poll();
}

// An error while connected: the debugger gets its text and the game waits; then it carries on
// as if the error had been ignored.
bool WaitAtError(const char* text) {
    if (!g_connected) return false;
    g_pendingError = text;
    Debugger_WaitWhilePaused();
    g_pendingError = nullptr;
    return true;
}

const VMDebugLink kLink = {PollFromRun, Debugger_WaitWhilePaused, WaitAtError};

// While a prompt blocks the main thread: the server is served as the frame's poll serves it.
void KeepAliveLoop(CThread* thread) {
    ProcessServer();
    while (!thread->StopRequested()) {
        CThread::Sleep(kKeepAliveSleepMs);
        ProcessServer();
    }
}

}  // namespace

void Debug_InitRemoteInterface() {}

bool DebugServer_Exists() { return g_server != nullptr; }

bool DebugServer_Listen() {
    g_server = new vnServer();
    vnServer_SetDebuggerHooks(&kHooks);
    // A debugger at another address is met on the local address that reaches it, and only it
    // may connect.
    uint32_t peer = 0, local = 0, loopback = 0;
    HostSockets::Resolve("127.0.0.1", &loopback);
    if (DebuggerAddress && HostSockets::Resolve(DebuggerAddress, &peer) == 0 && peer != loopback &&
        HostSockets::LocalAddressFor(peer, &local))
        g_server->SetDebuggerPeer(local, peer);
    if (g_server->Open(0, kDebugServerPort, 1, true) != 0) return false;
    VM_SetDebugLink(&kLink);
    return true;
}

void DebugServer_Close() {
    Debugger_StopKeepAlive();
    VM_ClearBreakpoints();
    VM_SetDebugLink(nullptr);
    delete g_server;
    g_server = nullptr;
}

void DebuggerCreateIPSocket() {
    if (!DebuggerAddress) return;
    ProgramConsole->Output("DebuggerCreateIPSocket\n");
    g_pingSocket = Network_CreateSocket(1);
    g_pingEnabled = g_pingSocket >= 0;
}

void DebuggerLink_SetActive(bool active) {
    g_relay = active;
    Console_SetRelayHook(active ? Debug_RelayConsoleText : nullptr);
    Run_WaitForDebugger = active ? 1 : 0;
}

bool Debugger_IsConnected() { return g_connected; }

void Debugger_Poll() {
    if (!g_server) return;
    g_lastPoll = Timing_GetTime();
    // Game code ran since the last poll: the arrays sent before may be gone.
    if (!Run_Paused) Debug_ForgetHandles();
    ProcessServer();
    if (!g_server) return;
    // The first room is entered between runs, never from a poll inside running code.
    if (Run_WaitForDebugger && !Run_Paused && !VM_CurrentState) {
        Run_WaitForDebugger = 0;
        StartRoom(Room_First(), true);
        Run_Paused = 0;
    }
    if (g_pingEnabled) PingIP();
    if (Run_Paused) {
        Debug_HighlightInstance();
        if (Run_Paused) return;
    }
    Debug_AddFrameRateSample(DebugOverlay_GetFPSReal());
}

bool Debugger_WaitWhilePaused() {
    if (!g_server) return false;
    Debug_ForgetHandles();
    Run_Paused = 1;
    while (RunFlag) {
        Debug_HighlightInstance();
        g_lastPoll = Timing_GetTime();
        PumpMessages();
        ProcessServer();
        if (VM_Step.mode >= 0) return true;
        if (!Run_Paused) return false;
        CThread::Sleep(kWaitSleepMs);
    }
    return false;
}

void Debugger_StartKeepAlive() {
    Profiler_SetPaused(true);
    if (g_keepAlive || !g_server) return;
    g_keepAlive = std::make_unique<CThread>();
    // A thread that cannot start leaves the prompt without polling.
    if (!g_keepAlive->Start(KeepAliveLoop, nullptr)) g_keepAlive.reset();
}

void Debugger_StopKeepAlive() {
    Profiler_SetPaused(false);
    if (!g_keepAlive) return;
    g_keepAlive->RequestStop();
    g_keepAlive->Join();
    g_keepAlive.reset();
}

void Debug_RelayConsoleText(const char* text) {
    if (!g_relay) return;
    std::lock_guard<std::mutex> hold(g_relayLock);
    if (!g_relayAllocated) {
        g_relayText.reserve(kDebugRelayCapacity);
        g_relayAllocated = true;
    }
    // A line that would not fit is dropped whole.
    size_t length = std::strlen(text);
    if (g_relayText.size() + length < kDebugRelayCapacity - 1) g_relayText.append(text, length);
}

void Debug_WriteConsoleText(DebugReply* reply) {
    std::lock_guard<std::mutex> hold(g_relayLock);
    reply->Text(g_relayText.c_str());
    g_relayText.clear();
}

void Debug_WriteLastError(DebugReply* reply) {
    reply->Text(g_pendingError ? g_pendingError : "");
    g_pendingError = nullptr;
}

uint32_t Debug_LinkMemory() {
    return uint32_t(g_reply.Bytes().capacity()) + (g_relayAllocated ? kDebugRelayCapacity : 0);
}
