// Date and time text: the name and zone tables, the formatter TimeToTextA/W, the
// reader ParseDateTimeA/W with its token heuristics, TextToTimeA/W on the platform's calendar
// conversions, and the month, weekday and zone look-ups. One template serves 8-bit and 16-bit text.
#include "textlib/datetime.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <utility>

#include "charunit.h"
#include "platform/kernel/timezone.h"
#include "textlib/charclass.h"
#include "textlib/strcopy.h"

using textlib_detail::UnitValue;

// clang-format off
const char* DayNameTable[7] = {"So ", "Mo ", "Di ", "Mi ", "Do ", "Fr ", "Sa "};
// Each weekday entry has three characters and each month entry four, because the formatter copies
// fixed counts without looking for a terminator. The pointers are not const, as SetNamesT
// redirects them.
const WCHAR* DayNameTableW[7] = {u"So ", u"Mo ", u"Di ", u"Mi ", u"Do ", u"Fr ", u"Sa "};
// "Mär." is byte 0xE4 in code page 1252; the 16-bit March is "Mar.".
const char* MonthNameTable[12] = {"Jan.", "Feb.", "Mär.", "Apr.", "Mai.", "Jun.",
                                  "Jul.", "Aug.", "Sep.", "Okt.", "Nov.", "Dez."};
const WCHAR* MonthNameTableW[12] = {u"Jan.", u"Feb.", u"Mar.", u"Apr.", u"Mai.", u"Jun.",
                                    u"Jul.", u"Aug.", u"Sep.", u"Okt.", u"Nov.", u"Dez."};
