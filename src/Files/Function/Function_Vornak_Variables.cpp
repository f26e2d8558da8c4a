// The device variables, read from the platform answers the device built-ins give.
#include <cstdint>

#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Device.h"

namespace {

constexpr double kNoDevice = -1;   // device_ios_unknown
constexpr double kNoBrowser = -1;  // browser_not_a_browser

// The reader is a template argument, so each variable gets a getter of its own with the required
// signature and no stored state. The instance and the index are ignored.
template <double (*Read)()>
bool Get(CInstance*, int32_t, ScriptValue* value) {
    ScriptValue_SetReal(*value, Read());
    return true;
}
double OsType() { return Platform_GetOSType(); }
double OsDevice() { return kNoDevice; }
double OsBrowser() { return kNoBrowser; }

}  // namespace

// A reader must be exactly a double function without arguments. The version and display functions
// fit as they are; the type goes through OsType, which converts its answer.
void InitVornakVariables() {
    Variable_AddBuiltIn("os_type", Get<OsType>, nullptr);
    Variable_AddBuiltIn("os_device", Get<OsDevice>, nullptr);
    Variable_AddBuiltIn("os_version", Get<Platform_GetOSVersion>, nullptr);
    Variable_AddBuiltIn("os_browser", Get<OsBrowser>, nullptr);
    Variable_AddBuiltIn("browser_width", Get<Platform_GetDisplayWidth>, nullptr);
    Variable_AddBuiltIn("browser_height", Get<Platform_GetDisplayHeight>, nullptr);
}
