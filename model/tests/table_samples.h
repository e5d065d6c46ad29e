#pragma once
// Sample tables for the table tests, and the table's items written by hand in their
// documented order for any schema.

#include <memory>

#include "model/table_def.h"
#include "platform/base/archive.h"

// A table with every stored member away from its default: two fields with cells, two
// rows, summary rows, views, reports and input windows (test stand-ins), a business
// menu and every list and map filled. It holds no sub-table, so that its bytes can be
// built behind a hand-written header.
std::unique_ptr<COTableDef> FullTable();

// Writes the items of `t` as an archive of `schema` holds them, `singleWindow` as item 11
// for schemas 0 to 6.
void WriteTableItems(CArchive& ar, const COTableDef& t, UINT schema, const CWndDesignDataBase* singleWindow);

// The whole table stored with `schema`.
std::vector<BYTE> TableBytes(const COTableDef& t, UINT schema,
                             const CWndDesignDataBase* singleWindow = nullptr);
