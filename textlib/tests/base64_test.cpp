// Tests of base64: the known texts in both forms with guard bytes behind every encoder output,
// the decoder's passing over of foreign characters and its full destination, and random data
// split into stream calls at every point, for short, usual, the largest and too large lines.
#include "textlib/base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text_buffers.h"

namespace {

using textlib_test::ExactText;
using textlib_test::Widen;

constexpr char kGuard = '#';
constexpr int kGuardBytes = 8;

// Base64Encode into a buffer of the documented capacity with guard bytes behind it; checks that
// nothing beyond the terminator was written and returns the text.
std::string Encode(const std::string& data, int lineLength) {
  const int count = static_cast<int>(data.size());
  const int capacity = Base64EncodedCapacity(count, lineLength);
  std::vector<char> out(static_cast<size_t>(capacity + kGuardBytes), kGuard);
  const int n = Base64Encode(data.data(), count, out.data(), lineLength);
  EXPECT_LT(n, capacity);
  EXPECT_EQ(out[static_cast<size_t>(n)], 0);
  for (size_t i = static_cast<size_t>(n) + 1; i < out.size(); ++i) EXPECT_EQ(out[i], kGuard);
  return std::string(out.data(), static_cast<size_t>(n));
}

std::u16string EncodeW(const std::string& data, int lineLength) {
  const int count = static_cast<int>(data.size());
  const std::u16string units = Widen(data);
  const int capacity = Base64EncodedCapacity(count, lineLength);
  std::vector<WCHAR> out(static_cast<size_t>(capacity + kGuardBytes), u'#');
  const int n = Base64EncodeW(units.data(), count, out.data(), lineLength);
  EXPECT_EQ(out[static_cast<size_t>(n)], 0);
  for (size_t i = static_cast<size_t>(n) + 1; i < out.size(); ++i) EXPECT_EQ(out[i], u'#');
  return std::u16string(out.data(), static_cast<size_t>(n));
}

TEST(Base64Encode, KnownTexts) {
  const struct {
    std::string data;
    int lineLength;
    const char* text;
  } cases[] = {
      {"Man", 0, "TWFu"},
      {"Ma", 0, "TWE="},
      {"M", 0, "TQ=="},
      {"", 0, ""},
      {"", 4, ""},  // no last line, so no closing LF
      {"abcdef", 4, "YWJj\nZGVm\n"},
      {"Man", 4, "TWFu\n"},
      {"Man", 76, "TWFu\n"},
      // A padded last group checks only its first character: the last line grows to 6 or 3.
      {"abcd", 4, "YWJj\nZA==\n"},
      {"abcde", 6, "YWJjZGU=\n"},
      {"ab", 1, "Y\nWI=\n"},
      {"abc", 1, "Y\nW\nJ\nj\n"},
      {"M", 3, "TQ==\n"},
      {"Ma", 2, "TWE=\n"},
      {"Ma", 1, "T\nWE=\n"},
      {"Man", -1, "TWFu"},  // a negative line length means no breaks
      {std::string("\0\xFF\x10", 3), 0, "AP8Q"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.data, c.lineLength), c.text) << c.data << " " << c.lineLength;
    EXPECT_EQ(EncodeW(c.data, c.lineLength), Widen(c.text)) << c.data << " " << c.lineLength;
  }
}

TEST(Base64Encode, WideTakesTheLowByteOfEveryUnit) {
  const WCHAR units[] = {0x14D, 0x261, 0x36E};  // "Man" in the low bytes
  WCHAR out[Base64EncodedCapacity(3, 0)];
  EXPECT_EQ(Base64EncodeW(units, 3, out, 0), 4);
  EXPECT_EQ(std::u16string(out), u"TWFu");
}

