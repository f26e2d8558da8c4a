/*
 * Converts between date numbers, seconds since 1970 and calendar fields, and answers date
 * questions for scripts. A date passes through DateToSeconds and DateToFields to reach a std::tm,
 * and comes back through FieldsToSeconds and SecondsToDate. Getters share one template filled with
 * small functions over the fields; shifts change one field and let the C library roll over the
 * rest; spans and comparisons work on the numbers alone. The zone setting is shared state:
 * date_set_timezone changes it, creating, reading and formatting follow it at the time of the
 * call, and shifts keep to UTC.
 */
#include "Files/Function/Function_Date.h"

#include <locale.h>

#include <climits>
#include <cmath>

#include "Files/Base/Common.h"
#include "Files/Base/DateZone.h"
#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/VM_Operand.h"
#include "Files/Function/Function_Value.h"

namespace {

constexpr double kUnixEpochDate = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
// Equals the value mktime and timegm return on failure, so their failures and the refusals in
// FieldsToSeconds look the same to callers.
constexpr int64_t kNoSeconds = -1;

using Args = ScriptValue*;

// The half second keeps the trip back exact for seconds from 0 up: DateToSeconds truncates, and
// without the margin a rounding error just below a whole second would lose that second. Second 1
// is stored as 1.5 seconds and truncates back to 1.
double SecondsToDate(int64_t seconds) { return (double(seconds) + 0.5) / kSecondsPerDay + kUnixEpochDate; }

int64_t DateToSeconds(double date) { return Real_TruncateToInt64((date - kUnixEpochDate) * kSecondsPerDay); }

// The default for utc is evaluated at each call, so it follows the zone setting in force then. The
// fields may be used only when this returns true.
bool DateToFields(double date, std::tm& fields, bool utc = !Date_IsLocal()) {
    return Date_SecondsToFields(DateToSeconds(date), utc, fields);
}

// The instant of the fields (out-of-range fields roll over); -1 for years before 1969 or after
// 2001 + 1000, or for an instant without calendar fields.
int64_t FieldsToSeconds(std::tm fields, bool utc) {
    // Tests the year field before roll-over: year 1960 with month 121 is refused although it would
    // roll over to January 1970. The test also catches years that Field has held at its limits.
    if (fields.tm_year < 69 || fields.tm_year > 1101) return kNoSeconds;
    // A negative value makes mktime work out whether daylight saving applies; a leftover 0 would
    // put local summer times an hour off.
    fields.tm_isdst = -1;
    // Both calls normalize the record they are given. It is this function's own copy, so the
    // caller's fields stay as they were.
    std::time_t t = utc ? timegm(&fields) : mktime(&fields);
    auto seconds = static_cast<int64_t>(t);
    if (seconds < kDateFirstSecond || seconds > kDateLastSecond) return kNoSeconds;
    return seconds;
}

// By these tests 2024 and 2000 are leap years and 1900 is not.
bool IsLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int month, int64_t year) {  // month 1 to 12
    static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

bool ValidDate(int64_t day, int64_t month, int64_t year) {
    // The month tests must come before DaysInMonth, which indexes its table with month - 1
    // unchecked. There is no upper limit on the year.
    return year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(int(month), year);
}

bool ValidTime(int64_t hour, int64_t minute, int64_t second) {
    // The unsigned casts turn a negative value into a huge one, so a single comparison covers both
    // ends of the range.
    return uint64_t(hour) <= 23 && uint64_t(minute) <= 59 && uint64_t(second) <= 59;
}

// Gives the seconds since the start of the year; the day counts from 1, hence the - 1. For 1 March
// 2024 at midnight the days are 31 + 29 + 1 - 1 = 60, which gives 5184000.
int64_t SecondsOfYear(int64_t year, int month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
    if (year < 0) return 0;
    int64_t days = 0;
    for (int m = 1; m < month; ++m) days += DaysInMonth(m, year);
    return (((days + day - 1) * 24 + hour) * 60 + minute) * 60 + second;
}

// Whole reals only: the arguments as integers, or false.
bool WholeArgs(int32_t argc, int32_t needed, const Args args, int64_t* out) {
    if (argc != needed) return false;
    for (int32_t i = 0; i < needed; ++i) {
        // The kind is tested before the real is read. 2.0 passes and 2.5 fails, as does NaN, which
        // is unequal to itself. On false, out may be only partly filled, so callers read it only
        // after true.
        if (args[i].Kind() != VALUE_REAL || std::trunc(args[i].real) != args[i].real) return false;
        out[i] = Real_TruncateToInt64(args[i].real);
    }
    return true;
}

int Truncated(const ScriptValue& value) { return Real_TruncateToInt32(Value_Number(value)); }

void SetNumber(ScriptValue& result, double number) { ScriptValue_SetReal(result, number); }

// Fields beyond the 32-bit range would wrap in the C library's record: they are held at its limits,
// which every conversion refuses.
int Field(int64_t value) { return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : int(value); }

// ---- Making dates ----

void F_DateCurrentDateTime(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    // Registered under three names, so date_current_date and date_current_time also give the full
    // date with its time of day.
    SetNumber(result, SecondsToDate(static_cast<int64_t>(std::time(nullptr))));
}

void CreateFromFields(ScriptValue& result, int64_t year, int64_t month, int day, int hour, int minute, int second) {
    std::tm fields{};
    // Years before 1900 are held at 0, which FieldsToSeconds still refuses because it is below 69.
    fields.tm_year = year - 1900 < 0 ? 0 : Field(year - 1900);
    fields.tm_mon = Field(month - 1);
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    int64_t seconds = FieldsToSeconds(fields, !Date_IsLocal());
    // The mark has to be tested before the conversion, since SecondsToDate would turn -1 into an
    // ordinary-looking number just below 25569.
    if (seconds == kNoSeconds)
        Code_RuntimeError("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
    SetNumber(result, SecondsToDate(seconds));
}

// Only the year is rounded here and the other parts are truncated, while date_create_date rounds
// all three of its parts: a month of 2.7 counts as 2 here and as 3 there.
void F_DateCreateDateTime(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CreateFromFields(result, Value_Rounded(args[0]), Truncated(args[1]), Truncated(args[2]),
                     Truncated(args[3]), Truncated(args[4]), Truncated(args[5]));
}

void F_DateCreateDate(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    CreateFromFields(result, Value_Rounded(args[0]), Value_Rounded(args[1]), Value_Rounded(args[2]), 0, 0, 0);
}

// A time of day on day 0: the fraction of the day that date_time_of gives.
void F_DateCreateTime(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Summed as doubles and not range-checked: 6, 30, 0 gives 23400 / 86400, about 0.2708, and 25
    // hours gives a number above 1.
    double seconds = double(Value_Rounded(args[0])) * 3600 + double(Value_Rounded(args[1])) * 60 + Value_Rounded(args[2]);
    SetNumber(result, seconds / kSecondsPerDay);
}

// ---- Testing ----

void F_DateValidDateTime(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    int64_t v[6];
    // Scripts pass year, month, day while ValidDate takes day, month, year, hence the reversed
    // indexes. The && keeps v from being read when WholeArgs has not filled it.
    bool valid = WholeArgs(argc, 6, args, v) && ValidDate(v[2], v[1], v[0]) && ValidTime(v[3], v[4], v[5]);
    SetNumber(result, valid ? 1 : 0);
}

void F_DateValidDate(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    int64_t v[3];
    SetNumber(result, WholeArgs(argc, 3, args, v) && ValidDate(v[2], v[1], v[0]) ? 1 : 0);
}

void F_DateValidTime(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    int64_t v[3];
    SetNumber(result, WholeArgs(argc, 3, args, v) && ValidTime(v[0], v[1], v[2]) ? 1 : 0);
}

// A built-in that answers from the fields of its date argument; a date without fields gives 0.
template <double (*Answer)(const std::tm&)>
void F_FromFields(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    std::tm fields{};
    // Nothing is written when the conversion fails, so the 0 has to be in the result already on
    // entry.
    if (DateToFields(Value_Number(args[0]), fields)) SetNumber(result, Answer(fields));
}

// tm_year counts from 1900; it is widened before the addition so that a large value cannot
// overflow an int.
int64_t Year(const std::tm& f) { return int64_t(f.tm_year) + 1900; }

double LeapYear(const std::tm& f) { return IsLeapYear(Year(f)) ? 1 : 0; }
double DaysInMonthOf(const std::tm& f) { return DaysInMonth(f.tm_mon + 1, Year(f)); }
double DaysInYear(const std::tm& f) { return IsLeapYear(Year(f)) ? 366 : 365; }
// The year and the day of the year already settle the day. If the current fields cannot be had,
// the answer is 0.
double IsToday(const std::tm& f) {
    std::tm now{};
    return Date_CurrentFields(now) && now.tm_year == f.tm_year && now.tm_mon == f.tm_mon && now.tm_yday == f.tm_yday
               ? 1
               : 0;
}

double GetYear(const std::tm& f) { return double(Year(f)); }
double GetMonth(const std::tm& f) { return f.tm_mon + 1; }
// tm_yday starts at 0, so weeks are blocks of seven days from 1 January, whatever weekday that is:
// 1 to 7 January give 0 and 31 December gives 52.
double GetWeek(const std::tm& f) { return f.tm_yday / 7; }
double GetDay(const std::tm& f) { return f.tm_mday; }
double GetHour(const std::tm& f) { return f.tm_hour; }
double GetMinute(const std::tm& f) { return f.tm_min; }
double GetSecond(const std::tm& f) { return f.tm_sec; }
// The C library counts weekdays from Sunday as 0.
double GetWeekday(const std::tm& f) { return f.tm_wday; }
// The offset lets the day of the year start at 1 while hours, minutes and seconds start at 0: at
// 05:00 on 1 January, GetDayOfYear passes 1 and gets 1, and GetHourOfYear passes 0 and gets 5.
int64_t SecondsOfYearOf(const std::tm& f, int dayOffset) {
    return SecondsOfYear(Year(f), f.tm_mon + 1, f.tm_mday + dayOffset, f.tm_hour, f.tm_min, f.tm_sec);
}
double GetDayOfYear(const std::tm& f) { return double(SecondsOfYearOf(f, 1) / 86400); }
double GetHourOfYear(const std::tm& f) { return double(SecondsOfYearOf(f, 0) / 3600); }
double GetMinuteOfYear(const std::tm& f) { return double(SecondsOfYearOf(f, 0) / 60); }
double GetSecondOfYear(const std::tm& f) { return double(SecondsOfYearOf(f, 0)); }

// ---- Shifting, always in UTC ----

enum class Unit { Year, Month, Week, Day, Hour, Minute, Second };

// Reads and rebuilds the fields in UTC, so a day is 86400 seconds whatever the zone setting. Days
// that do not exist roll over: 31 January 2023 plus one month becomes 31 February and so 3 March,
// and 29 February 2024 plus one year becomes 1 March 2025.
template <Unit U>
void F_DateInc(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    std::tm fields{};
    int64_t seconds = kNoSeconds;
    if (DateToFields(Value_Number(args[0]), fields, true)) {
        // A count of days is truncated and the other units are rounded, so 1.7 adds one day but
        // two weeks. The count is 64 bits wide, so the sums below are formed in 64 bits before
        // Field narrows them.
        int64_t n = U == Unit::Day ? Truncated(args[1]) : Value_Rounded(args[1]);
        switch (U) {
            case Unit::Year: fields.tm_year = Field(fields.tm_year + n); break;
            case Unit::Month: fields.tm_mon = Field(fields.tm_mon + n); break;
            case Unit::Week: fields.tm_mday = Field(fields.tm_mday + 7 * n); break;
            case Unit::Day: fields.tm_mday = Field(fields.tm_mday + n); break;
            case Unit::Hour: fields.tm_hour = Field(fields.tm_hour + n); break;
            case Unit::Minute: fields.tm_min = Field(fields.tm_min + n); break;
            case Unit::Second: fields.tm_sec = Field(fields.tm_sec + n); break;
        }
        seconds = FieldsToSeconds(fields, true);
    }
    // When the date has no fields or the shifted one is refused, seconds is still -1 and the
    // result is 25569 - 0.5 / 86400, not an error.
    SetNumber(result, SecondsToDate(seconds));
}

// ---- Spans and comparisons ----

template <int Scale>
void F_DateSpan(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    // Units per day, indexed by Scale: 1 / 365.25 for years, 12 / 365.25 for months, 1 / 7 for
    // weeks, then hours, minutes and seconds. A span of 1461 days gives about 4 years or 48
    // months; fractions are kept.
    static const double kFactors[] = {0.0027378507871321013, 0.03285420944558522, 0.14285714285714285, 24, 1440, 86400};
    SetNumber(result, std::fabs((Value_Number(args[0]) - Value_Number(args[1])) * kFactors[Scale]));
}

// A date is already counted in days, so no factor is needed and kFactors has no entry for them.
void F_DateDaySpan(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    double a = Arg_GetReal(args, 0), b = Arg_GetReal(args, 1);
    SetNumber(result, std::fabs(a > b ? a - b : b - a));
}

// Equality is exact, so dates less than a second apart still differ. A NaN fails both tests and
// gives -1.
double Compare(double a, double b) { return a == b ? 0 : a > b ? 1 : -1; }
double DatePart(double d) { return Real_TruncateToInt32(d); }
// Keeps the sign of the date: -1.25 gives -0.25.
double TimePart(double d) { return d - std::trunc(d); }

template <double (*Part)(double)>
void F_DateCompare(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, Compare(Part(Value_Number(args[0])), Part(Value_Number(args[1]))));
}

// Lets F_DateCompare compare complete dates, with no part taken out.
double Whole(double d) { return d; }

void F_DateDateOf(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, DatePart(Value_Number(args[0])));
}