// SetNamesT leaves the English names alone, so month look-ups accept them whatever names are
// installed.
const char* const EnglishMonthNameTable[12] = {"Jan.", "Feb.", "Mar.", "Apr.", "May.", "Jun.",
                                               "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
const WCHAR* const EnglishMonthNameTableW[12] = {u"Jan.", u"Feb.", u"Mar.", u"Apr.", u"May.",
                                                 u"Jun.", u"Jul.", u"Aug.", u"Sep.", u"Oct.",
                                                 u"Nov.", u"Dec."};

// Sorted by name length, then name: ZoneOffsetFromName relies on this order ("ACTS" as listed).
const TimeZoneEntry TimeZoneTable[TIME_ZONE_COUNT] = {
  {2, "WT", 0},
  {3, "ADT", 400},    {3, "AST", 300},    {3, "CET", 100},    {3, "CST", -600},
  {3, "EAT", 300},    {3, "EDT", -400},   {3, "EST", -500},   {3, "FET", 300},
  {3, "GMT", 0},      {3, "HST", -1000},  {3, "JST", 900},    {3, "MDT", -600},
  {3, "MEZ", 100},    {3, "MSD", 400},    {3, "MSK", 300},    {3, "MST", -700},
  {3, "OEZ", 200},    {3, "PDT", -700},   {3, "PST", -800},   {3, "UTC", 0},
  {3, "WAT", 100},    {3, "WST", 100},
  {4, "ACDT", 1030},  {4, "ACTS", 930},   {4, "AEDT", 1100},  {4, "AEST", 1000},
  {4, "AKDT", -800},  {4, "AKST", -900},  {4, "AWDT", 900},   {4, "AWST", 800},
  {4, "CAST", 800},   {4, "CEST", 200},   {4, "EAST", -600},  {4, "MESZ", 200},
  {4, "NZDT", 1300},  {4, "NZST", 1200},  {4, "OESZ", 300},   {4, "WAST", 200},
  {5, "ACWST", 845},
};
// clang-format on
static_assert(sizeof(TimeZoneEntry) == 10, "a zone entry is 10 bytes");

namespace {

// The replacement names of SetDateNamesA/W.
char g_monthNamesA[48];
// Seven names of three characters, and above twelve of four, packed without terminators.
char g_dayNamesA[21];
WCHAR g_monthNamesW[48];
WCHAR g_dayNamesW[21];

// The ZoneBiasCache, filled once per process.
std::once_flag g_zoneBiasOnce;
int32_t g_zoneBias = -1;

// Picks the name tables by character type, so that one template body serves both widths.
template <class Ch>
struct Names;
template <>
struct Names<char> {
  static const char* const* Days() { return DayNameTable; }
  static const char* const* Months() { return MonthNameTable; }
  static const char* const* English() { return EnglishMonthNameTable; }
};
template <>
struct Names<WCHAR> {
  static const WCHAR* const* Days() { return DayNameTableW; }
  static const WCHAR* const* Months() { return MonthNameTableW; }
  static const WCHAR* const* English() { return EnglishMonthNameTableW; }
};

inline unsigned LowerAscii(unsigned u) {
  return u >= 'A' && u <= 'Z' ? u + 32 : u;
}
inline bool IsDigit(unsigned u) {
  return u >= '0' && u <= '9';
}
// The class of a unit in the inline tests other than the separator scan: above 255 CC_OTHER.
inline DWORD ClassOf(unsigned u) {
  // The table is indexed by values up to 255, so larger units must be answered before the access.
  return u > 255 ? CC_OTHER : CharClassTable[u];
}
// Letters and digits after "PM" or 'Z' that make it part of a longer word.
constexpr DWORD kWordFollow = CC_DIGIT | CC_UPPER | CC_LOWER | CC_UPPER_LATIN1 | CC_LOWER_LATIN1;
// A word goes on over ASCII letters and every char from 128 up.
inline bool ExtendsWord(unsigned u) {
  return u >= 128 || (ClassOf(u) & (CC_UPPER | CC_LOWER)) != 0;
}
inline bool IsSign(unsigned c) {
  return c == '+' || c == '-';
}
inline bool Within(int32_t v, int32_t low, int32_t high) {
  return v >= low && v <= high;
}

// ---- look-ups --------------------------------------------------------------------------------

template <class Ch>
int MonthFromNameT(const Ch* text) {
  // The month is found by elimination: up to three positions are compared, and a month stays while
  // either its installed or its English name matches. The search ends when one candidate is left,
  // so "D" is enough for 12. There is no failure value: a null or unknown text such as "xyz" gives
  // 1.
  if (text == nullptr) return 1;
  const Ch* const* names = Names<Ch>::Months();
  const Ch* const* english = Names<Ch>::English();
  while (UnitValue(*text) == ' ') ++text;
  bool alive[12];
  for (bool& a : alive) a = true;
  int left = 12;
  bool ended = false;  // the text's terminator was seen: nothing beyond it is read
  for (int pos = 0; pos < 3 && left > 1; ++pos) {
    unsigned c = 0;
    if (!ended) {
      c = LowerAscii(UnitValue(text[pos]));
      ended = c == 0;
    }
    // Running downwards with left > 1 keeps the lowest month when none of the remaining ones
    // match: "Ma" gives 3 and "Ju" gives 6.
    for (int m = 11; m >= 0 && left > 1; --m) {
      if (!alive[m]) continue;
      if (LowerAscii(UnitValue(names[m][pos])) != c &&
          LowerAscii(UnitValue(english[m][pos])) != c) {
        alive[m] = false;
        --left;
      }
    }
  }
  // Several months can remain if installed names share their first three letters; the highest of
  // them is then returned.
  for (int m = 11; m > 0; --m)
    if (alive[m]) return m + 1;
  return 1;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12, any day count).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, which puts the leap day at its end. January and February
  // therefore belong to the year before.
  y -= m <= 2;
  // Rounds down for negative years too, so yoe stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 the distance from 1 March of year 0 to
  // 1970-01-01. That date has y = 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 +
  // 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// ---- formatting ------------------------------------------------------------------------------

template <class Ch>
int TimeToTextT(Ch* out, uint32_t value, DWORD flags) {
  // Held in 64 bits, so that adding the bias can neither wrap nor lose a negative result.
  LONGLONG seconds = value;
  if ((flags & TTT_ADD_BIAS) && !(flags & TTT_UTC)) {
    // The zone shift is done here by hand and UTC conversion selected afterwards, so it is not
    // applied a second time. Any zone written below is then that of UTC. A sum before the epoch is
    // held at 0.
    seconds += CachedZoneBias();
    if (seconds < 0) seconds = 0;
    flags |= TTT_UTC;
  }
  CalendarTime t;
  const BOOL ok =
      (flags & TTT_UTC) ? UtcTimeOfSeconds(seconds, &t) : LocalTimeOfSeconds(seconds, &t);
  // A failed conversion prints from zeros, so a day-month-year date reads 00.01.00.
  if (!ok) std::memset(&t, 0, sizeof t);

  int n = 0;
  // Nothing checks the space in out; the caller must provide enough for the parts its flags
  // select.
  auto put = [&](unsigned c) { out[n++] = static_cast<Ch>(c); };
  auto two = [&](int v) {
    // The remainder keeps every part at exactly two digits, whatever the value.
    const unsigned u = static_cast<unsigned>(v) % 100;
    put('0' + u / 10);
    put('0' + u % 10);
  };
  const unsigned blank = (flags & TTT_UNDERSCORE) ? '_' : ' ';
  // Zero means that no separator was asked for; each date order then uses its own.
  const unsigned dateSep = (flags & TTT_SLASH) ? '/' : 0;
  const int fullYear = t.year + 1900;
  auto year = [&] {
    // The true century, so years from 2100 on are written as they are (2106).
    if (flags & TTT_CENTURY) two(fullYear / 100);
    two(fullYear % 100);
  };

  if (flags & TTT_WEEKDAY) {
    // The remainder keeps the index inside the table for any value.
    const Ch* name = Names<Ch>::Days()[static_cast<unsigned>(t.weekday) % 7];
    put(UnitValue(name[0]));
    put(UnitValue(name[1]));
    if (flags & TTT_WEEKDAY_COMMA) {
      put((flags & TTT_SLASH) ? '/' : ',');
      put(blank);
    } else {
      // The third character of the name serves as the gap; in the built-in tables it is a blank.
      put(UnitValue(name[2]));
    }
  }
  const Ch* monthName = Names<Ch>::Months()[static_cast<unsigned>(t.month) % 12];
  bool date = false;
  // If both orders are set, day first wins.
  if (flags & TTT_DMY) {
    const unsigned sep = dateSep ? dateSep : '.';
    two(t.day);
    put(sep);
    if (flags & TTT_MONTH_NAME) {
      // The fourth character of the name, a dot in the built-in tables, takes the place of the
      // separator: 17.Mai.24.
      for (int k = 0; k < 4; ++k) put(UnitValue(monthName[k]));
    } else {
      two(t.month + 1);
      put(sep);
    }
    year();
    date = true;
  } else if (flags & TTT_YMD) {
    const unsigned sep = dateSep ? dateSep : '-';
    year();
    put(sep);
    if (flags & TTT_MONTH_NAME) {
      // Only three characters are taken here because the separator follows in both cases:
      // 24-Mai-17.
      for (int k = 0; k < 3; ++k) put(UnitValue(monthName[k]));
    } else {
      two(t.month + 1);
    }
    put(sep);
    two(t.day);
    date = true;
  }
  // The blank follows the date even when no time comes after it.
  if (date && !(flags & TTT_NO_DATE_BLANK)) put(blank);

  if (flags & TTT_TIME) {
    const unsigned timeSep = (flags & TTT_TIME_MINUS)        ? '-'
                             : (flags & TTT_TIME_UNDERSCORE) ? '_'
                                                             : ':';
    const bool compact = (flags & TTT_COMPACT_TIME) != 0;
    // The top byte of flags carries the prefix character itself.
    if (flags & TTT_TIME_PREFIX) put(flags >> 24);
    two(t.hour);
    if (!compact) put(timeSep);
    two(t.minute);
    if (flags & TTT_SECONDS) {
      if (!compact) put(timeSep);
      two(t.second);
    }
    if (flags & TTT_ZONE) {
      int32_t bias = 0;
      // The bias is positive west of Greenwich, and daylight time moves the clock one hour east. A
      // bias of -3600 with daylight time becomes -7200 and prints as +02:00.
      if (!(flags & TTT_UTC)) bias = ZoneBiasSeconds() - (t.daylight > 0 ? 3600 : 0);
      put(bias >= 0 ? '-' : '+');  // '-' west of Greenwich and for UTC itself
      const int32_t magnitude = bias >= 0 ? bias : -bias;
      two(magnitude / 3600);
      put(timeSep);  // also in compact mode
      two(magnitude % 3600 / 60);
    }
  }
  // Without the terminator the text can be written into the middle of a longer one; the returned
  // length is then the only mark of its end.
  if (!(flags & TTT_NO_NUL)) out[n] = 0;
  return n;
}

template <class Ch>
void SetNamesT(const Ch* months, const Ch* days, Ch* monthStore, Ch* dayStore,
               const Ch** monthTable, const Ch** dayTable) {
  // A null argument leaves that set of names as it is.
  if (months != nullptr) {
    // Exactly 48 characters are read, twelve names of four, without looking for a terminator, so
    // shorter names must be padded. The text is copied, so the caller need not keep it. New month
    // names also change what MonthFromNameT recognises.
    std::memcpy(monthStore, months, 48 * sizeof(Ch));
    for (int i = 0; i < 12; ++i) monthTable[i] = monthStore + 4 * i;
  }
  if (days != nullptr) {
    // Seven names of three characters, under the same rule.
    std::memcpy(dayStore, days, 21 * sizeof(Ch));
    for (int i = 0; i < 7; ++i) dayTable[i] = dayStore + 3 * i;
  }
}

// ---- parsing ---------------------------------------------------------------------------------

enum class Kind : unsigned char { Number, Word, Pm, Zone };

// Separators are kept in the token before them and are not tokens of their own. A word carries its
// month number in value from the start, so a month can be read the same way whether it was written
// as a name or as a number.
struct Token {
  Kind kind;
  int32_t value;  // a number's value (saturated at INT32_MAX), a word's month, a zone's offset
  int32_t head;   // the value of a number's first 9 digits (for the fraction)
  int length;     // chars (a zone token counts 4)
  unsigned sep;   // the separator after the token
};

// Also the limit up to which TimePart fills in missing fields.
constexpr int kMaxTextTokens = 10;
constexpr int kCapacity = 16;  // room for the tokens the stages insert

// Reads one text in one Run; count_ and bits_ build up during it, so each text needs a new object.
// The text is cut into tokens, trailing words are dropped, DatePart rearranges the tokens to day,
// month, year, and TimePart continues at the index DatePart returned.
template <class Ch>
class DateParser {
 public:
  DateParser(const Ch* text, DWORD flags) : s_(text), flags_(flags) {}

  DWORD Run(DateTimeFields* f) {
    Tokenize();
    DropTrailingWords();
    *f = DateTimeFields{0, 0, 0, 1, 0, 70, 0, 0, 0};
    // Stays 0 when no date is asked for, so the time is then read from the first token.
    int first = 0;  // the first time token
    if (flags_ & DTP_DATE) {
      first = DatePart(f);
      if (first < 0) return 0;  // a fixed order with too few tokens reads nothing
    }
    if (flags_ & DTP_TIME) TimePart(f, first);
    return bits_;
  }

 private:
  // Num and Word also answer false past the last token. Val checks nothing, so the index must be
  // tested before it is used.
  bool Num(int i) const { return i < count_ && tok_[i].kind == Kind::Number; }
  bool Word(int i) const { return i < count_ && tok_[i].kind == Kind::Word; }
  int32_t Val(int i) const { return tok_[i].value; }

  void Insert(int at, const Token& t) {
    // With the array full the new token is dropped and the others stay in place.
    if (count_ >= kCapacity) return;
    for (int i = count_; i > at; --i) tok_[i] = tok_[i - 1];
    tok_[at] = t;
    ++count_;
  }
  void Remove(int at) {
    for (int i = at; i + 1 < count_; ++i) tok_[i] = tok_[i + 1];
    --count_;
  }
  // Swaps the values of two tokens, a word's kind moving with its value; separators stay.
  void SwapValues(int a, int b) {
    // The tokens are exchanged whole and their separators then changed back, because a separator
    // belongs to the position in the text and not to the value.
    std::swap(tok_[a], tok_[b]);
    std::swap(tok_[a].sep, tok_[b].sep);
  }
  static Token NumberToken(int32_t value, int length, unsigned sep) {
    return Token{Kind::Number, value, value, length, sep};
  }

  unsigned At(int i) const { return UnitValue(s_[i]); }

  // Year-month-day of numbers from token b on, the first two followed by '-'.
  bool IsoDateAt(int b) const {
    return Num(b) && Num(b + 1) && Num(b + 2) && tok_[b].sep == '-' && tok_[b + 1].sep == '-' &&
           Within(Val(b), 1000, 9999) && Within(Val(b + 1), 1, 12) && Within(Val(b + 2), 1, 31);
  }

  void Tokenize() {
    int i = 0;
    while (At(i) == ' ' || At(i) == '\t') ++i;
    // Whatever follows the tenth token is not read.
    while (count_ < kMaxTextTokens && At(i) != 0) {
      Token& k = tok_[count_];
      k = Token{Kind::Number, 0, 0, 0, ' '};
      const int start = i;
      if (IsDigit(At(i))) {
        // Accumulated in 64 bits and saturated, so an overlong run fails the range tests.
        int64_t v = 0;
        int32_t head = 0;
        int len = 0;
        // A digit run of more than 21 digits is continued as a further token.
        while (len < 21 && IsDigit(At(i))) {
          const unsigned d = At(i) - '0';
          v = v * 10 + d;
          if (v > INT32_MAX) v = INT32_MAX;
          // Nine digits always fit in 32 bits, so head stays exact where value may have been
          // saturated.
          if (len < 9) head = head * 10 + static_cast<int32_t>(d);
          ++len;
          ++i;
        }
        k.value = static_cast<int32_t>(v);
        k.head = head;
        k.length = len;
      } else {
        k.kind = Kind::Word;
        // Every word gets a month, even one that names none: "Mo" yields 3. The later stages
        // decide by kind and position whether the value is used.
        k.value = MonthFromNameT(s_ + start);
        // Taking one character unconditionally also makes the loop advance on any character it
        // does not know.
        int len = 1;  // the char that starts a word always belongs to it
        ++i;
        while (len < 21 && ExtendsWord(At(i))) {
          ++len;
          ++i;
        }
        k.length = len;
        const unsigned c0 = At(start);
        // Evaluated from left to right, so a character is read only when the one before it was not
        // the terminator.
        if (LowerAscii(c0) == 'p' && LowerAscii(At(start + 1)) == 'm' &&
            !(ClassOf(At(start + 2)) & kWordFollow)) {
          k.kind = Kind::Pm;
        } else if (count_ >= 5 && Num(count_ - 1) && Num(count_ - 2) && Val(count_ - 1) < 60 &&
                   Val(count_ - 2) < 60) {
          // -1 can mean "no zone" because no entry of the zone table has that offset.
          int offset = -1;
          if ((c0 == 'Z' || c0 == 'z') && !(ClassOf(At(start + 1)) & kWordFollow)) {
            offset = 0;
          } else if (len >= 2 && len <= 5) {
            offset = ZoneOffsetFromName(s_ + start, len, static_cast<int>(sizeof(Ch)));
          }
          if (offset != -1) {
            k.kind = Kind::Zone;
            // The offset is in the form hours * 100 + minutes, with its sign: 100 for CET, -500
            // for EST.
            k.value = offset;
            k.length = 4;
            // TimePart accepts a zone only after a sign. The plus is put in to meet that test; the
            // real sign is in the value.
            tok_[count_ - 1].sep = '+';
          }
        }
      }
      // Must come before ScanSeparator, which stores the separator in the token at count_ - 1.
      ++count_;
      ScanSeparator(i);
    }
  }

  // Skips blanks and takes the separator after the last token; i ends at the next token.
  void ScanSeparator(int& i) {
    Token& k = tok_[count_ - 1];
    for (;;) {
      const unsigned c = At(i);
      if (c == 0) return;
      // A 16-bit unit above 255 passes the inline class tests: skipped like a blank.
      if (c > 255 || (CharClassTable[c] & 0xA8) || c == 0xA0) {
        ++i;
      } else if (CharClassTable[c] &
                 (CC_DOT | CC_COMMA | CC_SEMICOLON | CC_SLASH | CC_COLON | CC_MINUS | CC_PLUS)) {
        // In a run of separators the last one wins, and blanks around it do not replace it: "17 -
        // 5" leaves '-' in the first token.
        k.sep = c;
        ++i;
      } else if ((c == 'T' || c == 't') &&
                 ((count_ == 3 && IsoDateAt(0)) || (count_ == 4 && Word(0) && IsoDateAt(1)))) {
        // The T between an ISO date and its time counts as a blank, as in 2024-05-17T13:45, also
        // when a weekday stands in front. Otherwise it would become a word token and shift the
        // time fields.
        k.sep = ' ';
        ++i;
      } else {
        return;
      }
    }
  }

  void DropTrailingWords() {
    // Pm and Zone tokens are not words, so they end the loop and are kept.
    while (count_ > 0 && Word(count_ - 1)) {
      if (flags_ & DTP_DATE) {
        if (count_ == 2 && Num(0)) break;             // 17 Mai
        if (count_ == 3 && Word(0) && Num(1)) break;  // Mo 17 Mai
      }
      // This removes an "AM", an unknown zone name or a word standing alone.
      --count_;
    }
  }

  bool NumbersOnlyAfterFirst() const {
    for (int i = 1; i < count_; ++i)
      if (!Num(i)) return false;
    return true;
  }

  // Stage a: a first word followed by numbers in one of these shapes stays.
  bool LeadingWordStays() const {
    if (!NumbersOnlyAfterFirst()) return false;
    // Such as Mai 17 2024, where the word is the month.
    if (count_ == 3) return true;
    if (count_ == 4) {
      // In Mo 17.5.2024 both middle numbers are small, so the word is a weekday and goes. In Mai
      // 17 2024 1345 the third token is the year and the last one a time, so the word is the month
      // and stays.
      if (tok_[3].length == 4 && tok_[2].sep != ':')
        return Val(1) > 31 || (Val(2) > 31 && Val(3) < 1700);
      return Val(1) <= 31 || tok_[3].length > 2;
    }
    // Mai 17 2024 13:45 has the hour in fourth place and keeps its word. Mo 17.5.2024 13:45 has
    // the year there and loses it.
    return Val(3) < 24 && tok_[3].sep == ':';
  }

  // Uses UTC or local time to match the way the text itself is to be read.
  void Now(CalendarTime* t) const {
    const LONGLONG now = CurrentTimeSeconds();
    if (flags_ & DTP_UTC) {
      UtcTimeOfSeconds(now, t);
    } else {
      LocalTimeOfSeconds(now, t);
    }
  }

  // Returns the number of date fields, or -1 when nothing is to be read at all.
  int DatePart(DateTimeFields* f) {
    if (count_ >= 3 && Word(0) && !(flags_ & DTP_KEEP_LEADING_WORD) && !LeadingWordStays())
      Remove(0);
    // The C library's form: Mai 17 13:45:00 2024 reads as Mai 17 2024 13:45:00.
    if (count_ >= 6 && Val(5) >= 1700 && Val(4) <= 59 && Val(3) <= 59 && Val(2) <= 23 &&
        Val(0) <= 31 && Val(1) <= 31 && Num(2) && Num(3) && Num(4)) {
      // Copied first, because Remove closes the gap over it.
      const Token year = tok_[5];
      Remove(5);
      Insert(2, year);
    }

    // These two mark fields that were supplied here and not found in the text, so that their bits
    // are not reported.
    bool yearInFront = false;
    bool dayInFront = false;
    int fields;
    if (flags_ & DTP_FIXED_ORDER) {
      const DWORD order = flags_ & DTP_ORDER_MASK;
      // The swaps bring each fixed order to day, month, year, which is what the code after this
      // branch reads.
      if (order == DTP_ORDER_MDY && count_ >= 2) SwapValues(0, 1);
      if (order == DTP_ORDER_YMD && count_ >= 3) SwapValues(0, 2);
      if (order == DTP_ORDER_MY && count_ >= 1) {
        // The first token repeated in front stands for the day: day 1 of the month.
        Insert(0, NumberToken(1, 1, tok_[0].sep));
        dayInFront = true;
      }
      if ((flags_ & DTP_SWAP_LAST) && count_ >= 3) SwapValues(1, 2);
      // Tested after the day has been put in front, so 5/2024 has become 1, 5, 2024 and passes.
      if (count_ < 3) return -1;
      // A month word is turned into its number, so it passes the Num tests below.
      for (int i = 0; i < 3; ++i) tok_[i].kind = Kind::Number;
      fields = 3;
    } else {
      if (count_ == 4 && Num(3)) {
        tok_[3].sep = ':';
        // A missing last time field becomes 0: 17.5.2024 13 is read as 13:00, and 17.5. 13:45 as
        // 13:45:00.
        Insert(4, NumberToken(0, 1, ' '));
      }
      if ((count_ == 4 || count_ == 5) && tok_[2].sep == ':' && tok_[3].sep == ':' &&
          tok_[0].sep != ':' && tok_[1].sep != ':' && Val(0) <= 31 && Val(1) <= 31 &&
          Val(2) <= 23 && Val(3) <= 59 && (count_ < 5 || Val(4) <= 59)) {
        int32_t year = 1970;
        if (flags_ & DTP_NOW_DATE) {
          CalendarTime now;
          Now(&now);
          year = now.year + 1900;
        }
        // Day and month without a year get one in front, so that the three-field path below can
        // handle them. 17.5. 13:45 becomes 1970, 17, 5, is swapped to 1970, 5, 17 and then to 17,
        // 5, 1970.
        Insert(0, NumberToken(year, 4, ' '));
        yearInFront = true;
      }
      // The colons show where the time begins, and so how many tokens before it belong to the
      // date.
      if (count_ >= 5 && Num(3) && Num(4) && tok_[3].sep == ':' && tok_[4].sep == ':') {
        fields = 3;
      } else if (count_ >= 4 && Num(2) && Num(3) && tok_[2].sep == ':' && tok_[3].sep == ':') {
        fields = 2;
      } else {
        fields = count_ < 3 ? count_ : 3;
      }
      // A text such as 13:45 or 13:45:00 has no date part, and returning 0 makes TimePart start at
      // the first token.
      if ((flags_ & DTP_TIME) && ((count_ == 2 && tok_[0].sep == ':') ||
                                  (count_ == 3 && tok_[0].sep == ':' && tok_[1].sep == ':')))
        fields = 0;  // a time alone
      if (fields < 3 && (flags_ & DTP_NOW_DATE)) {
        CalendarTime now;
        Now(&now);
        // Today's date fills the fields first; those found in the text overwrite it below.
        f->day = now.day;
        f->month = now.month;
        f->year = now.year;
      }
      if (fields >= 2 && Num(1)) {
        // Remembered because the swap changes which token comes first.
        const bool firstWord = Word(0);
        // A month name, or a first number that can be a month before one that cannot, means month
        // first: 5/17/2024 becomes 17, 5, 2024. When both are 12 or less, the day is taken to come
        // first.
        if (firstWord || (Num(0) && Within(Val(0), 1, 12) && Within(Val(1), 13, 31)))
          SwapValues(0, 1);
        if (!firstWord && fields == 3 &&
            (Word(2) || (Num(2) && Within(Val(2), 1, 12) && Within(Val(1), 13, 31))))
          SwapValues(1, 2);
      }
      // 2024-05-17 becomes 17, 5, 2024. A year of 31 or less in front is not recognised: 24-05-17
      // gives day 24 and year 2017 unless a fixed order is set.
      if (fields == 3 && Num(0) && Val(0) > 31 && Num(2) && Within(Val(2), 1, 31))
        SwapValues(0, 2);  // year first becomes year last
    }

    // A value out of range leaves the default or today's day in place, and its bit stays clear.
    if (fields >= 1 && Num(0) && Within(Val(0), 1, 31)) {
      f->day = Val(0);
      if (!dayInFront) bits_ |= DTF_DAY;
    }
    // There is no Num test, because a month word holds its number in the same place.
    if (fields >= 2 && Within(Val(1), 1, 12)) {
      f->month = Val(1) - 1;
      bits_ |= DTF_MONTH;
    }
    // Covers month and year without a day. Mai 2024 arrives here swapped to 2024, Mai, and 2024-05
    // is already in that order.
    if (fields == 2 && (bits_ & (DTF_DAY | DTF_MONTH)) == DTF_MONTH && Num(0) && Val(0) >= 1700 &&
        !yearInFront) {
      f->year = Val(0) - 1900;
      bits_ |= DTF_YEAR;
    }
    if (fields == 3 && Num(2)) {
      const int32_t v = Val(2);
      // Two-digit years run from 1930 to 2029: 29 becomes 2029 and 30 becomes 1930. Values from
      // 100 up are taken as they are, and the field counts from 1900.
      f->year = (v < 30 ? v + 2000 : v < 100 ? v + 1900 : v) - 1900;
      if (!yearInFront) bits_ |= DTF_YEAR;
    }
    // A number standing alone is a year from 1700 up; smaller ones were tried as a day above.
    if (fields == 1 && (bits_ & DTF_DAY) == 0 && Num(0) && Val(0) >= 1700) {
      f->year = Val(0) - 1900;
      bits_ |= DTF_YEAR;
    }
    // Worked out last, from the final fields, so a weekday written in the text has no influence.
    f->weekday = WeekdayFromDate(f->day, f->month + 1, f->year + 1900);
    return fields;
  }

  void TimePart(DateTimeFields* f, int t) {
    // If several fraction flags are set, the finest one wins.
    const int fractionDigits = (flags_ & DTP_FRACTION_NS)   ? 9
                               : (flags_ & DTP_FRACTION_US) ? 6
                               : (flags_ & DTP_FRACTION_MS) ? 3
                                                            : 0;
    if ((flags_ & DTP_ISO_FILL) && count_ - t > 2) {
      if (count_ < kMaxTextTokens &&
          (tok_[t + 2].kind == Kind::Zone ||
           (IsSign(tok_[t + 1].sep) && Num(t + 2) && tok_[t + 2].sep != '-'))) {
        // Gives 13:45+02:00 its missing seconds as 13:45:00+02:00, so that the zone stands where
        // the code below looks for it. The sign moves on to the inserted token.
        Insert(t + 2, NumberToken(0, 2, tok_[t + 1].sep));
        tok_[t + 1].sep = ':';
      }
      if (fractionDigits != 0 && count_ < kMaxTextTokens && t + 3 < count_ &&
          IsSign(tok_[t + 2].sep) && (Num(t + 3) || tok_[t + 3].kind == Kind::Zone)) {
        // Does the same for a missing fraction when one is wanted: the zone is expected behind it.
        Insert(t + 3, NumberToken(0, 3, tok_[t + 2].sep));
        tok_[t + 2].sep = '.';
      }
    }
    // A single time number: hhmm or hhmmss.
    if (Num(t) && (tok_[t].length == 4 || tok_[t].length == 6) && !Num(t + 1)) {
      const int32_t v = Val(t);
      // The last part inherits the separator, so a sign before a zone is still found after the
      // split. 1345+0200 becomes 13 and 45 with the plus after 45. The test is on length, not
      // value, so 0930 is split into 9 and 30.
      const unsigned sep = tok_[t].sep;
      if (tok_[t].length == 4) {
        tok_[t] = NumberToken(v / 100, 2, ':');
        Insert(t + 1, NumberToken(v % 100, 2, sep));
      } else {
        tok_[t] = NumberToken(v / 10000, 2, ':');
        Insert(t + 1, NumberToken(v / 100 % 100, 2, ':'));
        Insert(t + 2, NumberToken(v % 100, 2, sep));
      }
    }
    // Counted after the insertions above, which add time tokens.
    const int timeTokens = count_ - t;
    // The current time goes in first and is overwritten by what the text has, so 13:45 keeps the
    // current seconds.
    if (timeTokens < 3 && (flags_ & DTP_NOW_TIME)) {
      CalendarTime now;
      Now(&now);
      f->hours = now.hour;
      f->minutes = now.minute;
      f->seconds = now.second;
    }
    int last = -1;
    if (Num(t)) {
      // The remainder keeps the field in range without carrying into the date: 24 becomes 0.
      f->hours = Val(t) % 24;
      bits_ |= DTF_HOURS;
      // Remembers the last number read, since PM may follow the hour, the minutes or the seconds.
      last = t;
    }
    if (Num(t + 1)) {
      f->minutes = Val(t + 1) % 60;
      bits_ |= DTF_MINUTES;
      last = t + 1;
    }
    if (Num(t + 2)) {
      f->seconds = Val(t + 2) % 60;
      bits_ |= DTF_SECONDS;
      last = t + 2;
    }
    if (last >= 0 && last + 1 < count_ && tok_[last + 1].kind == Kind::Pm && f->hours < 12)
      f->hours += 12;  // "AM" is an ordinary word

    bool fraction = false;
    if (timeTokens > 3 && fractionDigits != 0 &&
        (tok_[t + 2].sep == '.' || tok_[t + 2].sep == ',') && Num(t + 3)) {
      const Token& k = tok_[t + 3];
      // head holds no more than nine digits, so the scaling must not count more than that.
      const int digits = k.length < 9 ? k.length : 9;
      int32_t v = k.head;
      // Extra digits are cut off, not rounded, and missing ones count as zeros: in milliseconds
      // .123456 gives 123 and .5 gives 500.
      for (int d = digits; d > fractionDigits; --d) v /= 10;
      for (int d = digits; d < fractionDigits; ++d) v *= 10;
      f->fraction = v;
      bits_ |= DTF_FRACTION;
      fraction = true;
    }

    int z = t + 3;
    if (fraction) {
      z = t + 4;
    } else if (t + 3 < count_ && tok_[t + 2].sep == '.' && IsSign(tok_[t + 3].sep)) {
      z = t + 4;  // a fraction not read is stepped over
    }
    // The sign is kept as the separator of the token before the zone. Without one, a further
    // number is not taken as an offset.
    if (z >= count_ || !IsSign(tok_[z - 1].sep)) return;
    const Token& k = tok_[z];
    if (k.kind != Kind::Number && k.kind != Kind::Zone) return;
    if (k.length < 1 || k.length > 4) return;
    int32_t offset;
    if (k.kind == Kind::Zone) {
      offset = k.value;
    } else {
      if (k.length <= 2) {
        // One or two digits are hours, brought to the form hours * 100 + minutes: +02 gives 200,
        // and +02:30 gives 230. Three or four digits already have that form, as in +0530.
        offset = k.value * 100;
        if (k.length == 2 && k.sep == ':' && Num(z + 1) && Val(z + 1) < 100) offset += Val(z + 1);
      } else {
        offset = k.value;
      }
      // Applied to numbers only, as a named zone brings its sign with it.
      if (tok_[z - 1].sep == '-') offset = -offset;
    }
    // In C++ the remainder has the sign of the dividend, so a negative offset is turned round
    // before its minutes are checked.
    const int32_t minutes = offset < 0 ? -offset % 100 : offset % 100;
    // An offset out of range is left out without touching the date and time already read.
    if (offset < -2399 || offset > 2399 || minutes >= 60) return;
    bits_ |= DTF_ZONE;
    if (flags_ & DTP_STORE_ZONE) {
      // Both parts keep the sign: -330 gives -3 * 3600 - 30 * 60 = -12600.
      const int32_t zoneSeconds = offset / 100 * 3600 + offset % 100 * 60;
      // Unsigned shift: offsets west are negative.
      f->weekday = static_cast<int32_t>(static_cast<uint32_t>(f->weekday) |
                                        (static_cast<uint32_t>(zoneSeconds) << 8));
    }
  }

  const Ch* s_;
  DWORD flags_;
  // Only the first count_ entries hold tokens; the rest are not initialised.
  Token tok_[kCapacity];
  int count_ = 0;
  DWORD bits_ = 0;
};

template <class Ch>
DWORD ParseT(const Ch* text, DateTimeFields* fields, DWORD flags) {
  DateTimeFields scratch;
  // A caller may pass null to learn only which fields the text contains.
  if (fields == nullptr) fields = &scratch;
  static const Ch kEmpty[1] = {0};
  // A null text is read as an empty one, so the defaults are stored and no bits are set.
  DateParser<Ch> parser(text != nullptr ? text : kEmpty, flags);
  return parser.Run(fields);
}

template <class Ch>
uint32_t TextToTimeT(const Ch* text, DWORD flags, DWORD* found) {
  DateTimeFields f;
  // The offset is always requested, because the zone branch below takes it out of the weekday
  // field.
  const DWORD bits = ParseT(text, &f, flags | DTP_STORE_ZONE);
  if (found != nullptr) *found = bits;
  // 1970-01-01 is read as the 2nd and the day taken off at the end, so that zones east of
  // Greenwich do not fall before the epoch.
  const bool epochDay = f.year == 70 && f.month == 0 && f.day == 1;
  if (epochDay) f.day = 2;
  CalendarTime c;
  c.second = f.seconds;
  c.minute = f.minutes;
  c.hour = f.hours;
  c.day = f.day;
  c.month = f.month;
  c.year = f.year;
  c.weekday = 0;
  c.yearDay = 0;
  c.daylight = 0;
  LONGLONG value = 0;
  BOOL ok;
  // The order matters: DTP_UTC overrules a zone in the text, and a zone overrules the local time
  // of the machine.
  if (flags & DTP_UTC) {
    ok = SecondsOfUtcTime(&c, &value);  // a zone in the text is ignored
  } else if (bits & DTF_ZONE) {
    ok = SecondsOfUtcTime(&c, &value);
    value -= f.weekday >> 8;  // the offset in seconds, east positive
  } else {
    c.daylight = (flags & DTP_NO_DST) ? 0 : -1;
    ok = SecondsOfLocalTime(&c, &value);
  }
  if (!ok) return 0;
  // For 1970-01-01 02:00 +01:00 the sum is 93600 - 3600 - 86400 = 3600.
  if (epochDay) value -= 86400;
  // Checked after zone and epoch day have been taken off, since either can move the value out of
  // the 32-bit range. The result 0 stands for a failure as well as for the epoch itself.
  if (value < 0 || value > static_cast<LONGLONG>(UINT32_MAX)) return 0;
  return static_cast<uint32_t>(value);
}

// The bounded forms: at most n chars, never more than 63, into a 64-char buffer.
void CopyBounded(char* buf, const char* text, int n) {
  // Set first, so that a null text or a count of 0 or less is parsed as an empty text.
  buf[0] = 0;
  if (text != nullptr && n > 0) StrCopyNA(buf, text, 64, n);
}
void CopyBounded(WCHAR* buf, const WCHAR* text, int n) {
  buf[0] = 0;
  if (text != nullptr && n > 0) StrCopyNW(buf, text, 64, n);
}

}  // namespace

int32_t CachedZoneBias() {
  // Safe to call from several threads: one of them does the work and the others wait for it. A
  // change of the zone settings after that is not noticed.
  std::call_once(g_zoneBiasOnce, [] {
    // Asking for the current time first loads the zone settings.
    CalendarTime t;
    LocalTimeOfSeconds(CurrentTimeSeconds(), &t);
    g_zoneBias = ZoneBiasSeconds();
  });
  return g_zoneBias;
}

// Returns the length without the terminator. The buffer size is not passed in, so the caller must
// allow for the longest form its flags can produce.
int TimeToTextA(char* buffer, uint32_t value, DWORD flags) {
  return TimeToTextT(buffer, value, flags);
}
int TimeToTextW(WCHAR* buffer, uint32_t value, DWORD flags) {
  return TimeToTextT(buffer, value, flags);
}

void SetDateNamesA(const char* months, const char* days) {
  SetNamesT(months, days, g_monthNamesA, g_dayNamesA, MonthNameTable, DayNameTable);
}
void SetDateNamesW(const WCHAR* months, const WCHAR* days) {
  SetNamesT(months, days, g_monthNamesW, g_dayNamesW, MonthNameTableW, DayNameTableW);
}

DWORD ParseDateTimeA(const char* text, DateTimeFields* fields, DWORD flags) {
  return ParseT(text, fields, flags);
}
DWORD ParseDateTimeW(const WCHAR* text, DateTimeFields* fields, DWORD flags) {
  return ParseT(text, fields, flags);
}
// The parser needs a terminator to stop at, so the counted part is first copied into a local
// buffer.
DWORD ParseDateTimeNA(const char* text, DateTimeFields* fields, DWORD flags, int n) {
  char buf[64];
  CopyBounded(buf, text, n);
  return ParseT(buf, fields, flags);
}
DWORD ParseDateTimeNW(const WCHAR* text, DateTimeFields* fields, DWORD flags, int n) {
  WCHAR buf[64];
  CopyBounded(buf, text, n);
  return ParseT(buf, fields, flags);
}

uint32_t TextToTimeA(const char* text, DWORD flags, DWORD* found) {
  return TextToTimeT(text, flags, found);
}
uint32_t TextToTimeW(const WCHAR* text, DWORD flags, DWORD* found) {
  return TextToTimeT(text, flags, found);
}
uint32_t TextToTimeNA(const char* text, DWORD flags, int n, DWORD* found) {
  char buf[64];
  CopyBounded(buf, text, n);
  return TextToTimeT(static_cast<const char*>(buf), flags, found);
}
uint32_t TextToTimeNW(const WCHAR* text, DWORD flags, int n, DWORD* found) {
  WCHAR buf[64];
  CopyBounded(buf, text, n);
  return TextToTimeT(static_cast<const WCHAR*>(buf), flags, found);
}

int MonthFromNameA(const char* text) {
  return MonthFromNameT(text);
}
int MonthFromNameW(const WCHAR* text) {
  return MonthFromNameT(text);
}

int WeekdayFromDate(int day, int month, int year) {
  // The remainders bound the arguments without reporting an error; a day of 32 counts as 0, for
  // example.
  const int d = static_cast<int>(static_cast<unsigned>(day) % 32);
  int m = static_cast<int>(static_cast<unsigned>(month) % 16);
  // Widened to 64 bits, so that stepping back from year 0 or on from the largest year cannot wrap.
  int64_t y = static_cast<unsigned>(year);
  // Month 0 and 13-15 carry into the neighbouring years, day 0 is the month's eve.
  if (m == 0) {
    m = 12;
    --y;
  } else if (m > 12) {
    m -= 12;
    ++y;
  }
  const int64_t days = DaysFromCivil(y, m, d);
  // Sunday is 0, as in the day tables. The second remainder is for dates before 1970, where the
  // first can be negative: for 1969-12-27 days is -5, the first remainder -1 and the result 6, a
  // Saturday.
  return static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
}

// Binary search for a name of length characters, each step bytes wide. The offset returned has the
// form hours * 100 + minutes, so 1030 is ten and a half hours east; -1 means the name is unknown.
int ZoneOffsetFromName(const void* name, int length, int step) {
  if (name == nullptr) return -1;
  const unsigned char* p = static_cast<const unsigned char*>(name);
  int low = 0;
  int high = TIME_ZONE_COUNT - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const TimeZoneEntry& e = TimeZoneTable[middle];
    // Length is compared before the letters, in the same order as the table is sorted. The first
    // difference ends the comparison, and its sign picks the half to search next.
    int diff = length - e.length;
    for (int k = 0; diff == 0 && k < e.length; ++k) {
      unsigned c;
      if (step == 2) {
        // The whole 16-bit unit: a unit above 255 matches no name.
        WCHAR u;
        // Copied bytewise, because a void pointer does not promise the alignment of a 16-bit unit.
        std::memcpy(&u, p + 2 * k, sizeof u);
        c = u;
      } else {
        c = p[k];
      }
      // Clearing bit 0x20 turns lower-case ASCII letters into upper case, so "cet" finds CET. The
      // names in the table must therefore be in upper case.
      diff = static_cast<int>(c & ~0x20u) - static_cast<unsigned char>(e.name[k]);
    }
    if (diff == 0) return e.offset;
    if (diff > 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}
