/*
 * Turns the bytes of a CSV session log into one HTML page in heap memory. BuildLogPage runs two
 * halves in order: ReadLog takes records through NextRecord and ReadSession and sums them in
 * Tallies, then the Put functions write the chart and tables from those sums. Names stay Field
 * views into the log or the reader's arena, so both must outlive the writing. A script's place in
 * its totals list also picks its colour, which chart, legend and week table share. Running out of
 * memory in either half fails the whole build.
 */
#include "vtlcheck/log_page.h"

#include <cstdlib>
#include <cstring>

#include "script/civil_date.h"
#include "script/text.h"

namespace {

// The fields NextRecord may store. ReadSession reads f[0] to f[12] by position, so a new column
// belongs at the end and needs this raised.
constexpr int kLogColumns = 13;
constexpr int kOldestLogColumns = 12;  // lines of earlier versions end before 使用秒
// Must match the classes c0 to c7 in kStyle. A script's colour is its place modulo 8, so the ninth
// script shares c0 with the first.
constexpr int kPalette = 8;
constexpr int kWeekDays = 7;
constexpr std::uint32_t kSecondsPerDay = 86400;
constexpr std::size_t kLongestQuotedField = 2048;  // past it an open quote is a corrupt line
// Compared byte for byte with the first record's first field, to tell a header from a line that
// could not be read.
const char kFirstColumn[] = u8"コンピューター";     // the header line's first name

// The page grows in one heap block; a failed allocation marks it failed and later writes do nothing.
struct Page {
  // Null until the first write; kept terminated by a zero that length does not count.
  char* data;
  std::size_t length;
  std::size_t capacity;
  bool failed;
};

// The one place where the page grows. The extra byte in the size test is for the closing zero.
// Capacity starts at 16384 and doubles, so many small writes cost few reallocations.
void Put(Page* page, const char* text, std::size_t length) {
  if (page->failed) return;
  if (page->length + length + 1 > page->capacity) {
    std::size_t capacity = page->capacity < 16384 ? 16384 : page->capacity;
    while (capacity < page->length + length + 1) capacity *= 2;
    // On failure realloc leaves the old block alone and page->data still points to it, so
    // BuildLogPage can free it.
    char* grown = static_cast<char*>(std::realloc(page->data, capacity));
    if (grown == nullptr) {
      page->failed = true;
      return;
    }
    page->data = grown;
    page->capacity = capacity;
  }
  std::memcpy(page->data + page->length, text, length);
  page->length += length;
  page->data[page->length] = '\0';
}

void Put(Page* page, const char* text) { Put(page, text, std::strlen(text)); }

// Fills the digits from the back, so they need no reversing. 24 bytes hold the 20 digits of the
// largest 64-bit value, and the do loop writes "0" for zero.
void PutNumber(Page* page, std::uint64_t value) {
  char digits[24];
  char* p = digits + sizeof digits;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  Put(page, p, static_cast<std::size_t>(digits + sizeof digits - p));
}

// A length in tenths of a pixel, as "12.3".
void PutTenths(Page* page, std::uint64_t tenths) {
  // The chart keeps its lengths as whole tenths, so no floating-point formatting is involved: 479
  // gives 47, then ".9".
  PutNumber(page, tenths / 10);
  const char decimals[2] = {'.', static_cast<char>('0' + tenths % 10)};
  Put(page, decimals, 2);
}

// Text from the log, never markup: a user or script name from a shared log stays text.
void PutEscaped(Page* page, const char* text, std::size_t length) {
  // Start of the run not yet written. Plain bytes go out in one piece up to the next special
  // character: "a<b" becomes "a", "&lt;" and then "b" after the loop.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const char* entity = nullptr;
    switch (text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      case '\'': entity = "&#39;"; break;
      default: break;
    }
    if (entity == nullptr) continue;
    Put(page, text + plain, i - plain);
    Put(page, entity);
    plain = i + 1;
  }
  Put(page, text + plain, length - plain);
}

// Seconds as hours and minutes, "12:05".
void PutHoursMinutes(Page* page, std::uint64_t seconds) {
  // Rounds to the nearest minute: 3629 seconds show as 1:00 and 3630 as 1:01. Hours are not
  // wrapped at 24, since totals go beyond a day.
  const std::uint64_t minutes = (seconds + 30) / 60;
  PutNumber(page, minutes / 60);
  char tail[3] = {':', static_cast<char>('0' + minutes % 60 / 10), static_cast<char>('0' + minutes % 10)};
  Put(page, tail, 3);
}

void PutDate(Page* page, std::int64_t day) {
  char text[10];
  // WriteDate returns the end of what it wrote. The text has no closing zero, so its length comes
  // from that pointer.
  Put(page, text, static_cast<std::size_t>(WriteDate(text, DateOfDay(day)) - text));
}

// A view of bytes owned elsewhere, not terminated by a zero. It points into the log, the reader's
// arena or a constant, so it is never freed and must not outlive them.
struct Field {
  const char* text;
  std::size_t length;
};

