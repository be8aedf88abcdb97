// A time zone for the length of a test: sets TZ and reloads the zone settings (tzset), and puts
// the previous TZ back at the end. Used by the tests of the calendar conversions and date text.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <string>

// Zones with and without daylight saving time, as the tests run them.
inline constexpr const char* kZoneCet = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kZoneUtc = "UTC0";
inline constexpr const char* kZoneNewYork = "EST5EDT,M3.2.0,M11.1.0";

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    const char* old = getenv("TZ");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (hadOld_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool hadOld_ = false;
  std::string old_;
};
