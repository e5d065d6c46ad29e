#pragma once
// The catalogue of the formula builder: "Function.ini" in the program's folder, an
// initialisation file in code page 936 (sections FunctionType, Function, FunctionTip).
// The program ships it as a resource and writes it there when it is missing.

#include <vector>

#include "platform/base/cstring.h"

// The catalogue's path: the program folder's "Function.ini", written from the shipped
// resource when missing (or, when the program folder cannot be written, the copy in the
// user's data folder). Empty when no copy could be written.
CString InstallFunctionCatalog();

// The items of a list value "|a|b|": as many as it has "|" minus one, stopping at the
// first empty one.
std::vector<CString> CatalogList(const CString& value);
