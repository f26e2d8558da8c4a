#pragma once
// Dates as game code sees them: a double of whole days since 1899-12-30 00:00 plus the elapsed
// fraction of the day (25569.0 is 1970-01-01 00:00:00 UTC); calendar fields follow the zone
// setting of DateZone.h.

// Registers the date built-ins in their fixed order (the last part of the misc group).
void RegisterDateFunctions();
