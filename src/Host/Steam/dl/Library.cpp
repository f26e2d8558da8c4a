// The library backend: "libsteam_api.so" from the program's folder, else from the system's path.
#include <dlfcn.h>

#include <cerrno>

#include "Host/Steam/HostSteam.h"
#include "Host/System/HostSystem.h"

namespace HostSteam {

// Position is the contract: Resolve takes an index into this list, and the order matches the
// members of EntryPoints, from Init at 0 through RegisterCallback at 10.
const char* const kEntryPointNames[kEntryPointCount] = {
    "SteamAPI_Init",          "SteamAPI_RunCallbacks",      "SteamAPI_Shutdown",         "SteamClient",
    "SteamFriends",           "SteamRemoteStorage",         "SteamScreenshots",          "SteamUser",
    "SteamUserStats",         "SteamUtils",                 "SteamAPI_RegisterCallback", "SteamAPI_UnregisterCallback",
    "SteamAPI_RegisterCallResult", "SteamAPI_UnregisterCallResult",
};

namespace {

// dlerror answers null when nothing has failed since it was last read, and reading it clears it,
// so each failure's text can be fetched once.
std::string DlError() {
    const char* text = dlerror();
    return text ? text : "";
}

class LibraryBackend final : public Backend {
public:
    bool Load(int* error, std::string* text) override {
        std::string program = HostSystem::ProgramPath();
        std::string::size_type slash = program.rfind('/');
        // An unknown program path comes back empty and has no slash, which leaves only the system
        // search.
        if (slash != std::string::npos) {
            std::string beside = program.substr(0, slash + 1) + kLibraryName;
            m_handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (!m_handle) {
            // Cleared so that the code reported below belongs to this second attempt; it stays 0
            // if the loader sets none.
            errno = 0;
            m_handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
        }
        if (m_handle) return true;
        *error = errno;
        *text = DlError();
        return false;
    }
    bool Resolve(int index, int* error, std::string* text) override {
        // Discards any older message so that the text reported below is about this symbol.
        dlerror();
        errno = 0;
        if (m_handle && dlsym(m_handle, kEntryPointNames[index])) return true;
        *error = errno;
        *text = DlError();
        return false;
    }
    // The interfaces behind the names are laid out by the library's own SDK; nothing here may
    // call into them blindly.
    const EntryPoints* Table() override { return nullptr; }
    void Unload() override {
        if (m_handle) dlclose(m_handle);
        // Forgetting the handle makes a repeated Unload harmless and lets Load try afresh.
        m_handle = nullptr;
    }

private:
    void* m_handle = nullptr;
};

LibraryBackend g_library;
Backend* g_active = &g_library;

}  // namespace

Backend& ActiveBackend() { return *g_active; }
// Only the pointer is kept, so an installed backend must outlive its use; the previous one is not
// unloaded.
void SetBackend(Backend* backend) { g_active = backend ? backend : &g_library; }

}  // namespace HostSteam