// Compares exact bytes: names that differ only in case, or a script reached by two paths, are
// counted apart.
bool SameField(const Field& a, const Field& b) {
  return a.length == b.length && std::memcmp(a.text, b.text, a.length) == 0;
}

// The file's name without its folders: "C:\授業\予定表.VTL" shows as "予定表.VTL". UTF-8 has no
// byte of a backslash inside a character.
Field NamePart(Field path) {
  // Walks back to the last separator of either kind. A path without one is returned whole, and a
  // path that ends in one gives an empty field.
  std::size_t start = path.length;
  while (start > 0 && path.text[start - 1] != '\\' && path.text[start - 1] != '/') --start;
  return Field{path.text + start, path.length - start};
}

// One log line after parsing. The fields on the first line are views; start and end keep their
// text for display, and only the start is also parsed, for sorting and for the day shares.
struct Session {
  Field computer, user, script, start, end, reason;
  std::int64_t startDay;
  std::uint32_t startSecond;
  std::uint32_t counted, wall, extensions, limit;
  std::uint32_t used;  // this run's part of counted: a kept session's run goes on from an earlier count
};

// Strict, so two sessions with the same start are not later than each other; PutRecent relies on
// this for ties.
bool StartsLater(const Session& a, const Session& b) {
  return a.startDay != b.startDay ? a.startDay > b.startDay : a.startSecond > b.startSecond;
}

// The records of a CSV text (RFC 4180, one line each), one at a time. Quoted fields are copied, their
// doubled quotes made single, into an arena as large as the text, so they never outgrow it.
struct CsvReader {
  // cursor stands at the start of the next record. arena is the next free byte for unescaped text
  // and moves forward as quoted fields are kept.
  const char* cursor;
  const char* end;
  char* arena;
};

// A line ends with CR LF as written, or with CR or LF alone as a spreadsheet or an editor may
// save it again.
bool AtLineEnd(const char* p, const char* end) { return p >= end || *p == '\n' || *p == '\r'; }

// Takes CR LF as one line end, so that a file written with both does not yield a blank record
// after each line.
const char* PastLineEnd(const char* p, const char* end) {
  if (p >= end) return end;
  return *p == '\r' && p + 1 < end && p[1] == '\n' ? p + 2 : p + 1;
}

// Reads one record into fields; returns how many it had (more than capacity are read and
// dropped), or -1 at the end. A quote that never closes spoils only its own line.
int NextRecord(CsvReader* reader, Field* fields, int capacity) {
  if (reader->cursor >= reader->end) return -1;
  char* arenaStart = reader->arena;
  int count = 0;
  const char* p = reader->cursor;
  for (;;) {
    Field field{p, 0};
    // Only a quote as the field's very first byte opens a quoted field. Elsewhere in an unquoted
    // field it is an ordinary character.
    if (p < reader->end && *p == '"') {
      char* out = reader->arena;
      field.text = out;
      ++p;
      bool closed = false;
      // No field of a log line holds a line break (names and paths cannot): a quote still open
      // at the line's end was cut off there, and the next line is a record of its own.
      while (!AtLineEnd(p, reader->end) && static_cast<std::size_t>(out - field.text) < kLongestQuotedField) {
        if (*p == '"') {
          // A doubled quote stands for one quote and a single one closes the field, so "a""b" in
          // quotes is read as a"b.
          if (p + 1 < reader->end && p[1] == '"') {
            *out++ = '"';
            p += 2;
            continue;
          }
          ++p;
          closed = true;
          break;
        }
        *out++ = *p++;
      }
      // Reached at the line's end, or once the field has filled kLongestQuotedField bytes; a field
      // of that very length is refused too.
      if (!closed) {
        // The rest of the line is a corrupt record; the next line starts afresh.
        while (!AtLineEnd(p, reader->end)) ++p;
        reader->cursor = PastLineEnd(p, reader->end);
        // The record is dropped whole, so the arena space its earlier fields took is used again.
        reader->arena = arenaStart;
        return 0;
      }
      field.length = static_cast<std::size_t>(out - field.text);
      reader->arena = out;
      while (!AtLineEnd(p, reader->end) && *p != ',') ++p;  // stray text after the quote
    } else {
      while (!AtLineEnd(p, reader->end) && *p != ',') ++p;
      field.length = static_cast<std::size_t>(p - field.text);
    }
    // Fields past capacity still raise the count, so a line with extra columns is read by its
    // known ones.
    if (count < capacity) fields[count] = field;
    ++count;
    // Tested before the comma is stepped over: "a," at a line's end therefore gives two fields,
    // the second one empty.
    if (AtLineEnd(p, reader->end)) break;
    ++p;  // the comma
  }
  reader->cursor = PastLineEnd(p, reader->end);
  return count;
}

