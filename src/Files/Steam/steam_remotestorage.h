#pragma once
// The user's Steam cloud: file operations, shares, and workshop publication (which shares its
// files first and publishes once every share succeeded). Outcomes after a call are reported on
// the debug console only.
#include <cstdint>
#include <string>

#include "Host/Steam/HostSteam.h"

void Steam_InitRemoteStorage(const HostSteam::EntryPoints& api);
void Steam_ShutdownRemoteStorage();

// Each answers 1 or 0.
double Steam_FileWrite(const char* cloudName, const void* data, int32_t size);
double Steam_FileWriteFile(const char* cloudName, const char* localName);
double Steam_FileShare(const char* cloudName);
double Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title, const char* description);
// The cloud file's bytes as a new memory-manager text (the caller frees it), or null.
char* Steam_FileRead(const char* cloudName);
// The save-area copy of a local file, else the one the read rules find; empty for neither (or a
// path longer than 1,023 bytes).
std::string Steam_FindLocalFile(const char* name);
