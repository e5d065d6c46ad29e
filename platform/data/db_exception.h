#pragma once
// Errors of the data-access layer: a result code with the platform's values, the source
// that raised it and a description. Operations that "pass" errors throw CDbException;
// those that "catch" record it in their object and answer FALSE. No text ever holds a
// password.

#include "platform/base/exceptions.h"

// Result codes.
constexpr DWORD kResultFail = 0x80004005;  // unspecified error
constexpr DWORD kResultOutOfMemory = 0x8007000E;
constexpr DWORD kResultInvalidArg = 0x80070057;
constexpr DWORD kResultTypeMismatch = 0x80020005;
constexpr DWORD kResultErrorsInCommand = 0x80040E14;  // the statement was refused
constexpr DWORD kResultIntegrity = 0x80040E2F;        // a constraint refused the values
constexpr DWORD kResultNoTable = 0x80040E37;          // no such table
constexpr DWORD kResultRowNotFound = 0x80040E38;      // the record is gone (deleted by someone)
constexpr DWORD kResultAuthFailed = 0x80040E4D;       // wrong password or login
constexpr DWORD kResultAccessDenied = 0x80040E09;     // a read guard refused the statement
constexpr DWORD kResultCancelled = 0x80040E4E;        // the user stopped the statement
constexpr DWORD kResultNoCurrentRecord = 0x800A0BCD;  // at the beginning or the end
constexpr DWORD kResultInvalidArgument = 0x800A0BB9;
constexpr DWORD kResultReadOnly = 0x800A0CB3;      // the record set cannot be changed
constexpr DWORD kResultItemNotFound = 0x800A0CC1;  // no field of that name or index
constexpr DWORD kResultObjectClosed = 0x800A0E78;  // the object is not open
// Another session holds the file or the records past the busy timeout: trying again later
// may succeed.
constexpr DWORD kResultLocked = 0x80040E92;

class CDbException : public CException {
 public:
  // Texts are code page 936.
  CDbException(DWORD code, const CString& source, const CString& description);
  DWORD m_code;
  CString m_source;
  CString m_description;
};

// The system's message for a code, in the interface's language: the few codes the layer
// raises that have one; "IDispatch error #%d" for 0x8004xxxx codes whose low word is
// above 0x0200 (the number is the low word minus 0x0200); else "Unknown error 0x%0lX".
CString ErrorCodeMeaning(DWORD code);

// "<heading> Error\n\tCode = %08lx\n\tCode meaning = %s\n\tSource = %s\n\tDescription = %s\n"
CString BuildErrorReport(const char* heading, const CDbException& e);

// What a user is shown for a failure on the database of `connectionText`: the line of
// string `headlineId` (a format taking the database, as its file or as the connection
// text without passwords, then the reason `description`), and the technical `report`
// below it.
CString BuildUserErrorText(UINT headlineId, const CString& connectionText, const CString& description,
                           const CString& report);