// Accepts digits only, without sign or spaces. Ten digits cannot overflow the 64-bit sum, so the
// 32-bit limit can be checked after the loop: 4294967295 passes and 4294967296 is refused.
bool ReadCount(const Field& field, std::uint32_t* value) {
  if (field.length == 0 || field.length > 10) return false;
  std::uint64_t n = 0;
  for (std::size_t i = 0; i < field.length; ++i) {
    if (!IsAsciiDigit(static_cast<unsigned char>(field.text[i]))) return false;
    n = n * 10 + static_cast<unsigned char>(field.text[i] - '0');
  }
  if (n > 0xFFFFFFFFu) return false;
  *value = static_cast<std::uint32_t>(n);
  return true;
}

// The caller must have made sure that count bytes are there, since this checks the digits but not
// the length.
bool ReadDigits(const char* text, int count, std::uint32_t* value) {
  std::uint32_t n = 0;
  for (int i = 0; i < count; ++i) {
    if (!IsAsciiDigit(static_cast<unsigned char>(text[i]))) return false;
    n = n * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  *value = n;
  return true;
}

// "YYYY-MM-DDTHH:MM:SS" and an offset: the local day and the second in it, as written.
bool ReadLocalTime(const Field& field, std::int64_t* day, std::uint32_t* second) {
  // 19 characters reach through the seconds, so the fixed positions below stay inside the field.
  // What follows them, the offset, is not read.
  if (field.length < 19) return false;
  const char* t = field.text;
  std::uint32_t year, month, date, hour, minute, sec;
  if (!ReadDigits(t, 4, &year) || t[4] != '-' || !ReadDigits(t + 5, 2, &month) || t[7] != '-' ||
      !ReadDigits(t + 8, 2, &date) || t[10] != 'T' || !ReadDigits(t + 11, 2, &hour) || t[13] != ':' ||
      !ReadDigits(t + 14, 2, &minute) || t[16] != ':' || !ReadDigits(t + 17, 2, &sec)) {
    return false;
  }
  // Second 60 is a leap second. It is let in here and counted as 59 below, so the result stays
  // under 86400, as ShareOverDays needs.
  if (month < 1 || month > 12 || date < 1 || date > 31 || hour > 23 || minute > 59 || sec > 60) return false;
  *day = DayNumber(CivilDate{static_cast<std::int32_t>(year), month, date});
  *second = hour * 3600 + minute * 60 + (sec > 59 ? 59 : sec);
  return true;
}

// Fills the session from the columns by position. A bad number or start time refuses the line,
// while the names, the end and the reason are taken as they stand.
bool ReadSession(const Field* f, int count, Session* s) {
  if (count < kOldestLogColumns) return false;
  // Columns 9 and 10 are not shown on the page, but they must still be numbers for the line to
  // count as a session.
  std::uint32_t ignored = 0;
  s->computer = f[0];
  s->user = f[1];
  s->script = f[2];
  s->start = f[3];
  s->end = f[4];
  s->reason = f[7];
  const bool read = ReadLocalTime(f[3], &s->startDay, &s->startSecond) && ReadCount(f[5], &s->counted) &&
                    ReadCount(f[6], &s->wall) && ReadCount(f[8], &s->extensions) && ReadCount(f[9], &ignored) &&
                    ReadCount(f[10], &ignored) && ReadCount(f[11], &s->limit);
  if (!read) return false;
  // The fallback for lines of 12 columns, which have no figure for the run alone. With 13 or more,
  // f[12] replaces it and must be a number.
  s->used = s->counted;
  return count == kOldestLogColumns || ReadCount(f[12], &s->used);
}

// A growing array of plain records.
template <typename T>
struct List {
  T* items;
  int count;
  int capacity;
};

// Items are moved by realloc, so T must be trivially copyable, and a pointer to an item is good
// only until the next Add to the same list. On failure the list stays as it was.
template <typename T>
bool Add(List<T>* list, const T& item) {
  if (list->count == list->capacity) {
    const int capacity = list->capacity == 0 ? 64 : list->capacity * 2;
    T* grown = static_cast<T*>(std::realloc(list->items, sizeof(T) * static_cast<std::size_t>(capacity)));
    if (grown == nullptr) return false;
    list->items = grown;
    list->capacity = capacity;
  }
  list->items[list->count++] = item;
  return true;
}

struct Total {
  // Taken from the first record with this name.
  Field name;
  std::uint64_t seconds;
  int sessions;
  std::uint32_t limit;  // for scripts: the limit of its newest session
  // Seconds per day, the last entry being today. They are fractions because a session is divided
  // over the days it spans.
  double days[kPageDays];
};

// A script with use in the page's days: it has a colour, a legend entry and a week row.
bool UsedInPage(const Total& script) {
  for (double day : script.days) {
    if (day >= 0.5) return true;
  }
  return false;
}

// The totals in the order their names first came, and where each name's total lies: a shared
// log of thousands of users finds each one in a step or two, not by a walk past all the others.
struct TotalIndex {
  List<Total> totals;
  // Places and not pointers, because the totals move when their list grows.
  int* slots;             // a total's place plus one, by its name's hash; 0 where free
  std::size_t slotCount;  // a power of two, more than twice the totals
};

// The 64-bit FNV-1a hash, which takes the bytes one by one and so needs no terminator.
std::uint64_t FieldHash(const Field& field) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < field.length; ++i) {
    hash = (hash ^ static_cast<unsigned char>(field.text[i])) * 1099511628211ull;
  }
  return hash;
}

