#pragma once
// The operating system's folders, files and processes, as the file and support code needs them.
// Paths are byte strings with '/' separators; every path result is absolute unless said otherwise.
#include <functional>
#include <string>
#include <vector>

namespace HostSystem {

// Attribute bits of a directory entry, in the values the runner reports to games.
enum Attribute : int {
    AttrReadOnly = 1,   // the owner may not write it
    AttrHidden = 2,     // the name starts with a dot
    AttrSystem = 4,     // never set here
    AttrDirectory = 16,
    AttrArchive = 32,   // every regular file
};

// $XDG_DATA_HOME (else ~/.local/share) and $XDG_CONFIG_HOME (else ~/.config), without a
// trailing '/'; empty when neither the variable nor a home folder is known.
std::string LocalDataFolder();
std::string RoamingDataFolder();
// The folder for temporary files: $TMPDIR, else $TEMP, else $TMP, else /tmp.
std::string TempBaseFolder();
// The program file's full path (/proc/self/exe); empty when it cannot be read.
std::string ProgramPath();
// The process's current folder, without a trailing '/' except at the root.
std::string CurrentDirectory();

// The absolute form of path against the current folder: '\' becomes '/', repeated separators,
// "." and ".." are folded lexically. Empty for an empty path.
std::string FullPath(const std::string& path);
// path itself when something exists there; otherwise the first existing path whose components
// below base equal path's ignoring ASCII case; otherwise path. base is a folder path with a
// trailing '/' that path starts with.
std::string FindCaseInsensitive(const std::string& base, const std::string& path);

// Windows wildcard match of a file name ('*', '?', "*.*" for everything), ignoring ASCII case.
bool WildcardMatch(const char* pattern, const char* name);
// Calls found with each entry (name only, attributes) of the folder part of pattern whose name
// matches the last component; "." and ".." are among the entries. Stops early when found
// returns false.
void FindFiles(const std::string& pattern, const std::function<bool(const std::string&, int)>& found);
// The attribute bits of the entry at path (symbolic links report their target), -1 when none.
int Attributes(const std::string& path);

bool IsDirectory(const std::string& path);
// True when path names an existing thing that is neither a folder nor a device.
bool IsFile(const std::string& path);
// Creates one folder (mode 0777 less the umask); true when it was made or a folder is there.
bool MakeDirectory(const std::string& path);

// Creates a new private folder base/<prefix>XXXXXX with an unpredictable name; empty on failure.
std::string MakeTempFolder(const std::string& base, const std::string& prefix);
// Removes the folder and everything in it without following symbolic links; a folder without
// write permission is made writable first. The first failure stops the walk; false then.
bool RemoveTree(const std::string& path);

// The user's locale: its language ("da", "nb", "C" for the C locale) and territory ("DK", or
// empty), from LC_ALL, else LC_MESSAGES, else LANG.
std::string LocaleLanguage();
std::string LocaleTerritory();
// The kernel's version (major and minor of its release); false when it cannot be read.
bool KernelVersion(unsigned* major, unsigned* minor);
// True when an interface other than the loopback is up with an address.
bool NetworkConnected();
// The scheduling niceness of the calling thread; false when refused.
bool SetNice(int nice);

// Splits a parameter text by the Windows rules for command lines (blanks separate, double
// quotes group, backslashes escape quotes only).
std::vector<std::string> SplitArguments(const std::string& text);
// Starts program with the arguments (no shell; program is found in PATH when it has no '/'),
// in folder when it is not empty. Returns the process id, or -1.
int Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder);
// True once the process has ended (it is reaped then); also true for an unknown id.
bool ProcessFinished(int pid);
// Opens an http, https or mailto address with the desktop's handler (xdg-open); anything else
// is refused. True when the handler started.
bool OpenUrl(const std::string& url);

// The machine's identity: /etc/machine-id, else /var/lib/dbus/machine-id (surrounding white
// space removed), else "NOT SUPPORTED".
std::string MachineId();

// A shared library loaded with every symbol bound now and kept to itself; null when it cannot be
// loaded. A path without '/' is searched for as the dynamic loader searches.
void* OpenLibrary(const std::string& path);
// The address of an exported symbol, or null.
void* LibrarySymbol(void* library, const char* name);
void CloseLibrary(void* library);

}  // namespace HostSystem
