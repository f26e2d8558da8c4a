#include "Files/Debug/Debug_NetworkInterface.h"

#include "Files/Base/Timing.h"
#include "Files/Base/VCL.h"
#include "Files/Debug/DebugOverlay.h"
#include "Files/Debug/Debug_ExecutionControl.h"
#include "Files/Debug/Debug_Messages.h"
#include "Files/Debug/Profiler.h"
#include "Files/Networking/Networking_Manager.h"
#include "Files/Networking/vnServer.h"
#include "Files/Networking/vnSocket.h"
#include "Files/Option/OptionsIni.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Room.h"

namespace {

constexpr uint64_t kPingIntervalUs = 500000;
constexpr char kPing[] = {'Z', 'X', 'H', ':', 'P', 'i', 'n', 'g'};

vnServer* g_server = nullptr;
int32_t g_pingSocket = -1;
bool g_pingEnabled = false;
uint64_t g_lastPing = 0;
bool g_connected = false;
bool g_relay = false;
DebugReply g_reply;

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

void OnDisconnected(vnSocket*) {
    Debugger_SetPaused(false);
    Debugger_SetConnected(false);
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
        // A reply that cannot go out whole closes the link (Send shuts the stream down).
        client->Send(bytesOut.data(), int32_t(bytesOut.size()));
    }
    return frame.consumed;
}

const vnDebuggerHooks kHooks = {OnConnected, OnDisconnected, OnMessage};

}  // namespace

bool DebugServer_Exists() { return g_server != nullptr; }

bool DebugServer_Listen() {
    g_server = new vnServer();
    vnServer_SetDebuggerHooks(&kHooks);
    return g_server->Open(0, kDebugServerPort, 1, true) == 0;
}

void DebugServer_Close() {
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
    Run_WaitForDebugger = active ? 1 : 0;
}

bool Debugger_IsConnected() { return g_connected; }

void Debugger_Poll() {
    if (!g_server) return;
    g_server->Process();
    if (Run_WaitForDebugger && !Run_Paused) {
        Run_WaitForDebugger = 0;
        StartRoom(Room_First(), true);
        Run_Paused = 0;
    }
    if (g_pingEnabled) PingIP();
    if (Run_Paused) return;
    Debug_AddFrameRateSample(DebugOverlay_GetFPSReal());
}
