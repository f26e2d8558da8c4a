#pragma once
// Turns a project read by Project_Read into a game file.
#include <cstdint>
#include <string>
#include <vector>

#include "Project.h"

struct PackOptions {
    // Store source text for the runner to compile at load time instead of bytecode.
    bool sourceText = false;
};

// The game file's bytes; false with a message naming the file and line of the fault. A
// debuggable game packed as bytecode also gets its debug information (line tables and sources)
// in debugFile when one is given (else it is left empty).
bool Pack(const Project& project, const PackOptions& options, std::vector<uint8_t>* gameFile, std::string* error,
          std::vector<uint8_t>* debugFile = nullptr);

// Makes the runner's own names known to the compiler: built-in functions, variables and
// constants. Called once before the first Pack.
void Pack_RegisterRunnerNames();

// The file name a sound carries in the game file: its name with its file's extension. A streamed
// sound's file goes beside the game file under this name.
std::string Pack_SoundFileName(const ProjectSound& sound);