// Builds the larger table beside the old one and frees the old one only after that, so a failed
// allocation leaves the index usable. The size starts at 256 and doubles, which keeps it a power
// of two for the mask.
bool GrowIndex(TotalIndex* index) {
  const std::size_t count = index->slotCount == 0 ? 256 : 2 * index->slotCount;
  int* slots = static_cast<int*>(std::calloc(count, sizeof(int)));
  if (slots == nullptr) return false;
  for (int i = 0; i < index->totals.count; ++i) {
    // count - 1 masks the hash to a slot, and a taken slot passes the search on to the next one,
    // round the end if need be. No names are compared, since those in the list are already
    // distinct.
    std::size_t slot = FieldHash(index->totals.items[i].name) & (count - 1);
    while (slots[slot] != 0) slot = (slot + 1) & (count - 1);
    slots[slot] = i + 1;
  }
  std::free(index->slots);
  index->slots = slots;
  index->slotCount = count;
  return true;
}

// Returns the total of this name, adding an empty one for a new name, or null when memory runs
// out. The pointer holds until the next Find on the same index.
Total* Find(TotalIndex* index, const Field& name) {
  // Grows before the search, so that the slot found below is still right when the new total goes
  // in. With 256 slots this happens once 127 names are held, so free slots remain and the search
  // ends.
  if (2 * static_cast<std::size_t>(index->totals.count + 1) >= index->slotCount && !GrowIndex(index)) return nullptr;
  const std::size_t mask = index->slotCount - 1;
  std::size_t slot = FieldHash(name) & mask;
  for (; index->slots[slot] != 0; slot = (slot + 1) & mask) {
    Total* total = &index->totals.items[index->slots[slot] - 1];
    if (SameField(total->name, name)) return total;
  }
  Total fresh{};
  fresh.name = name;
  if (!Add(&index->totals, fresh)) return nullptr;
  // The new total's place plus one, count having just been raised by Add.
  index->slots[slot] = index->totals.count;
  return &index->totals.items[index->totals.count - 1];
}

// The seconds a session used shared out over the days its wall-clock time covers.
void ShareOverDays(const Session& s, std::int64_t firstDay, Total* script) {
  std::int64_t day = s.startDay;
  std::uint64_t position = s.startSecond;
  std::uint64_t wallLeft = s.wall;
  // No wall time to divide by, so what was used goes to the start day whole.
  if (wallLeft == 0) {
    const std::int64_t index = day - firstDay;
    if (index >= 0 && index < kPageDays) script->days[index] += s.used;
    return;
  }
  // Each turn takes the part up to midnight. A start at 23:00 with 7200 seconds of wall time and
  // 3600 used gives 3600 * 3600 / 7200 = 1800 to each of two days.
  while (wallLeft > 0) {
    const std::uint64_t inDay = kSecondsPerDay - position < wallLeft ? kSecondsPerDay - position : wallLeft;
    const std::int64_t index = day - firstDay;
    // Days before the page are walked through without counting and days after it end the walk, so
    // a session that crosses either edge adds only its part inside.
    if (index >= kPageDays) break;
    if (index >= 0) script->days[index] += static_cast<double>(s.used) * static_cast<double>(inDay) / s.wall;
    wallLeft -= inDay;
    position = 0;
    ++day;
  }
}