TEST(Base64Decode, KnownTexts) {
  const struct {
    std::string text;
    int size;
    std::string data;
  } cases[] = {
      {"TWFu", 8, "Man"},
      {"TW E=", 8, "Ma"},
      {"T\rW\nE =", 8, "Ma"},
      {"TWFu", 2, "Ma"},  // a full destination ends the call
      {"TWFu", 0, ""},
      {"TWFu", -1, ""},
      {"TQ==", 8, "M"},
      {"T*W@F\x80u", 8, "Man"},  // every foreign character is passed over
      {"", 8, ""},
      {"T", 8, ""},  // six bits make no byte
      {"YWJj\nZGVm\n", 8, "abcdef"},
  };
  for (const auto& c : cases) {
    const int length = static_cast<int>(c.text.size());
    std::vector<unsigned char> out(c.size > 0 ? static_cast<size_t>(c.size) : 1u, 0xEE);
    ExactText<char> text(c.text, false);
    const int n = Base64Decode(out.data(), c.size, text.get(), length);
    EXPECT_EQ(std::string(out.begin(), out.begin() + n), c.data) << c.text;

    const std::u16string wide = Widen(c.text);
    ExactText<WCHAR> wtext(wide, false);
    std::vector<WCHAR> wout(out.size(), 0xEE);
    ASSERT_EQ(Base64DecodeW(wout.data(), c.size, wtext.get(), length), n) << c.text;
    EXPECT_EQ(std::u16string(wout.begin(), wout.begin() + n), Widen(c.data)) << c.text;
  }
}

TEST(Base64Decode, StopsAtTheTerminatorAndPassesOverWideUnits) {
  unsigned char out[8];
  EXPECT_EQ(Base64Decode(out, 8, "TWFu", -1), 3);
  EXPECT_EQ(Base64Decode(out, 8, "TW\0Fu", 5), 1);
  const WCHAR wide[] = {'T', 0x157, 'W', 'F', 0x4175, 'u', 0};
  WCHAR wout[8];
  EXPECT_EQ(Base64DecodeW(wout, 8, wide, -1), 3);
  EXPECT_EQ(std::u16string(wout, 3), u"Man");
}

TEST(Base64DecodeStream, FullDestinationDropsTheRestOfTheCall) {
  unsigned char out[4];
  DWORD state = 0;
  EXPECT_EQ(Base64DecodeStream(out, 2, &state, "TWFuTWFu", 8), 2);
  // The pending bits of the third byte survive; the rest of the first call's text does not.
  EXPECT_EQ(Base64DecodeStream(out + 2, 2, &state, "", 0), 0);
  EXPECT_EQ(Base64DecodeStream(out + 2, 2, &state, "AA", 2), 1);
  EXPECT_EQ(out[0], 'M');
  EXPECT_EQ(out[1], 'a');
}

TEST(Base64DecodedSize, CountsAlphabetCharacters) {
  const struct {
    const char* text;
    int length;
    int size;
  } cases[] = {
      {"TWE=", 4, 2}, {"TQ==", 4, 1},   {"TWFu", 4, 3}, {"TW\nFu", -1, 3},
      {"TWFu", 2, 1}, {"TW\0Fu", 5, 1}, {"", 0, 0},     {"= \r\n", 4, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64DecodedSize(c.text, c.length), c.size) << c.text;
    const int n =
        c.length >= 0 ? c.length : static_cast<int>(std::char_traits<char>::length(c.text));
    const std::u16string wide = Widen(std::string(c.text, static_cast<size_t>(n)));
    EXPECT_EQ(Base64DecodedSizeW(wide.c_str(), c.length), c.size) << c.text;
  }
  const WCHAR wide[] = {'T', 0x157, 'W', 'E', '=', 0};
  EXPECT_EQ(Base64DecodedSizeW(wide, -1), 2);
}

// Every data call gets a buffer of the capacity of its count, the finishing call one of
// BASE64_FINISH_CAPACITY, each with guard bytes behind it.
template <class Out, class Call>
void StreamPiece(std::basic_string<Out>& joined, int capacity, Call call) {
  std::vector<Out> out(static_cast<size_t>(capacity + kGuardBytes), static_cast<Out>('#'));
  const int n = call(out.data());
  ASSERT_GE(n, 0);
  ASSERT_LE(n, capacity);
  for (size_t i = static_cast<size_t>(n); i < out.size(); ++i)
    ASSERT_EQ(out[i], static_cast<Out>('#'));
  joined.append(out.data(), static_cast<size_t>(n));
}

