#pragma once
// Rows of one table related to a row of another through the database's relations: the
// condition formula that selects them, the filter that shows them, and the deletion of
// the detail rows of a deleted master row.

#include <vector>

#include "platform/base/cstring.h"

class CODatabase;
class COTableDef;

// A condition that holds on the rows of table `related` whose relation fields hold the
// values of row `row` of table `table`: one clause per joined field pair whose field of
// `table` exists, joined as ((c1) And c2) And c3. A text field's clause compares the
// related field with the cell's text ([F]=="text", the text as a literal that reads
// back as exactly that text); a date field's the year, month and day (hour and minute
// for a time-of-day field); any other field's the number. Empty when the database is
// missing, a name is empty, the row is negative, the tables are not related or either
// does not exist; "0", which no row meets, for a row barred to the session.
CString BuildMatchExpression(CODatabase* database, const CString& table, int row, const CString& related);

// Whether what runs now may follow the relations joining table `table` to table
// `related`: every joined field of either that exists is a column it may read
// (MayReadColumn, model/read_scope.h). For the user a relation through a column hidden
// from him relates no row: its values would tell him the hidden cells. False without a
// database.
bool MayFollowRelation(CODatabase* database, const CString& table, const CString& related);

// The tables a relation joins to `table` (either way round) that the current user may
// open (CODatabase::TablesToRead), in the database's table order, at most `limit`: the
// targets of the relation jumps, whose k-th menu entry goes to the k-th table listed.
// `table` itself is listed when a relation joins two of its own fields. Empty without a
// database or a table.
std::vector<COTableDef*> RelationJumpTables(const CODatabase* database, const COTableDef* table,
                                            std::size_t limit);

// Shows the rows of `related` that BuildMatchExpression selects and hides the others
// (already hidden rows are examined only with `includeFiltered`); nothing when the
// expression is empty or the table does not exist. Where the current user may not
// follow the relation (MayFollowRelation) every row is hidden.
void FilterTableByValue(CODatabase* database, const CString& table, int row, const CString& related,
                        BOOL includeFiltered);

// Deletes, in every table of which `table` is the master of a relation whose cascade
// flag is set, the rows related to row `row` (filtered-out rows included), each an
// ordinary row deletion with its own triggers and cascade. Relations without the flag
// delete nothing. A row whose deletion is already under way is not deleted again, so a
// cycle of relations ends.
void CascadeDeleteRelatedRows(CODatabase* database, const CString& table, int row);

// The first table, down the chain of cascading relations from row `row` of `table`, of
// which CascadeDeleteRelatedRows would delete rows that the current user may not delete
// (COTableDef::CanDeleteRows); empty when there is none. Empty too while a cascade is
// under way: its master row was checked whole before it began.
CString FindRefusedCascade(CODatabase* database, const CString& table, int row);
