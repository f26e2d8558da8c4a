/*
 * Turns the typed path into an absolute one and refuses it, with a line for the player, when the
 * file or folder it names does not exist; path changes only on success.
 */
#include <string>

#include "Host/Dialogs/HostDialogs.h"
#include "Host/System/HostSystem.h"

namespace HostDialogs {

bool CheckPath(const Request& request, std::string* path, std::string* complaint) {
    if (path->empty()) {
        *complaint = "no file name";
        return false;
    }
    std::string full = HostSystem::FullPath(*path);
    if (request.kind == Kind::OpenFile) {
        if (!HostSystem::IsFile(full)) {
            *complaint = "no file '" + full + "'";
            return false;
        }
    } else {
        size_t slash = full.rfind('/');
        std::string folder = slash == 0 ? "/" : full.substr(0, slash);
        if (!HostSystem::IsDirectory(folder)) {
            *complaint = "no folder '" + folder + "'";
            return false;
        }
        std::string name = full.substr(slash + 1);
        // A dot anywhere in the name counts as an extension: with "sav", "game" becomes "game.sav"
        // and "v1.2" stays.
        if (!request.defaultExtension.empty() && name.find('.') == std::string::npos)
            full += "." + request.defaultExtension;
    }
    *path = full;
    return true;
}

}  // namespace HostDialogs
