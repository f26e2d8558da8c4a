/*
 * Reports the user's language and territory, the kernel version and whether a network is up, and
 * sets the process priority. Both locale functions cut their part from the one string UserLocale
 * picks, so "pt_BR.UTF-8" gives "pt" and "BR".
 */
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/resource.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <string>

#include "Host/System/HostSystem.h"

namespace HostSystem {

namespace {

// The locale that names the user's language: LC_ALL, else LC_MESSAGES, else LANG.
std::string UserLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty text counts as unset, and the next one is tried.
        if (value && *value) return value;
    }
    return "C";
}

}  // namespace

std::string LocaleLanguage() {
    std::string locale = UserLocale();
    if (locale == "POSIX" || locale.rfind("C.", 0) == 0) return "C";
    return locale.substr(0, locale.find_first_of("_.@"));
}

std::string LocaleTerritory() {
    std::string locale = UserLocale();
    size_t underscore = locale.find('_');
    if (underscore == std::string::npos) return "";
    std::string rest = locale.substr(underscore + 1);
    return rest.substr(0, rest.find_first_of(".@"));
}

bool KernelVersion(unsigned* major, unsigned* minor) {
    utsname name;
    if (uname(&name) != 0) return false;
    char* end = nullptr;
    *major = unsigned(std::strtoul(name.release, &end, 10));
    // "6.8.0-45" gives 6 and 8. A release without a leading number and a dot fails, with *major
    // already written.
    if (end == name.release || *end != '.') return false;
    *minor = unsigned(std::strtoul(end + 1, nullptr, 10));
    return true;
}

bool NetworkConnected() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (ifaddrs* entry = list; entry && !connected; entry = entry->ifa_next) {
        unsigned flags = entry->ifa_flags;
        bool up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
        // An interface may have no address at all; -1 then matches neither family.
        int family = entry->ifa_addr ? entry->ifa_addr->sa_family : -1;
        connected = up && (family == AF_INET || family == AF_INET6);
    }
    // The loop only walks the list, so the head is still valid here and frees every entry.
    freeifaddrs(list);
    return connected;
}

bool SetNice(int nice) { return setpriority(PRIO_PROCESS, 0, nice) == 0; }

}  // namespace HostSystem
