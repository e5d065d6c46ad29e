#pragma once
// Text, list, date and small geometry helpers shared by the whole program. Texts are
// code page 936: a lead byte 0x81..0xFE starts a two-byte character whose trail byte may
// be "|" or "\", so every scan steps over whole characters.
//
// IsLeapYear and DaysInMonth are those of platform/base/date_time.h.

#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/date_time.h"
#include "platform/base/logfont.h"

// Character units: every character takes two bytes (a single-byte character followed by
// a zero byte), so LEFT/MID/LEN can count characters. With allSingle every byte is taken
// as one character. Both replace the text and return its new length in bytes.
int ToCharUnits(CString& text, BOOL allSingle);
int FromCharUnits(CString& text, BOOL allSingle);

// The number of bytes of the longest beginning of `text` that takes at most `limit`
// bytes and does not end inside a double-byte character.
std::size_t WholeCharacterPrefix(std::string_view text, std::size_t limit);
// `text` cut to at most `limit` bytes without splitting a double-byte character; a
// negative limit keeps it whole.
CString CutToBytes(const CString& text, int limit);

// Same length and the same bytes.
BOOL IsSameText(const CString& a, const CString& b);

// The number of "|" characters (trail bytes of two-byte characters are not counted).
int CountListSeparators(const CString& text);

// Item `index` (from 1) of a list text "|a|b|"; a missing leading or trailing "|" is
// supplied, a text without "|" is one item returned whatever the index. Empty for an
// index outside the list.
CString GetListItem(const CString& list, int index);

// Position of the first element equal to `text` (exact), -1 when none.
int FindStringInArray(const CStringArray& items, const CString& text);

// Removes every element equal to an earlier one ignoring case; order kept.
void RemoveDuplicateStrings(CStringArray& items);

// Lower-case pinyin initial of every GB2312 level-1 character; characters below that
// range are copied, level-2 and later characters dropped ("张三abc" -> "zsabc").
CString PinyinInitials(const CString& text);

// Parses "y-m-d h:m:s" and its parts ("年", "月", "日" accepted); missing parts take the
// current local date and time. FALSE for an empty text, a four-digit year without a
// month, an hour without a minute, neither year nor hour, or no valid date.
BOOL ParseDateTimeText(const CString& text, double* date);

// A date as a user types it into a date cell: the forms of ParseDateTimeText, and also
// "/" or "." between year, month and day ("2024/1/15", "2024.1.15") and eight digits
// yyyymmdd ("20240115"), and a time without seconds ("09:30"). With `dateOnly` (a cell whose style shows no time) the time of
// day is dropped: the date is stored at midnight, not at the clock time of the entry.
// FALSE unless every part is a number and the date has its year, month and day and no more
// ("2024年3月", "2024/3/7/8" and "2024-3-x" are no dates); a time alone is today's.
BOOL ParseTypedDate(const CString& text, bool dateOnly, double* date);

// A text that names a whole day as ParseTypedDate reads it, with its time when one is
// given, else at midnight. FALSE for a time alone: no part comes from the clock.
BOOL ParseWholeDate(const CString& text, double* date);

// TRUE when a file or folder of that name exists (one trailing "\" or "/" ignored);
// FALSE for an empty path or one longer than 260 bytes.
BOOL FileExists(const CString& path);

// Fills `font` for the program's font of that height: normal weight, the current default
// charset and face name. Always TRUE.
BOOL CreateAppFont(LOGFONT& font, int height);

// Euclidean distance; the integer form truncates.
float PointDistance(float x1, float y1, float x2, float y2);
int PointDistanceInt(int x1, int y1, int x2, int y2);
// Distance of point P from the segment A-B (to the nearer end when the foot of the
// perpendicular lies beyond it).
float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by);

// Swaps left/right and top/bottom where they are reversed; returns the rectangle. Works
// on any record with left, top, right and bottom members.
template <class Rect>
Rect* NormalizeRect(Rect* rect) {
  if (rect->left > rect->right) std::swap(rect->left, rect->right);
  if (rect->top > rect->bottom) std::swap(rect->top, rect->bottom);
  return rect;
}
