#pragma once
// A table read from a UTF-8 tab-separated file: a first line of "field:typecode"
// headings, then one line per row holding the stored texts of its cells.

#include <memory>
#include <string>

#include "platform/base/cstring.h"

class COTableDef;

// The table named `name`, owned by the caller; null with `error` set when the file
// cannot be read or a heading is not "name:code" with a known field type.
std::unique_ptr<COTableDef> ReadTsvTable(const std::string& path, const CString& name, std::string& error);
