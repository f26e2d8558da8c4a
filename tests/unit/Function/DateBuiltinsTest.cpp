/*
 * Checks the date built-ins, which hold a date as a double: whole days, with 1 January 1970 as day
 * 25569, plus the time as a fraction of a day. A typical test builds a date with Create, hands it
 * by name to another built-in and compares the number or text that comes back. The zone mode is
 * state shared by these calls: 1 makes and splits dates in UTC, 0 in the local zone. The fixture
 * starts in mode 1, and a test that wants local time switches over itself.
 */
#include <cstdlib>
#include <ctime>
#include <string>

#include "Files/Function/Function_Misc.h"
#include "FunctionFixture.h"

namespace {

// Runs with a zone of its own, three hours east of UTC with no daylight saving, and the C
// locale's date and time texts; both are put back afterwards.
class DateBuiltins : public BuiltinTest {
protected:
    DateBuiltins() : BuiltinTest({InitMiscFunctions}) {}
    void SetUp() override {
        BuiltinTest::SetUp();
        // The old values must be read before setenv replaces them, since TearDown has no other
        // record of them.
        Save("TZ", m_tz);
        Save("LC_ALL", m_lcAll);
        // In a POSIX zone text the number is what is added to local time to reach UTC, so -3 lies
        // east: 12:00 local is 09:00 UTC.
        setenv("TZ", "ZZZ-3", 1);
        setenv("LC_ALL", "C", 1);
        // The C library keeps its own copy of the zone, so a change to TZ is followed by tzset
        // here and again in TearDown.
        tzset();
        Real("date_set_timezone", {Num(1)});
    }
    void TearDown() override {
        // The mode is reset through a built-in called by name, so this comes before the base class
        // takes its set-up down.
        Real("date_set_timezone", {Num(0)});
        Restore("TZ", m_tz);
        Restore("LC_ALL", m_lcAll);
        tzset();
        BuiltinTest::TearDown();
    }
    // The fields are read in whichever zone mode is set at the time of the call, so the same
    // numbers can give different dates.
    double Create(double y, double mo, double d, double h, double mi, double s) {
        return RealOf("date_create_datetime", {y, mo, d, h, mi, s});
    }

private:
    static void Save(const char* name, std::string& out) {
        const char* value = std::getenv(name);
        // The one-character text stands for a variable that was not set, which keeps it apart from
        // one set to an empty text; Restore then unsets it instead of writing a value.
        out = value ? value : std::string("\x01");
    }
    static void Restore(const char* name, const std::string& value) {
        if (value == "\x01")
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    std::string m_tz, m_lcAll;
};

TEST_F(DateBuiltins, CreateAndSplitInUtc) {
    double date = Create(2000, 1, 1, 12, 30, 15);
    // 12:30:15 is 12 * 3600 + 30 * 60 + 15 = 45015 seconds. A created date carries half a second
    // more, so a tiny rounding error in the double cannot tip it into second 14.
    EXPECT_DOUBLE_EQ(date, 36526 + 45015.5 / 86400);
    EXPECT_EQ(RealOf("date_get_year", {date}), 2000);
    EXPECT_EQ(RealOf("date_get_month", {date}), 1);
    EXPECT_EQ(RealOf("date_get_day", {date}), 1);
    EXPECT_EQ(RealOf("date_get_hour", {date}), 12);
    EXPECT_EQ(RealOf("date_get_minute", {date}), 30);
    EXPECT_EQ(RealOf("date_get_second", {date}), 15);
    EXPECT_EQ(RealOf("date_get_weekday", {date}), 6);  // a Saturday
    EXPECT_EQ(RealOf("date_date_of", {date}), 36526);
    EXPECT_NEAR(RealOf("date_time_of", {date}), 45015.5 / 86400, 1e-9);
    // The day of the year counts from 1, but the hour, minute and second of the year count from 0,
    // so on 1 January they equal the time of day.
    EXPECT_EQ(RealOf("date_get_day_of_year", {date}), 1);
    EXPECT_EQ(RealOf("date_get_hour_of_year", {date}), 12);
    EXPECT_EQ(RealOf("date_get_minute_of_year", {date}), 12 * 60 + 30);
    EXPECT_EQ(RealOf("date_get_second_of_year", {date}), (12 * 60 + 30) * 60 + 15);
    // Weeks count from 0: the seventh day of 2001 is still in week 0 and the eighth opens week 1.
    EXPECT_EQ(RealOf("date_get_week", {Create(2001, 1, 7, 0, 0, 0)}), 0);
    EXPECT_EQ(RealOf("date_get_week", {Create(2001, 1, 8, 0, 0, 0)}), 1);
    // Month 13 rolls over into January of the next year.
    double rolled = Create(2013, 13, 1, 0, 0, 0);
    EXPECT_EQ(RealOf("date_get_year", {rolled}), 2014);
    EXPECT_EQ(RealOf("date_get_month", {rolled}), 1);
    // A truncated month in date_create_datetime, a rounded one in date_create_date.
    EXPECT_EQ(RealOf("date_get_month", {Create(2001, 2.9, 1, 0, 0, 0)}), 2);
    EXPECT_EQ(RealOf("date_get_month", {RealOf("date_create_date", {2001, 2.9, 1})}), 3);
    // Dates near the epoch convert like every other date.
    EXPECT_EQ(RealOf("date_get_year", {25569.00001}), 1970);
}

TEST_F(DateBuiltins, CalendarQuestions) {
    // 2016 divides by 4. 2100 does too, but it is a century not divisible by 400, so it has no
    // leap day.
    EXPECT_EQ(RealOf("date_leap_year", {Create(2016, 6, 1, 0, 0, 0)}), 1);
    EXPECT_EQ(RealOf("date_leap_year", {Create(2100, 6, 1, 0, 0, 0)}), 0);
    EXPECT_EQ(RealOf("date_days_in_month", {Create(2016, 2, 10, 0, 0, 0)}), 29);
    EXPECT_EQ(RealOf("date_days_in_month", {Create(2015, 2, 10, 0, 0, 0)}), 28);
    EXPECT_EQ(RealOf("date_days_in_month", {Create(2015, 4, 10, 0, 0, 0)}), 30);
    EXPECT_EQ(RealOf("date_days_in_year", {Create(2000, 3, 1, 0, 0, 0)}), 366);
    EXPECT_EQ(RealOf("date_days_in_year", {Create(1999, 3, 1, 0, 0, 0)}), 365);
    EXPECT_EQ(RealOf("date_is_today", {RealOf("date_current_datetime", {})}), 1);
    EXPECT_EQ(RealOf("date_is_today", {Create(2000, 1, 1, 0, 0, 0)}), 0);

    // An initializer_list does not own its numbers. They live as long as the arrays declared
    // below, so a Case must not be copied somewhere that outlives them.
    struct Case { std::initializer_list<double> args; double expected; };
    // Being in the calendar is not enough: 1 January 1969 is refused for lying before 1970, and a
    // day of 1.5 for not being whole.
    const Case dates[] = {
        {{2016, 2, 29}, 1}, {{2015, 2, 29}, 0}, {{2000, 2, 29}, 1}, {{2100, 2, 29}, 0},
        {{1969, 1, 1}, 0},  {{2015, 0, 1}, 0},  {{2015, 1, 1.5}, 0}, {{2015, 12, 31}, 1},
    };
    for (const Case& c : dates) EXPECT_EQ(RealOf("date_valid_date", c.args), c.expected);
    const Case times[] = {{{24, 0, 0}, 0}, {{23, 59, 59}, 1}, {{-1, 0, 0}, 0}, {{0, 60, 0}, 0}};
    for (const Case& c : times) EXPECT_EQ(RealOf("date_valid_time", c.args), c.expected);
    // A text is not converted, so "1" makes the time invalid although it reads as a proper hour.
    EXPECT_EQ(Real("date_valid_time", {Str("1"), Num(0), Num(0)}), 0);
    // Month 13 rolls over when a date is created, but the validity check refuses it.
    EXPECT_EQ(RealOf("date_valid_datetime", {2013, 13, 1, 0, 0, 0}), 0);
    EXPECT_EQ(RealOf("date_valid_datetime", {2013, 12, 1, 23, 59, 59}), 1);
}

TEST_F(DateBuiltins, ShiftingAcrossMonthEndsAndLeapYears) {
    struct Case { const char* name; double n; int year, month, day, hour; };
    // The rows are independent, as the loop shifts the same 31 January 2013 each time. February
    // 2013 has 28 days, so its "31st" lies three days past the end, on 3 March. One second before
    // midnight falls on the 30th at hour 23.
    const Case cases[] = {
        {"date_inc_month", 1, 2013, 3, 3, 0},   // January 31 + 1 month: February 31 rolls over
        {"date_inc_year", 1, 2014, 1, 31, 0},
        {"date_inc_week", 1, 2013, 2, 7, 0},
        {"date_inc_day", 1.9, 2013, 2, 1, 0},   // truncated
        {"date_inc_hour", 1.9, 2013, 1, 31, 2}, // rounded
        {"date_inc_minute", 60, 2013, 1, 31, 1},
        {"date_inc_second", -1, 2013, 1, 30, 23},
    };
    double january31 = Create(2013, 1, 31, 0, 0, 0);
    for (const Case& c : cases) {
        double date = RealOf(c.name, {january31, c.n});
        EXPECT_EQ(RealOf("date_get_year", {date}), c.year) << c.name;
        EXPECT_EQ(RealOf("date_get_month", {date}), c.month) << c.name;
        EXPECT_EQ(RealOf("date_get_day", {date}), c.day) << c.name;
        EXPECT_EQ(RealOf("date_get_hour", {date}), c.hour) << c.name;
    }
    // 29 February 2017 does not exist, so one year after the leap day is 1 March.
    double leap = RealOf("date_inc_year", {Create(2016, 2, 29, 0, 0, 0), 1});
    EXPECT_EQ(RealOf("date_get_month", {leap}), 3);
    EXPECT_EQ(RealOf("date_get_day", {leap}), 1);
}

TEST_F(DateBuiltins, LocalTimeUsesTheZone) {
    Real("date_set_timezone", {Num(0)});
    EXPECT_EQ(Real("date_get_timezone", {}), 0);
    double local = Create(2000, 1, 1, 12, 0, 0);  // 09:00 UTC
    // The stored number is in UTC even when the fields were given in local time, which is why
    // changing the mode afterwards changes the hour read from the same date.
    EXPECT_NEAR(local, 36526 + (9 * 3600 + 0.5) / 86400, 1e-9);
    EXPECT_EQ(RealOf("date_get_hour", {local}), 12);
    // A 2 reads back as 1: the setting is kept as a yes or no.
    Real("date_set_timezone", {Num(2)});
    EXPECT_EQ(Real("date_get_timezone", {}), 1);
    EXPECT_EQ(RealOf("date_get_hour", {local}), 9);
    // A day that starts before midnight UTC: its local date is the next one.
    Real("date_set_timezone", {Num(0)});
    // 01:00 on 1 March is 22:00 UTC on the day before, and in the leap year 2000 that day is 29
    // February.
    double early = Create(2000, 3, 1, 1, 0, 0);
    EXPECT_EQ(RealOf("date_get_day", {early}), 1);
    Real("date_set_timezone", {Num(1)});
    EXPECT_EQ(RealOf("date_get_day", {early}), 29);
}

TEST_F(DateBuiltins, SpansComparisonsAndText) {
    // A year counts as 365.25 days and a month as a twelfth of that. Spans have no sign, so the
    // two dates may come in either order.
    EXPECT_NEAR(RealOf("date_year_span", {1000, 1365.25}), 1, 1e-12);
    EXPECT_NEAR(RealOf("date_month_span", {1365.25, 1000}), 12, 1e-12);
    EXPECT_NEAR(RealOf("date_week_span", {0, 14}), 2, 1e-12);
    EXPECT_EQ(RealOf("date_day_span", {5.5, 2}), 3.5);
    EXPECT_EQ(RealOf("date_hour_span", {1, 0.5}), 12);
    EXPECT_EQ(RealOf("date_minute_span", {0, 1}), 1440);
    EXPECT_EQ(RealOf("date_second_span", {0.5, 0}), 43200);
    // The same pair of dates gives three answers: equal by whole day, later by time (.9 against
    // .1) and, with the arguments swapped, earlier as a whole.
    EXPECT_EQ(RealOf("date_compare_date", {41000.9, 41000.1}), 0);
    EXPECT_EQ(RealOf("date_compare_time", {41000.9, 41000.1}), 1);
    EXPECT_EQ(RealOf("date_compare_datetime", {41000.1, 41000.9}), -1);
    double date = Create(2000, 1, 1, 12, 30, 15);
    EXPECT_EQ(Text("date_datetime_string", {Num(date)}), "Sat Jan  1 12:30:15 2000");
    EXPECT_EQ(Text("date_date_string", {Num(date)}), "01/01/00");
    EXPECT_EQ(Text("date_time_string", {Num(date)}), "12:30:15");
    EXPECT_EQ(Text("date_time_string", {Num(1e9)}), "invalid time");
    // A time of day stands on day 0, as date_time_of gives it.
    EXPECT_NEAR(RealOf("date_create_time", {12, 30, 15}), 45015.0 / 86400, 1e-12);
}

TEST_F(DateBuiltins, DatesWithoutFieldsEndNothing) {
    // These values lie far outside the range of dates or, like day 0, before 1970; the fields
    // answer 0. Converting 1e300 straight to an integer type would be undefined behaviour in C++,
    // so the range has to be checked first.
    for (double date : {1e300, -1e300, 0.0, 1e9}) {
        EXPECT_EQ(RealOf("date_get_year", {date}), 0);
        EXPECT_EQ(RealOf("date_days_in_month", {date}), 0);
        // The result does not matter here; the call just has to return.
        RealOf("date_inc_month", {date, 1e12});
    }
    EXPECT_EQ(RealOf("date_valid_datetime", {1e300, 1, 1, 0, 0, 0}), 0);
}

TEST_F(DateBuiltins, DatesBefore1970AreAFatalError) {
    Code_QuietErrors = true;  // the fatal report only marks the run
    double date = RealOf("date_create_date", {1969, 12, 31});
    EXPECT_TRUE(Code_ErrorFlag);
    // The result is not day 25568. It is second -1, the value mktime returns on failure, plus the
    // usual half second: (-1 + 0.5) / 86400 of a day before 1970.
    EXPECT_NEAR(date, 25569 - 0.5 / 86400, 1e-9);
    // The flag stays up until it is lowered, so it is cleared before each further call; otherwise
    // the next check would see the old error.
    Code_ErrorFlag = false;
    Create(1969, 12, 31, 23, 59, 59);
    EXPECT_TRUE(Code_ErrorFlag);
    Code_ErrorFlag = false;
    // The first second of 1970 is the earliest accepted, one second after the date refused above.
    Create(1970, 1, 1, 0, 0, 0);
    EXPECT_FALSE(Code_ErrorFlag);
}

}  // namespace