void F_DateTimeOf(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    SetNumber(result, TimePart(Value_Number(args[0])));
}

// ---- Text, in the user's own date and time format ----

template <char Conversion>
void F_DateText(ScriptValue& result, CInstance*, CInstance*, int32_t, Args args) {
    std::tm fields{};
    // This text is what the script gets when the date has no fields.
    char text[1024] = "invalid time";
    const char format[] = {'%', Conversion, 0};
    if (DateToFields(Value_Number(args[0]), fields)) {
        locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
        // newlocale gives null when the locale cannot be loaded, and strftime_l needs a valid one,
        // so the C locale takes its place. Only one of the two objects ever exists, and the single
        // freelocale below releases it.
        locale_t locale = user ? user : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
        // On a return of 0 the buffer contents are unspecified, so the text is made empty.
        if (strftime_l(text, sizeof text, format, &fields, locale) == 0) text[0] = 0;
        freelocale(locale);
    }
    ScriptValue_SetString(result, String_Duplicate(text));
}

// ---- Zone ----

void F_DateSetTimezone(ScriptValue&, CInstance*, CInstance*, int32_t, Args args) { Date_SetLocal(Value_Rounded(args[0]) == 0); }

// Mirrors the setter, where 0 means local time and any other number means UTC: after setting 5
// this reads back 1.
void F_DateGetTimezone(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) { SetNumber(result, Date_IsLocal() ? 0 : 1); }

}  // namespace

