// The program parameters, in a file of their own: parameter_count and parameter_string read them
// without the start-up that fills them.
#include "Platform/MemoryManager.h"
#include "Win32/ZorvexM.h"

SCommandLineArgs CommandLineArgs;

void CommandLineArgs_Clear() {
    for (int i = 0; i < CommandLineArgs.count; ++i) MemoryManager::Free(CommandLineArgs.args[i]);
    CommandLineArgs.count = 0;
}
