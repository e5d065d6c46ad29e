#pragma once
// .inw files: one business-window design in the framework's archive form, written as a
// polymorphic object (class tag "CWndDesignData" with its schema, then its fields).

#include "platform/base/cstring.h"

class CWndDesignData;

// Writes `design` to the file at `path`. The file is written beside its final name and
// then renamed over it, so it is replaced whole or left as it was. Throws
// CFileException when it cannot be written.
void ExportInwFile(const CWndDesignData& design, const CString& path);

// Reads the design stored at `path` and makes `design` a copy of it: its objects are
// replaced and its size, name, kind and picture taken over; its bound table and run-time
// fields stay. Throws CFileException when the file cannot be read and
// CArchiveException when it is damaged, truncated or holds anything but one window
// design; `design` is then unchanged.
void ImportInwFile(const CString& path, CWndDesignData& design);
