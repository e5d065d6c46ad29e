#pragma once
// What the comparisons of the core with other engines (bench_compare_sqlite,
// bench_compare_duckdb) share: the rows, the clock, the heap, the goods columns and their
// 8-column table's text.

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/base/cstring.h"

namespace bench_compare {

// TV_BENCH_ROWS, or 1,000,000.
inline int Rows() {
  static const int rows = [] {
    const char* text = std::getenv("TV_BENCH_ROWS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 1000000;
  }();
  return rows;
}

inline double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Bytes the heap holds for the program now.
inline double HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// The goods columns in CP936 for the core: 名称 (name), 单价 (price), 数量 (count),
// 金额 (amount); the condition and the column formula of the cases.
inline const CString kName = "\xC3\xFB\xB3\xC6";
inline const CString kPrice = "\xB5\xA5\xBC\xDB";
inline const CString kCount = "\xCA\xFD\xC1\xBF";
inline const CString kAmount = "\xBD\xF0\xB6\xEE";
inline const CString kCondition = "[" + kCount + "]>50 AND [" + kPrice + "]<500";
inline const CString kProduct = "[" + kPrice + "]*[" + kCount + "]";

// The 8-column goods table as UTF-8 TSV: a heading line of name:typecode, then `rows`
// lines of stored texts. 产品 (product) and 类 (kind) are in the texts, so loading
// converts the code page.
inline std::string GoodsTsvText(int rows) {
  std::string text = "名称:10\t类别:10\t单价:7\t数量:4\t日期:23\t已付:1\t备注:12\t金额:7\n";
  text.reserve(static_cast<std::size_t>(rows) * 70);
  unsigned seed = 42;
  auto below = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % n);
  };
  char line[256];
  for (int i = 0; i < rows; ++i) {
    const int days = 38000 + below(3000);
    const int quarter = below(4);
    std::snprintf(line, sizeof line, "产品%05d\t类%02d\t%d.%02d\t%d\t%d%s\t%d\t%s%d\t%d.5\n", below(50000),
                  below(40), below(1000), below(100), below(97), days,
                  quarter == 0   ? ""
                  : quarter == 1 ? ".25"
                  : quarter == 2 ? ".5"
                                 : ".75",
                  below(2), below(5) == 0 ? "" : "note ", below(997), below(10000));
    text += line;
  }
  return text;
}

}  // namespace bench_compare
