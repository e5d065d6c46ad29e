#pragma once
// Renamed fields in the stored flows of a database-backed document: the conditions of a
// template's steps are formulas on the template's table.

struct FieldRenames;

// Rewrites and stores again every template of the renamed table's database whose table
// is the renamed one and one of whose step conditions names a renamed field. Nothing
// without a connected database (an archive document has no flows).
void RenameFieldsInFlows(const FieldRenames& renames);
