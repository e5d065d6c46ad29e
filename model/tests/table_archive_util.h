#pragma once
// Helpers of the table, field and cell tests (beside test_archives.h).

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/tests/test_archives.h"
#include "platform/base/logfont.h"

// Writes `obj` and reads it back as a new object.
template <class T>
std::unique_ptr<T> ArchiveRoundTrip(const T& obj) {
  return LoadObject<T>(StoreObject(&obj));
}

// The bytes of golden text given inline (the notation of golden.h).
inline std::vector<BYTE> ParseGoldenText(const std::string& text) {
  std::istringstream in(text);
  return ParseGolden(in);
}

// A font with recognisable values in several members.
inline LOGFONT SampleFont(LONG height, const char* face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = 3;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfCharSet = 134;
  lf.SetFaceName(face);
  return lf;
}

// Reads every proper prefix of `bytes` as an object of class T and expects each read to
// end with an archive error (never a crash or a silent success).
template <class T>
void ExpectEveryTruncationFails(const std::vector<BYTE>& bytes, std::size_t step = 1) {
  for (std::size_t n = 0; n < bytes.size(); n += step) {
    std::vector<BYTE> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(LoadObject<T>(prefix), CArchiveException) << "prefix of " << n << " bytes";
  }
}
