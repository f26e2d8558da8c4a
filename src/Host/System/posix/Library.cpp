/*
 * Loads shared libraries through the dl functions; a null library yields a null symbol and is
 * ignored on closing.
 */
#include <dlfcn.h>

#include "Host/System/HostSystem.h"

namespace HostSystem {

void* OpenLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* LibrarySymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

void CloseLibrary(void* library) {
    if (library) dlclose(library);
}

}  // namespace HostSystem
