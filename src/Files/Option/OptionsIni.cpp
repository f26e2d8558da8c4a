/*
 * Copies the DEFAULT section of an ini file into process-wide globals. The orientation flags are
 * rewritten on each call and fall back to true, while the debug switches change only when their
 * key is present. The debugger address is read last, because a port in it turns NewDebugger on
 * whatever the key of that name said.
 */
#include "Files/Option/OptionsIni.h"

#include <cstdlib>
#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Base/IniFile.h"
#include "Files/Base/VCL.h"
#include "Platform/MemoryManager.h"
#include "Zorvex.h"

SOptionsIni OptionsIni;
bool NewDebugger = false;
char* DebuggerAddress = nullptr;
int DebuggerPort = 0;

namespace {

constexpr const char* kSection = "DEFAULT";

void ReadSwitch(const IniFile* ini, const char* key, bool* value) {
    if (ini->FindKey(kSection, key)) *value = ini->ReadInt(kSection, key, 0) != 0;
}

}  // namespace

void ReadOptionsIni(const IniFile* ini) {
    if (!ini) return;
    SOptionsIni& o = OptionsIni;
    o.orientLandscape = ini->ReadInt(kSection, "OrientLandscape", 1) != 0;
    o.orientLandscapeFlipped = ini->ReadInt(kSection, "OrientLandscapeFlipped", 1) != 0;
    o.orientPortrait = ini->ReadInt(kSection, "OrientPortrait", 1) != 0;
    o.orientPortraitFlipped = ini->ReadInt(kSection, "OrientPortraitFlipped", 1) != 0;
    if (ini->FindKey(kSection, "Debug")) Switches_SetDebugMode(ini->ReadInt(kSection, "Debug", 0) != 0);
    ReadSwitch(ini, "Trace", &Switches.trace);
    ReadSwitch(ini, "NewDebugger", &NewDebugger);

    const char* address = ini->ReadString(kSection, "debugIP", nullptr);
    if (!address) return;
    // Frees the copy from an earlier read before replacing it.
    MemoryManager::Free(DebuggerAddress);
    DebuggerAddress = String_Duplicate(address);
    // Splits the copy in place at its last colon: "host:6502" leaves "host" and port 6502. Without
    // a colon, the port and NewDebugger keep their values.
    if (char* colon = DebuggerAddress ? std::strrchr(DebuggerAddress, ':') : nullptr) {
        *colon = '\0';
        DebuggerPort = std::atoi(colon + 1);
        NewDebugger = true;
    }
    DebugConsole->Output("debugIP=%s Port=%d\n", DebuggerAddress ? DebuggerAddress : "", DebuggerPort);
}
