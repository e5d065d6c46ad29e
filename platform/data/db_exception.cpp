#include "platform/data/db_exception.h"

#include "platform/base/string_table.h"
#include "platform/data/connection_text.h"

CDbException::CDbException(DWORD code, const CString& source, const CString& description)
    : m_code(code), m_source(source), m_description(description) {
  m_what = FormatString("%08x: %s", code, description.GetString()).str();
}

CString ErrorCodeMeaning(DWORD code) {
  switch (code) {
    case kResultFail: return "Unspecified error";
    case kResultOutOfMemory: return "Not enough storage is available to complete this operation.";
    case kResultInvalidArg: return "The parameter is incorrect.";
    case kResultTypeMismatch: return "Type mismatch.";
    default: break;
  }
  if ((code >> 16) == 0x8004 && (code & 0xFFFF) > 0x0200) {
    return FormatString("IDispatch error #%d", static_cast<int>((code & 0xFFFF) - 0x0200));
  }
  return FormatString("Unknown error 0x%0X", code);
}

CString BuildErrorReport(const char* heading, const CDbException& e) {
  return FormatString("%s Error\n\tCode = %08x\n\tCode meaning = %s\n\tSource = %s\n\tDescription = %s\n",
                      heading, e.m_code, ErrorCodeMeaning(e.m_code).GetString(), e.m_source.GetString(),
                      e.m_description.GetString());
}

CString BuildUserErrorText(UINT headlineId, const CString& connectionText, const CString& description,
                           const CString& report) {
  ConnectionTarget target = ParseConnectionText(connectionText);
  CString database =
      target.kind == ConnectionTarget::Kind::sqlite ? target.path : RedactConnectionText(connectionText);
  CString text;
  text.Format(LoadResString(headlineId).GetString(), database.GetString(), description.GetString());
  return report.IsEmpty() ? text : text + "\n\n" + report;
}
