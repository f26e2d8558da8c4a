#pragma once
// The game structure (command 2): every code piece with its bytecode, the objects with their
// events, the scripts, the names of the built-in functions and variables and of the game's own
// variables, the string table, the rooms with their creation codes and the time lines. Code is
// named by its identity (VM_CodeIdentity.h), the names breakpoints and paused states use.
#include <cstdint>

class DebugReply;

void Debug_SendGameStructure(DebugReply* reply);

// The sections, each after its tag.
void Debug_WriteCodes(DebugReply* reply);
void Debug_WriteObjects(DebugReply* reply);
void Debug_WriteScripts(DebugReply* reply);
void Debug_WriteNames(DebugReply* reply);
void Debug_WriteCreationCodes(DebugReply* reply);
void Debug_WriteTimeLines(DebugReply* reply);
// u32 n, the n bytes, and zeros up to a multiple of 4.
void Debug_WriteCodeBytes(DebugReply* reply, const uint8_t* bytes, uint32_t count);
