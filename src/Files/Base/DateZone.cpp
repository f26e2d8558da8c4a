/*
 * Turns a count of seconds into calendar fields through the C library; the zone flag kept here
 * steers only Date_CurrentFields, while Date_SecondsToFields takes the zone from its caller.
 */
#include "Files/Base/DateZone.h"

namespace {

bool g_local = true;

}  // namespace

bool Date_IsLocal() { return g_local; }

void Date_SetLocal(bool local) { g_local = local; }

bool Date_SecondsToFields(int64_t seconds, bool utc, std::tm& fields) {
    if (seconds < kDateFirstSecond || seconds > kDateLastSecond) return false;
    auto t = static_cast<std::time_t>(seconds);
    return (utc ? gmtime_r(&t, &fields) : localtime_r(&t, &fields)) != nullptr;
}

bool Date_CurrentFields(std::tm& fields) {
    return Date_SecondsToFields(static_cast<int64_t>(std::time(nullptr)), !g_local, fields);
}
