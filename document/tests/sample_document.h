#pragma once
// A document holding one of everything a document can hold, shared by the round-trip
// tests and the program that writes it for the dump tool's check.

#include <memory>

#include "document/document_data.h"

// Tables of every field type with rows (texts with tabs, line feeds, backslashes and
// Chinese), sub-tables, picture and file fields, two users ("Admin" and "Li", whose
// password is kSamplePassword), a department with a business menu, relations, a trigger,
// nested folders, a table business menu, input and query windows with every object
// kind, a navigation window and a report with a table object.
std::unique_ptr<CDocumentData> MakeSampleDocument();

constexpr const char* kSamplePassword = "pw-Li";
