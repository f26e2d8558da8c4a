#pragma once
// The game file's code and string tables, as the pre-scan keeps them, and the binding of the
// bytecode's variable and function references.
#include <cstdint>

#include "Files/Runner/GameImage.h"

// Pre-scan of "STRG" and "CODE": checks every entry against the image and keeps the table in
// the game file. False when the chunk is damaged (reported).
bool Code_ScanStrings(const GameChunk& chunk);
bool Code_ScanCode(const GameChunk& chunk);

// The text of string i of the string table, or null for an empty slot or an index outside it.
// Indices from CODE_RUNTIME_STRING_BASE up name the strings of code compiled at run time.
const char* Code_GetString(int32_t index);
// True when the index names a slot of the string table (empty or not) or a run-time string.
bool Code_StringExists(int32_t index);

// String operands of code compiled by the runner index a table of their own, above any index
// of the game file's table.
constexpr int32_t CODE_RUNTIME_STRING_BASE = 0x40000000;
// The string operand for a constant text of compiled code (equal texts share one entry).
int32_t Code_AddRuntimeString(const char* text);
// Frees the run-time strings (shutdown).
void Code_FreeRuntimeStrings();

// CODE entry i: its name, bytecode and length in bytes; false for an index outside the table.
bool Code_GetEntry(int32_t index, const char** name, uint8_t** code, uint32_t* length);

// Binds every variable reference of the bytecode (pre-scan): each VARI record {name offset,
// reference count, first referencing instruction} names a chain of instructions whose operands
// hold the distance to the next one; the variable id replaces the distance. A chain that leaves
// the code, loops or meets another kind of instruction, and a name that does not resolve, are
// damage (false, reported).
bool VARI_Load(uint8_t* payload, uint32_t size, uint8_t* base);
// The same for FUNC records (chunk pass): the function index replaces the whole operand.
bool FUNC_Load(uint8_t* payload, uint32_t size, uint8_t* base);
