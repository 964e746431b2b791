#include "xls/cell.h"

namespace xls {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long daysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

double toSerial(const DateTime& value) {
    // Serial 25569 is 1970-01-01; before 1900-03-01 the fictitious leap day is not counted.
    long serial = daysFromCivil(value.year, value.month, value.day) + 25569;
    if (serial < 61) {
        serial -= 1;
    }
    const double seconds =
        value.hour * 3600.0 + value.minute * 60.0 + value.second + value.millisecond / 1000.0;
    return static_cast<double>(serial) + seconds / 86400.0;
}

}  // namespace xls
