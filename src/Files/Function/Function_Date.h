#pragma once
// Dates as game code sees them: a double of whole days since 1899-12-30 00:00 plus the elapsed
// fraction of the day (25569.0 is 1970-01-01 00:00:00 UTC). A program-wide zone setting says
// whether calendar fields are local time or UTC.
#include <cstdint>
#include <ctime>

// The calendar fields of now by the zone setting; false when the clock gives none.
bool Date_CurrentFields(std::tm& fields);
// Whether calendar fields are local time (true, the start value) or UTC.
bool Date_IsLocal();

// Registers the date built-ins in their fixed order (the last part of the misc group).
void RegisterDateFunctions();
