#pragma once

namespace inst {

// The server's wall-clock time as a Julian day (local time, as DATE stores it);
// to the second, or with fractions of a second.
double julianNow(bool withFraction);

} // namespace inst