// Placed in the page itself, so that it needs no other file. Each colour class sets fill for the
// chart's bars and background for the legend and meter spans. The print rules ask for exact
// colours, as browsers may drop backgrounds on paper.
const char kStyle[] =
    u8"<style>\n"
    u8":root{color-scheme:light dark;--text:#1b1b1b;--muted:#5c5c5c;--back:#ffffff;--line:#d0d0d0;--panel:#f4f4f4;"
    u8"--c0:#1f6fb4;--c1:#d9731a;--c2:#2d9a47;--c3:#c6373a;--c4:#7d57b8;--c5:#8a5a44;--c6:#c758a4;--c7:#6b7a1f}\n"
    u8"@media (prefers-color-scheme:dark){:root{--text:#ececec;--muted:#a8a8a8;--back:#1c1c1c;--line:#4a4a4a;"
    u8"--panel:#262626;--c0:#5aa7ea;--c1:#f1a05a;--c2:#62c77c;--c3:#ef7276;--c4:#b393ee;--c5:#c99a81;--c6:#ee93d2;"
    u8"--c7:#b4c45a}}\n"
    u8"body{font-family:\"Yu Gothic UI\",\"Meiryo UI\",Meiryo,\"Segoe UI\",sans-serif;color:var(--text);"
    u8"background:var(--back);margin:16px 24px;font-size:14px}\n"
    u8"h1{font-size:20px;margin:0 0 4px}h2{font-size:16px;margin:18px 0 6px}p.about{color:var(--muted);margin:0}\n"
    u8"svg{max-width:100%;height:auto}svg text{fill:var(--muted);font-size:10px}svg .grid{stroke:var(--line)}\n"
    u8".c0{fill:var(--c0);background:var(--c0)}.c1{fill:var(--c1);background:var(--c1)}"
    u8".c2{fill:var(--c2);background:var(--c2)}.c3{fill:var(--c3);background:var(--c3)}"
    u8".c4{fill:var(--c4);background:var(--c4)}.c5{fill:var(--c5);background:var(--c5)}"
    u8".c6{fill:var(--c6);background:var(--c6)}.c7{fill:var(--c7);background:var(--c7)}\n"
    u8"ul.legend{list-style:none;padding:0;margin:4px 0;display:flex;flex-wrap:wrap;gap:4px 16px}"
    u8"ul.legend span{display:inline-block;width:10px;height:10px;margin-right:4px}\n"
    u8"table{border-collapse:collapse}th,td{border-bottom:1px solid var(--line);padding:3px 10px;text-align:left}"
    u8"td.n{text-align:right;font-variant-numeric:tabular-nums}th{background:var(--panel)}\n"
    u8".meter{display:inline-block;width:120px;height:10px;background:var(--panel);border:1px solid var(--line)}"
    u8".meter span{display:block;height:100%}\n"
    u8"div.people{display:flex;gap:32px;flex-wrap:wrap}\n"
    u8"@media print{:root{color-scheme:light;--text:#000;--muted:#333;--back:#fff;--line:#bbb;--panel:#eee}"
    u8"body{margin:0;font-size:10px}h1{font-size:16px}h2{font-size:12px;margin:8px 0 3px}th,td{padding:1px 6px}"
    u8"svg{width:100%}*{-webkit-print-color-adjust:exact;print-color-adjust:exact}}\n"
    u8"@page{size:A4;margin:12mm}\n"
    u8"</style>\n";

struct Chart {
  std::uint64_t top;       // seconds at the top of the scale
  std::uint64_t step;      // seconds between grid lines
};

// The svg tag in PutDayChart repeats this width and height in whole pixels, 760 and 260, so they
// change together.
constexpr std::uint64_t kChartWidth = 7600;   // tenths of a pixel
constexpr std::uint64_t kChartHeight = 2600;
constexpr std::uint64_t kPlotLeft = 440;
constexpr std::uint64_t kPlotRight = 7520;
constexpr std::uint64_t kPlotTop = 120;
constexpr std::uint64_t kPlotBottom = 2200;

// Steps of a quarter hour doubled until six lines hold the highest day: a log that several PCs
// share can hold more than 24 hours a day.
Chart ChartScale(double highest) {
  for (std::uint64_t step = 900;; step *= 2) {
    // The one added puts the top above the highest day and keeps it over zero for an empty log, so
    // dividing by it is allowed. For 10000 seconds, 900 needs 12 lines and 1800 needs 6, which
    // gives a top of 10800.
    const std::uint64_t lines = static_cast<std::uint64_t>(highest / step) + 1;
    if (lines <= 6) return Chart{lines * step, step};
  }
}

