#pragma once
// .orp files: one report in a framework archive, written as an object with its class
// ("CReporterData", schema 2003).

#include <memory>

#include "platform/base/cstring.h"
#include "reports/model/reporter_data.h"

// Writes the report to `path` through a temporary file beside it that is renamed over
// it, so a failed write leaves an existing file as it was. Throws CFileException or
// CArchiveException.
void WriteReportFile(const CString& path, const CReporterData& report);

// Reads the one object of the file, which must be a report; the caller owns it. Throws
// CFileException when the file cannot be read and CArchiveException (naming the file)
// when it is damaged, foreign or holds something else.
std::unique_ptr<CReporterData> ReadReportFile(const CString& path);
