/*
 * Returns the trimmed content of the first of two id files that holds more than white space; a
 * missing file counts as empty, and a fixed text is the fallback.
 */
#include <fstream>
#include <sstream>

#include "Host/System/HostSystem.h"

namespace HostSystem {

std::string MachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        std::string id = text.str();
        size_t first = id.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) continue;
        return id.substr(first, id.find_last_not_of(" \t\r\n") - first + 1);
    }
    return "NOT SUPPORTED";
}

}  // namespace HostSystem