// Adds up each day first to find the scale, then draws the grid, a group of stacked bars per day
// and the legend. The stacking follows the order of the list, so a script keeps its level among
// the others from day to day.
void PutDayChart(Page* page, const List<Total>& scripts, std::int64_t firstDay) {
  double highest = 0;
  for (int d = 0; d < kPageDays; ++d) {
    double day = 0;
    for (int s = 0; s < scripts.count; ++s) day += scripts.items[s].days[d];
    if (day > highest) highest = day;
  }
  const Chart chart = ChartScale(highest);
  const std::uint64_t plotHeight = kPlotBottom - kPlotTop;
  // 7080 / 30 = 236 tenths for a day. A bar takes two thirds, 157, after a margin of a sixth, 39,
  // and the label is centred a third, 78, into the bar.
  const std::uint64_t slot = (kPlotRight - kPlotLeft) / kPageDays;
  Put(page, u8"<svg id=\"days\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"日ごとの使用時間\" viewBox=\"0 0 ");
  PutTenths(page, kChartWidth);
  Put(page, " ");
  PutTenths(page, kChartHeight);
  Put(page, "\" width=\"760\" height=\"260\">\n");
  for (std::uint64_t mark = 0; mark <= chart.top; mark += chart.step) {
    // SVG counts y downwards, so higher marks are subtracted from the bottom. With a top of 10800,
    // the mark at 1800 lies at 2200 - 346 = 1854, written as 185.4.
    const std::uint64_t y = kPlotBottom - plotHeight * mark / chart.top;
    Put(page, "<line class=\"grid\" x1=\"");
    PutTenths(page, kPlotLeft);
    Put(page, "\" x2=\"");
    PutTenths(page, kPlotRight);
    Put(page, "\" y1=\"");
    PutTenths(page, y);
    Put(page, "\" y2=\"");
    PutTenths(page, y);
    Put(page, "\"/><text x=\"");
    PutTenths(page, kPlotLeft - 60);
    Put(page, "\" y=\"");
    PutTenths(page, y + 35);
    Put(page, "\" text-anchor=\"end\">");
    PutHoursMinutes(page, mark);
    Put(page, "</text>\n");
  }
  for (int d = 0; d < kPageDays; ++d) {
    const std::int64_t day = firstDay + d;
    const std::uint64_t x = kPlotLeft + slot * static_cast<std::uint64_t>(d) + slot / 6;
    double total = 0;
    for (int s = 0; s < scripts.count; ++s) total += scripts.items[s].days[d];
    Put(page, "<g class=\"day\" data-day=\"");
    PutDate(page, day);
    Put(page, "\" data-seconds=\"");
    PutNumber(page, static_cast<std::uint64_t>(total + 0.5));
    Put(page, "\">");
    std::uint64_t stacked = 0;  // tenths of a pixel already filled from the bottom
    for (int s = 0; s < scripts.count; ++s) {
      const double seconds = scripts.items[s].days[d];
      // Skipped without changing s, so the colours of the others stay the same.
      if (seconds < 0.5) continue;
      const std::uint64_t height = static_cast<std::uint64_t>(seconds * plotHeight / chart.top + 0.5);
      Put(page, "<rect class=\"bar c");
      PutNumber(page, static_cast<std::uint64_t>(s % kPalette));
      Put(page, "\" x=\"");
      PutTenths(page, x);
      Put(page, "\" y=\"");
      // A rect is placed by its upper edge, so its own height comes off as well as what is stacked
      // below it.
      PutTenths(page, kPlotBottom - stacked - height);
      Put(page, "\" width=\"");
      PutTenths(page, slot * 2 / 3);
      Put(page, "\" height=\"");
      PutTenths(page, height);
      Put(page, "\" data-script=\"");
      const Field name = NamePart(scripts.items[s].name);
      PutEscaped(page, name.text, name.length);
      Put(page, "\" data-seconds=\"");
      PutNumber(page, static_cast<std::uint64_t>(seconds + 0.5));
      Put(page, "\"><title>");
      PutDate(page, day);
      Put(page, " ");
      PutEscaped(page, name.text, name.length);
      Put(page, " ");
      PutHoursMinutes(page, static_cast<std::uint64_t>(seconds + 0.5));
      Put(page, "</title></rect>");
      stacked += height;
    }
    const CivilDate date = DateOfDay(day);
    Put(page, "<text x=\"");
    PutTenths(page, x + slot / 3);
    Put(page, "\" y=\"");
    PutTenths(page, kPlotBottom + 140);
    Put(page, "\" text-anchor=\"middle\">");
    // The month is given where it changes and on the first bar, which otherwise would have nothing
    // to say which month it is in.
    if (date.day == 1 || d == 0) {
      PutNumber(page, date.month);
      Put(page, "/");
    }
    PutNumber(page, date.day);
    Put(page, "</text></g>\n");
  }
  Put(page, "</svg>\n<ul class=\"legend\">");
  for (int s = 0; s < scripts.count; ++s) {
    if (!UsedInPage(scripts.items[s])) continue;
    Put(page, "<li><span class=\"c");
    PutNumber(page, static_cast<std::uint64_t>(s % kPalette));
    Put(page, "\"></span>");
    const Field name = NamePart(scripts.items[s].name);
    PutEscaped(page, name.text, name.length);
    Put(page, "</li>");
  }
  Put(page, "</ul>\n");
}

void PutWeek(Page* page, const List<Total>& scripts) {
  Put(page, u8"<h2>この7日間</h2>\n<table id=\"week\"><tr><th>スクリプト</th><th>使用</th><th>許された時間</th><th></th></tr>\n");
  for (int s = 0; s < scripts.count; ++s) {
    const Total& script = scripts.items[s];
    if (!UsedInPage(script)) continue;
    double used = 0;
    // The last seven entries, 23 to 29, today included.
    for (int d = kPageDays - kWeekDays; d < kPageDays; ++d) used += script.days[d];
    const std::uint64_t usedSeconds = static_cast<std::uint64_t>(used + 0.5);
    // The limit counts as seconds per day: 3600 allows 25200 for the week, and 12600 used is then
    // 50 percent. It is widened first, as seven times a 32-bit limit can overflow.
    const std::uint64_t allowance = static_cast<std::uint64_t>(script.limit) * kWeekDays;
    Put(page, "<tr><td>");
    PutEscaped(page, script.name.text, script.name.length);
    Put(page, "</td><td class=\"n\">");
    PutHoursMinutes(page, usedSeconds);
    Put(page, "</td><td class=\"n\">");
    // A limit of zero means no limit; leaving here also keeps the division below from dividing by
    // zero.
    if (allowance == 0) {
      Put(page, u8"（時限なし）</td><td></td></tr>\n");
      continue;
    }
    PutHoursMinutes(page, allowance);
    const std::uint64_t percent = usedSeconds * 100 / allowance;
    Put(page, "</td><td><span class=\"meter\"><span class=\"c");
    PutNumber(page, static_cast<std::uint64_t>(s % kPalette));
    Put(page, "\" style=\"width:");
    // Only the bar's width stops at 100; the number beside it shows the overrun.
    PutNumber(page, percent > 100 ? 100 : percent);
    Put(page, "%\"></span></span> ");
    PutNumber(page, percent);
    Put(page, "%</td></tr>\n");
  }
  Put(page, "</table>\n");
}