TEST(Base64EncodeStream, JoinedCallsEqualOneCall) {
  std::mt19937 random(25);
  for (int lineLength : {0, 1, 4, 76, 2047, 5000}) {
    for (int round = 0; round < 6; ++round) {
      // Long enough to pass a line of 2047 characters, and of every remainder modulo 3.
      const size_t size = round < 3 ? 7 + static_cast<size_t>(round) : 1600 + random() % 400;
      std::string data(size, 0);
      for (char& b : data) b = static_cast<char>(random());
      const std::string whole = Encode(data, lineLength);
      const std::string decoded = [&] {
        std::string d(data.size() + 1, 0);
        d.resize(static_cast<size_t>(Base64Decode(d.data(), static_cast<int>(d.size()),
                                                  whole.data(), static_cast<int>(whole.size()))));
        return d;
      }();
      ASSERT_EQ(decoded, data) << lineLength;
      ASSERT_EQ(EncodeW(data, lineLength), Widen(whole)) << lineLength;

      // Small data: every split into two and three calls; large data: random splits.
      std::vector<std::vector<size_t>> splits;
      if (size < 16) {
        for (size_t a = 0; a <= size; ++a)
          for (size_t b = a; b <= size; ++b) splits.push_back({a, b});
      } else {
        for (int k = 0; k < 20; ++k) {
          std::vector<size_t> cuts;
          for (int j = 0; j < 1 + k % 6; ++j) cuts.push_back(random() % (size + 1));
          std::sort(cuts.begin(), cuts.end());
          splits.push_back(cuts);
        }
      }
      for (const auto& cuts : splits) {
        DWORD state = 0, wstate = 0;
        std::string joined;
        std::u16string wjoined;
        size_t from = 0;
        std::vector<size_t> ends = cuts;
        ends.push_back(size);
        for (size_t to : ends) {
          const int count = static_cast<int>(to - from);
          const char* piece = data.data() + from;
          StreamPiece(joined, Base64EncodedCapacity(count, lineLength), [&](char* out) {
            return Base64EncodeStream(piece, count, &state, out, lineLength);
          });
          StreamPiece(wjoined, Base64EncodedCapacity(count, lineLength), [&](WCHAR* out) {
            return Base64EncodeStreamW(piece, count, &wstate, out, lineLength);
          });
          from = to;
        }
        StreamPiece(joined, BASE64_FINISH_CAPACITY, [&](char* out) {
          return Base64EncodeStream(nullptr, 0, &state, out, lineLength);
        });
        StreamPiece(wjoined, BASE64_FINISH_CAPACITY, [&](WCHAR* out) {
          return Base64EncodeStreamW(nullptr, 0, &wstate, out, lineLength);
        });
        ASSERT_EQ(joined, whole) << lineLength << " " << size;
        ASSERT_EQ(wjoined, Widen(whole)) << lineLength << " " << size;
        EXPECT_EQ(state, 0u);

        // The stream decoder over the same cuts of the text gives the data back.
        std::string back(data.size(), 0);
        DWORD dstate = 0;
        size_t at = 0, written = 0;
        for (size_t to : ends) {
          const size_t end = to * whole.size() / size;
          written += static_cast<size_t>(
              Base64DecodeStream(back.data() + written, static_cast<int>(back.size() - written),
                                 &dstate, whole.data() + at, static_cast<int>(end - at)));
          at = end;
        }
        ASSERT_EQ(written, size);
        ASSERT_EQ(back, data);
      }

      // Lines: none longer than the line length, apart from a last one up to two longer.
      const int limit = lineLength > 2047 ? 2047 : lineLength;
      if (limit > 0) {
        ASSERT_EQ(whole.back(), '\n');
        size_t start = 0;
        while (start < whole.size()) {
          const size_t end = whole.find('\n', start);
          ASSERT_NE(end, std::string::npos);
          const bool last = end + 1 == whole.size();
          ASSERT_LE(end - start, static_cast<size_t>(limit + (last ? 2 : 0))) << lineLength;
          start = end + 1;
        }
      } else {
        ASSERT_EQ(whole.find('\n'), std::string::npos);
      }
    }
  }
}

TEST(Base64EncodeStream, CallWithoutAFullGroupWritesNothing) {
  DWORD state = 0;
  char out[8] = "#######";
  EXPECT_EQ(Base64EncodeStream("M", 1, &state, out, 4), 0);
  EXPECT_EQ(Base64EncodeStream("a", 1, &state, out, 4), 0);
  EXPECT_EQ(out[0], '#');
  EXPECT_EQ(Base64EncodeStream(nullptr, 0, &state, out, 4), 5);
  EXPECT_EQ(std::string(out, 5), "TWE=\n");
}

}  // namespace
