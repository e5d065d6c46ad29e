#pragma once
// The dump of a document, a business-window file or a report file as UTF-8 lines of
// tab-separated fields, for checking by hand and in tests.

#include <ostream>

#include "document/document_data.h"

class CReporterData;
class CWndDesignData;

// Texts on one line: a tab becomes \t, a line feed \n and a backslash \\.
std::string DumpText(const CString& text);

// Tables (each followed by its fields and rows), users, departments, relations,
// business windows, reports and top-level folders.
void DumpDocument(const CDocumentData& doc, std::ostream& out);
// One window line and one report line; `table` is empty for designs outside a table.
void DumpWindow(const CString& table, const CWndDesignData& window, std::ostream& out);
void DumpReport(const CString& table, const CReporterData& report, std::ostream& out);

// Reads the file at `utf8Path` (a .inw or .orp file by its extension, any other file as a
// document) and dumps it to `out`. Returns 0, or 1 after writing the error to `err`.
int DumpFile(const std::string& utf8Path, std::ostream& out, std::ostream& err);