void PutCell(Page* page, const Field& field) {
  Put(page, "<td>");
  PutEscaped(page, field.text, field.length);
  Put(page, "</td>");
}

// A time as written in the log, without its seconds and offset: "2026-12-18 09:30".
void PutTimeCell(Page* page, const Field& field) {
  Put(page, "<td>");
  // The end time was not checked by ReadSession, so it may be short or empty, and then the cell
  // stays empty. The date is the first 10 bytes and the time the 5 after the "T".
  if (field.length >= 16) {
    PutEscaped(page, field.text, 10);
    Put(page, " ");
    PutEscaped(page, field.text + 11, 5);
  }
  Put(page, "</td>");
}

void PutRecent(Page* page, const List<Session>& sessions, bool people) {
  Put(page, u8"<h2>最近のセッション</h2>\n<table id=\"recent\"><tr><th>開始</th><th>終了</th><th>スクリプト</th>");
  if (people) Put(page, u8"<th>ユーザー</th><th>コンピューター</th>");
  Put(page, u8"<th>計時</th><th>終わり方</th><th>延長</th></tr>\n");
  // Newest first by their start, whichever PC wrote them and in what order.
  int order[kPageRecentSessions];
  int rows = 0;
  // Picks the newest session not yet taken, once per row, and so leaves the list itself unsorted.
  // As rows stays below the count, one is always left to pick and newest cannot remain -1.
  for (; rows < kPageRecentSessions && rows < sessions.count; ++rows) {
    int newest = -1;
    // Goes from the last line back, so of several sessions with the same start the one further
    // down the log comes first.
    for (int i = sessions.count - 1; i >= 0; --i) {
      bool taken = false;
      for (int r = 0; r < rows; ++r) taken = taken || order[r] == i;
      if (taken) continue;
      if (newest < 0 || StartsLater(sessions.items[i], sessions.items[newest])) newest = i;
    }
    order[rows] = newest;
  }
  for (int r = 0; r < rows; ++r) {
    const Session& s = sessions.items[order[r]];
    Put(page, "<tr>");
    PutTimeCell(page, s.start);
    PutTimeCell(page, s.end);
    PutCell(page, NamePart(s.script));
    if (people) {
      PutCell(page, s.user);
      PutCell(page, s.computer);
    }
    Put(page, "<td class=\"n\">");
    PutHoursMinutes(page, s.counted);
    Put(page, "</td>");
    PutCell(page, s.reason);
    Put(page, "<td class=\"n\">");
    PutNumber(page, s.extensions);
    Put(page, "</td></tr>\n");
  }
  Put(page, "</table>\n");
}

// id and heading go out as markup without escaping, so they must be constants; the names in the
// rows are escaped by PutCell.
void PutTotals(Page* page, const char* id, const char* heading, const List<Total>& totals) {
  Put(page, "<div><h2>");
  Put(page, heading);
  Put(page, "</h2>\n<table id=\"");
  Put(page, id);
  Put(page, u8"\"><tr><th></th><th>セッション</th><th>計時</th></tr>\n");
  for (int i = 0; i < totals.count; ++i) {
    Put(page, "<tr>");
    PutCell(page, totals.items[i].name);
    Put(page, "<td class=\"n\">");
    PutNumber(page, static_cast<std::uint64_t>(totals.items[i].sessions));
    Put(page, "</td><td class=\"n\">");
    PutHoursMinutes(page, totals.items[i].seconds);
    Put(page, "</td></tr>\n");
  }
  Put(page, "</table></div>\n");
}

// Must start zeroed: Add and Find take a count and capacity of zero for an empty list and allocate
// at the first use.
struct Tallies {
  List<Session> sessions;
  TotalIndex scripts;
  TotalIndex users;
  TotalIndex computers;
};

void FreeIndex(TotalIndex* index) {
  std::free(index->totals.items);
  std::free(index->slots);
}

void FreeTallies(Tallies* t) {
  std::free(t->sessions.items);
  FreeIndex(&t->scripts);
  FreeIndex(&t->users);
  FreeIndex(&t->computers);
}

// Takes the result of Find as it is, so that a null from a failed allocation passes through as
// false.
bool Count(Total* total, const Session& s) {
  if (total == nullptr) return false;
  total->seconds += s.used;
  ++total->sessions;
  return true;
}

