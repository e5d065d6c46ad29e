#include "platform/data/db_exception.h"

#include "platform/base/string_table.h"
#include "platform/data/connection_text.h"
#include "platform/data/data_strings.h"

CDbException::CDbException(DWORD code, const CString& source, const CString& description)
    : m_code(code), m_source(source), m_description(description) {
  m_what = FormatString("%08x: %s", code, description.GetString()).str();
}

CString LayerSource() { return LoadResString(IDS_DATA_LAYER_SOURCE); }

CString ErrorCodeMeaning(DWORD code) {
  // The system's messages, in the language of the interface.
  switch (code) {
    case kResultFail: return LoadResString(IDS_DATA_MEANING_FAIL);
    case kResultOutOfMemory: return LoadResString(IDS_DATA_MEANING_OUT_OF_MEMORY);
    case kResultInvalidArg: return LoadResString(IDS_DATA_MEANING_INVALID_ARG);
    case kResultTypeMismatch: return LoadResString(IDS_DATA_MEANING_TYPE_MISMATCH);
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
