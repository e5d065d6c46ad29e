#pragma once
// What the generated walks of every built-in share: the argument shapes of the language's
// built-ins, one letter per place (each walk fills the places with its own atoms), and a
// sink that answers every question without keeping it, as a walk asks many.

#include <string>
#include <vector>

#include "platform/base/ui_sink.h"

namespace builtin_walk {

// The places: C a column name, X a column reference, Q a condition, R a row, S a sub-table
// field, c a column of the sub-tables, q a condition on a sub-table, T a table, N a row
// bound or flag, F a comparison (condition column, operator, value).
inline const std::vector<std::string>& Shapes() {
  static const std::vector<std::string> shapes = {
      "",    "C",  "X",   "Q",    "R",    "S",    "T",     "XN",    "XX",   "CT",   "QT",    "CQ",
      "CQT", "CR", "CRT", "RC",   "RCT",  "RX",   "NcS",   "NcSR",  "RT",   "TR",   "TRN",   "F",
      "FT",  "FC", "FCT", "FNNT", "CF",   "CFT",  "CFNNT", "cS",    "cST",  "ST",   "SRQ",   "SNq",
      "SRq", "TF", "TCF", "TCC",  "TCCQ", "TCCN", "TQC",   "NTCCC", "CTNN", "QTNN", "CQTNN",
  };
  return shapes;
}

// Answers every question as the recording sink does, keeping nothing.
class QuietSink : public CRecordingUiSink {
 public:
  int MessageBox(const CString& text, const CString& caption, UINT style) override {
    const int answer = CRecordingUiSink::MessageBox(text, caption, style);
    m_calls.clear();
    return answer;
  }
};

}  // namespace builtin_walk