// Returns false only when memory runs out. Lines that cannot be read are counted in skipped and
// the reading goes on.
bool ReadLog(CsvReader* reader, std::int64_t firstDay, Tallies* t, int* skipped) {
  Field fields[kLogColumns];
  bool first = true;
  for (;;) {
    const int count = NextRecord(reader, fields, kLogColumns);
    if (count < 0) return true;
    Session s;
    // Passed over before first is cleared, so blank lines may stand ahead of the header, and they
    // do not count as skipped.
    const bool blank = count == 1 && fields[0].length == 0;
    if (blank) continue;
    if (count == 0 || !ReadSession(fields, count, &s)) {
      // Only the first record that is not blank can be the header. It fails ReadSession because
      // its start column holds no time; the same line further down counts as skipped.
      const bool header = first && count > 0 && SameField(fields[0], Field{kFirstColumn, sizeof kFirstColumn - 1});
      if (!header) ++*skipped;
      first = false;
      continue;
    }
    first = false;
    if (!Add(&t->sessions, s)) return false;
    // Stays valid through the two other Finds below, as those work on lists of their own.
    Total* script = Find(&t->scripts, s.script);
    if (!Count(script, s) || !Count(Find(&t->users, s.user), s) || !Count(Find(&t->computers, s.computer), s)) {
      return false;
    }
    // Overwritten by each record of the script, so the one read last decides.
    script->limit = s.limit;
    ShareOverDays(s, firstDay, script);
  }
}

}  // namespace

bool BuildLogPage(const char* log, std::size_t length, const char* logName, std::int64_t today, LogPage* out) {
  *out = LogPage{};
  // Without this the mark would stick to the first field and the header would not be recognised.
  if (length >= 3 && std::memcmp(log, "\xEF\xBB\xBF", 3) == 0) {
    log += 3;
    length -= 3;
  }
  // The extra byte keeps the request above zero for an empty log, where malloc may return null
  // without having failed.
  char* arena = static_cast<char*>(std::malloc(length + 1));
  if (arena == nullptr) return false;
  CsvReader reader{log, log + length, arena};
  Tallies t{};
  // Today is the last of the 30 days, so the first lies 29 days back.
  const std::int64_t firstDay = today - (kPageDays - 1);
  Page page{};
  if (ReadLog(&reader, firstDay, &t, &out->skipped)) {
    // With a single user on a single computer, the name columns and the two totals tables would
    // only repeat one name.
    const bool people = t.users.totals.count > 1 || t.computers.totals.count > 1;
    Put(&page, u8"<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">\n"
               u8"<meta name=\"color-scheme\" content=\"light dark\">\n<title>Vantorel の記録</title>\n");
    Put(&page, kStyle);
    Put(&page, u8"</head><body>\n<h1>Vantorel の記録</h1>\n<p class=\"about\">");
    PutEscaped(&page, logName, std::strlen(logName));
    Put(&page, u8"（");
    PutDate(&page, today);
    Put(&page, u8" 現在、セッション ");
    PutNumber(&page, static_cast<std::uint64_t>(t.sessions.count));
    Put(&page, u8" 件");
    if (out->skipped > 0) {
      Put(&page, u8"、読めなかった行 <span id=\"skipped\">");
      PutNumber(&page, static_cast<std::uint64_t>(out->skipped));
      Put(&page, u8"</span> 行");
    }
    Put(&page, u8"）</p>\n<h2>日ごとの使用（");
    PutDate(&page, firstDay);
    Put(&page, u8" から 30 日）</h2>\n");
    PutDayChart(&page, t.scripts.totals, firstDay);
    PutWeek(&page, t.scripts.totals);
    PutRecent(&page, t.sessions, people);
    if (people) {
      Put(&page, "<div class=\"people\">\n");
      PutTotals(&page, "users", u8"ユーザーごと（全期間）", t.users.totals);
      PutTotals(&page, "computers", u8"コンピューターごと（全期間）", t.computers.totals);
      Put(&page, "</div>\n");
    }
    Put(&page, "</body></html>\n");
  } else {
    // Sends a failed reading down the same path as a failed write, so the cleanup below stands
    // once.
    page.failed = true;
  }
  out->sessions = t.sessions.count;
  // Only now may the tallies and the arena go, as the names written above were read from them. The
  // page holds copies.
  FreeTallies(&t);
  std::free(arena);
  if (page.failed) {
    std::free(page.data);
    return false;
  }
  // The block passes to the caller, who returns it through FreeLogPage.
  out->html = page.data;
  out->length = page.length;
  return true;
}

void FreeLogPage(LogPage* page) {
  // Clearing the struct afterwards makes a second call harmless, since freeing null does nothing.
  std::free(page->html);
  *page = LogPage{};
}

bool LogPagePath(const char* logPath, char* out, std::size_t capacity) {
  const std::size_t length = std::strlen(logPath);
  std::size_t stem = length;
  // A dot is never the second byte of a double-byte character, nor are the letters after it.
  if (length >= 4 && logPath[length - 4] == '.' && (logPath[length - 3] | 0x20) == 'c' &&
      (logPath[length - 2] | 0x20) == 's' && (logPath[length - 1] | 0x20) == 'v') {
    stem = length - 4;
  }
  static const char kPageExtension[] = ".html";
  // sizeof counts the closing zero: "a.csv" has a stem of 1 and needs 7 bytes. Nothing is written
  // to out when it does not fit.
  if (stem + sizeof kPageExtension > capacity) return false;
  std::memcpy(out, logPath, stem);
  std::memcpy(out + stem, kPageExtension, sizeof kPageExtension);
  return true;
}
