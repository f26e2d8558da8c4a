#pragma once
// "options.ini" beside the game file, section "DEFAULT": allowed screen orientations and the
// debugger's switches.
class IniFile;

struct SOptionsIni {
    bool orientLandscape = true;
    bool orientPortrait = true;
    bool orientLandscapeFlipped = true;
    bool orientPortraitFlipped = true;
};
extern SOptionsIni OptionsIni;

// The remote debugger link switch ("NewDebugger", or a port in "debugIP").
extern bool NewDebugger;
// The debugger's address from "debugIP" (a managed copy, null when none) and its port.
extern char* DebuggerAddress;
extern int DebuggerPort;

// Reads the keys in order; a value counts as true when its integer value is not 0.
void ReadOptionsIni(const IniFile* ini);
