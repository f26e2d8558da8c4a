#pragma once
// The clock's calendar as game code sees it: a program-wide zone setting (local time or UTC)
// and the calendar fields of an instant, for the instants that have them (1969-12-31 12:00:00
// to 3001-01-01 20:59:59 UTC).
#include <cstdint>
#include <ctime>

constexpr int64_t kDateFirstSecond = -43200;
constexpr int64_t kDateLastSecond = 32535291599;

// Whether calendar fields are local time (true, the start value) or UTC.
bool Date_IsLocal();
void Date_SetLocal(bool local);
// The calendar fields of seconds since 1970-01-01 00:00 UTC, in UTC or local time; false for an
// instant outside the range or one the C library cannot convert.
bool Date_SecondsToFields(int64_t seconds, bool utc, std::tm& fields);
// The calendar fields of now by the zone setting; false when the clock gives none.
bool Date_CurrentFields(std::tm& fields);