// The span indexes must match the order of kFactors; days use their own function, so hours follow
// weeks as index 3. The letters given to F_DateText are strftime conversions: c for date and time,
// x for the date, X for the time.
void RegisterDateFunctions() {
    Function_Register("date_current_datetime", F_DateCurrentDateTime, 0);
    Function_Register("date_current_date", F_DateCurrentDateTime, 0);
    Function_Register("date_current_time", F_DateCurrentDateTime, 0);
    Function_Register("date_create_datetime", F_DateCreateDateTime, 6);
    Function_Register("date_create_date", F_DateCreateDate, 3);
    Function_Register("date_create_time", F_DateCreateTime, 3);
    Function_Register("date_valid_datetime", F_DateValidDateTime, 6);
    Function_Register("date_valid_date", F_DateValidDate, 3);
    Function_Register("date_valid_time", F_DateValidTime, 3);
    Function_Register("date_inc_year", F_DateInc<Unit::Year>, 2);
    Function_Register("date_inc_month", F_DateInc<Unit::Month>, 2);
    Function_Register("date_inc_week", F_DateInc<Unit::Week>, 2);
    Function_Register("date_inc_day", F_DateInc<Unit::Day>, 2);
    Function_Register("date_inc_hour", F_DateInc<Unit::Hour>, 2);
    Function_Register("date_inc_minute", F_DateInc<Unit::Minute>, 2);
    Function_Register("date_inc_second", F_DateInc<Unit::Second>, 2);
    Function_Register("date_get_year", F_FromFields<GetYear>, 1);
    Function_Register("date_get_month", F_FromFields<GetMonth>, 1);
    Function_Register("date_get_week", F_FromFields<GetWeek>, 1);
    Function_Register("date_get_day", F_FromFields<GetDay>, 1);
    Function_Register("date_get_hour", F_FromFields<GetHour>, 1);
    Function_Register("date_get_minute", F_FromFields<GetMinute>, 1);
    Function_Register("date_get_second", F_FromFields<GetSecond>, 1);
    Function_Register("date_get_weekday", F_FromFields<GetWeekday>, 1);
    Function_Register("date_get_day_of_year", F_FromFields<GetDayOfYear>, 1);
    Function_Register("date_get_hour_of_year", F_FromFields<GetHourOfYear>, 1);
    Function_Register("date_get_minute_of_year", F_FromFields<GetMinuteOfYear>, 1);
    Function_Register("date_get_second_of_year", F_FromFields<GetSecondOfYear>, 1);
    Function_Register("date_year_span", F_DateSpan<0>, 2);
    Function_Register("date_month_span", F_DateSpan<1>, 2);
    Function_Register("date_week_span", F_DateSpan<2>, 2);
    Function_Register("date_day_span", F_DateDaySpan, 2);
    Function_Register("date_hour_span", F_DateSpan<3>, 2);
    Function_Register("date_minute_span", F_DateSpan<4>, 2);
    Function_Register("date_second_span", F_DateSpan<5>, 2);
    Function_Register("date_compare_datetime", F_DateCompare<Whole>, 2);
    Function_Register("date_compare_date", F_DateCompare<DatePart>, 2);
    Function_Register("date_compare_time", F_DateCompare<TimePart>, 2);
    Function_Register("date_date_of", F_DateDateOf, 1);
    Function_Register("date_time_of", F_DateTimeOf, 1);
    Function_Register("date_datetime_string", F_DateText<'c'>, 1);
    Function_Register("date_date_string", F_DateText<'x'>, 1);
    Function_Register("date_time_string", F_DateText<'X'>, 1);
    Function_Register("date_days_in_month", F_FromFields<DaysInMonthOf>, 1);
    Function_Register("date_days_in_year", F_FromFields<DaysInYear>, 1);
    Function_Register("date_leap_year", F_FromFields<LeapYear>, 1);
    Function_Register("date_is_today", F_FromFields<IsToday>, 1);
    Function_Register("date_set_timezone", F_DateSetTimezone, 1);
    Function_Register("date_get_timezone", F_DateGetTimezone, 0);
}
