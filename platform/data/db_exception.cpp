/*
 * Carries a database failure from where it is thrown to the text a user reads. An exception keeps
 * a code, a source and a description; BuildErrorReport lays these out as the technical report, and
 * BuildUserErrorText puts a headline with the database and a reworded reason above it. The
 * rewording is done by ExplainEngineReason, which strips what a driver adds around the engine's
 * message and then tries known SQLite and PostgreSQL phrases in turn, the first match deciding. A
 * message that matches none is passed on as it came, so an unknown engine still gives a reason.
 */
#include "platform/data/db_exception.h"

#include <cstring>

#include "platform/base/string_table.h"
#include "platform/data/connection_text.h"
#include "platform/data/data_strings.h"

CDbException::CDbException(DWORD code, const CString& source, const CString& description)
    : m_code(code), m_source(source), m_description(description) {
  // Fixed at construction: code 0x80004005 with "disk full" gives "80004005: disk full", and
  // changing m_code or m_description later does not change it.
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
  // The number is the low word less 0x0200: 0x80040E14 gives 0x0E14 - 0x0200 = 0x0C14, shown as
  // 3092. 0x80040200 itself falls through to the unknown text.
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
  // A SQLite database is shown as its file path. Other kinds are shown as their connection text,
  // which must go through RedactConnectionText because it can hold a password.
  ConnectionTarget target = ParseConnectionText(connectionText);
  CString database =
      target.kind == ConnectionTarget::Kind::sqlite ? target.path : RedactConnectionText(connectionText);
  // The headline string is used as the format, so it must take exactly two strings, the database
  // first and the reason second.
  CString text;
  // The reason in the user's words; the report below keeps the engine's own.
  text.Format(LoadResString(headlineId).GetString(), database.GetString(),
              ExplainEngineReason(description).GetString());
  return report.IsEmpty() ? text : text + "\n\n" + report;
}

namespace {

// The rest of `text` after `prefix`, when it starts with it.
bool After(const CString& text, const char* prefix, CString* rest) {
  const int length = static_cast<int>(std::strlen(prefix));
  if (text.Left(length) != prefix) return false;
  *rest = text.Mid(length);
  return true;
}

// The name between `before` and `after` on one line of `text` ("column "x" does not
// exist"), without its quotes; a function's name without its argument types.
bool NameBetween(const CString& text, const char* before, const char* after, CString* name) {
  const int from = text.Find(before);
  if (from < 0) return false;
  const int start = from + static_cast<int>(std::strlen(before));
  const int end = text.Find(after, start);
  if (end < 0) return false;
  CString found = text.Mid(start, end - start);
  // With a line break inside, the two markers belong to different lines of the report, so this is
  // no match.
  if (found.IsEmpty() || found.Find('\n') >= 0) return false;
  if (found.GetLength() >= 2 && found[0] == '"' && found[found.GetLength() - 1] == '"')
    found = found.Mid(1, found.GetLength() - 2);
  const int open = found.Find('(');
  if (open > 0) found = found.Left(open);
  *name = found;
  return true;
}

// The word after `marker` in `text`: a quoted name whole, else up to a blank, ";" or the
// line's end.
bool WordAfter(const CString& text, const char* marker, CString* word) {
  const int from = text.Find(marker);
  if (from < 0) return false;
  int start = from + static_cast<int>(std::strlen(marker));
  int end = start;
  if (start < text.GetLength() && text[start] == '"') {
    ++start;
    end = text.Find('"', start);
    if (end < 0) return false;
  } else {
    while (end < text.GetLength() && text[end] != ' ' && text[end] != ';' && text[end] != '\n' &&
           text[end] != '\r')
      ++end;
  }
  // An empty word counts as no match, so the caller goes on to its next phrase instead of showing
  // an empty name.
  if (end <= start) return false;
  *word = text.Mid(start, end - start);
  return true;
}

CString Said(UINT id, const CString& name) {
  return FormatString(LoadResString(id).GetString(), name.GetString());
}

}  // namespace

CString ExplainEngineReason(const CString& description) {
  CString reason = description;
  reason.Trim();
  // A driver wraps the engine's words: "[unixODBC][SQLite]no such table: t (1)".
  while (reason.Left(1) == "[" && reason.Find(']') > 0) reason = reason.Mid(reason.Find(']') + 1);
  const int open = reason.ReverseFind('(');
  // In "no such table: t (1)" the last bracket follows a blank, closes the text and holds only
  // digits, so it goes together with the blank. A bracket such as "max(1)" has no blank before it
  // and stays.
  if (open > 0 && reason[open - 1] == ' ' && reason.Right(1) == ")" && open + 1 < reason.GetLength() - 1) {
    bool code = true;
    for (int i = open + 1; i < reason.GetLength() - 1; ++i)
      code = code && reason[i] >= '0' && reason[i] <= '9';
    if (code) reason = reason.Left(open - 1);
  }
  reason.Trim();
  // The next test needs 6 characters in front of the token and 15 behind it, 21 together: near
  // "FORM": syntax error has 25 characters, which leaves the 4 of FORM.
  CString name;
  // SQLite's words.
  if (reason.Left(6) == "near \"" && reason.Right(15) == "\": syntax error" && reason.GetLength() > 21)
    return Said(IDS_DATA_SYNTAX_NEAR, reason.Mid(6, reason.GetLength() - 21));
  if (After(reason, "unrecognized token: ", &name)) {
    if (name.GetLength() >= 2 && name[0] == '"' && name[name.GetLength() - 1] == '"')
      name = name.Mid(1, name.GetLength() - 2);
    return Said(IDS_DATA_SYNTAX_NEAR, name);
  }
  if (reason == "incomplete input") return LoadResString(IDS_DATA_INCOMPLETE);
  if (After(reason, "no such table: ", &name)) return Said(IDS_DATA_NO_TABLE, name);
  if (After(reason, "no such column: ", &name)) return Said(IDS_DATA_NO_COLUMN, name);
  if (After(reason, "no such function: ", &name)) return Said(IDS_DATA_NO_FUNCTION, name);
  if (After(reason, "not authorized: ", &name)) return Said(IDS_DATA_READ_REFUSED, name);
  if (reason == "not authorized") return LoadResString(IDS_DATA_STATEMENT_REFUSED);
  // PostgreSQL's, inside the driver's report.
  if (WordAfter(reason, "syntax error at or near ", &name)) return Said(IDS_DATA_SYNTAX_NEAR, name);
  if (reason.Find("syntax error at end of input") >= 0) return LoadResString(IDS_DATA_INCOMPLETE);
  // These phrases are looked for anywhere in the text, because an ODBC driver puts its own words
  // around them; the SQLite ones above must start it.
  if (NameBetween(reason, "column ", " does not exist", &name)) return Said(IDS_DATA_NO_COLUMN, name);
  if (NameBetween(reason, "relation ", " does not exist", &name)) return Said(IDS_DATA_NO_TABLE, name);
  if (NameBetween(reason, "function ", " does not exist", &name)) return Said(IDS_DATA_NO_FUNCTION, name);
  if (WordAfter(reason, "permission denied for table ", &name) ||
      WordAfter(reason, "permission denied for relation ", &name))
    return Said(IDS_DATA_READ_REFUSED, name);
  return description;
}
