#pragma once
// The relational operations over whole tables: union, intersection, difference,
// projection, Cartesian product and natural join, with the tests they share. None shows
// a message: nullptr or FALSE tells the caller the operation does not apply, and the
// caller says why. New tables belong to the caller and are in no database.
//
// Equality: intersection, difference and the join compare values exactly
// (FieldValue::IsEqual); the union drops duplicates by the sort comparison of each field
// (COField::CompareCells), so texts that differ only in letter case are duplicates there.
// Every operation hashes rows, so two tables of a million rows take seconds, not hours.
// A copied picture or sub-table cell gets a copy of its own (COTableDef::SetCellValueCopy).
// Every operation reads its tables as the current user may (CUserTableView): rows barred
// to him and columns hidden from him take no part, and no result holds them. A table he
// may not open (COTableDef::IsClosedToUser) is refused: nullptr or FALSE, nothing made.
//
// The operations that build a table take an optional progress (ops_progress.h) that
// hears the rows walked and may stop the run; the operation then returns nullptr.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "tabletools/ops/ops_progress.h"

class COTableDef;

// TRUE when some field name of `a` exists in `b` with the same type. For each field of
// `a` in order, the first field of `b` with that name decides: the name is appended to
// `sameType` when the types match, else to `otherType` (either list may be nullptr; they
// are appended to, not cleared). Fields hidden from the current user in either table are
// not looked at, as in his copies. FALSE when either table is missing.
BOOL GetCommonFields(const COTableDef* a, const COTableDef* b, CStringArray* sameType,
                     CStringArray* otherType);

// TRUE when every field of `a`, by name, holds an equal value (FieldValue::IsEqual) in
// row `rowA` of `a` and row `rowB` of `b`. FALSE when either table is missing, a row is
// outside its table, or the field counts differ.
BOOL AreRowsEqual(COTableDef* a, int rowA, COTableDef* b, int rowB);

// A clone of `a` named "%sU%s" (a's name, b's name) without column formulas, with b's
// fields added (a name a has keeps a's field), b's rows appended (each field into the
// field of that name when the types agree), and then every row equal in all fields to an
// earlier one removed by the sort comparison. nullptr when either table is missing or
// they share no field name.
std::unique_ptr<COTableDef> UnionTables(COTableDef* a, COTableDef* b, const OpsProgress& progress = {});

// A table named "%sn%s" with a's fields (name and type only) holding every row of `a`,
// in order and as often as it occurs, that equals some row of `b`. nullptr unless both
// tables exist and have the same structure (HaveSameStructure).
std::unique_ptr<COTableDef> IntersectTables(COTableDef* a, COTableDef* b, const OpsProgress& progress = {});

// A clone of `a` (formulas and field settings kept) named "%s-%s" without the rows that
// equal some row of `b`; order kept. nullptr unless both exist with the same structure.
std::unique_ptr<COTableDef> SubtractTables(COTableDef* a, COTableDef* b, const OpsProgress& progress = {});

// A table named by string 34027 from t's name holding the listed fields (name and type,
// in list order) and every row of `t`. Names that are not fields of `t` are removed from
// `fields` (the caller's list changes). Without a list (nullptr) every field of `t` is
// taken. nullptr when `t` is missing or no field was taken.
std::unique_ptr<COTableDef> ProjectTable(COTableDef* t, CStringArray* fields,
                                         const OpsProgress& progress = {});

// A table without a name holding every pair of rows, a-major: a's fields, then b's, where
// a field of `b` that has a same-named field of the same type in `a` is named
// "<b's name>.<field>" and a same-named field of another type shares a's column (b's
// value is then kept out by the type). nullptr when either table is missing, and when
// the result would pass kMaxCartesianRows rows or kMaxCartesianCells cells: such a
// product cannot be held in memory (the caller says so with string 34990).
std::unique_ptr<COTableDef> CartesianTables(COTableDef* a, COTableDef* b, const OpsProgress& progress = {});
constexpr long long kMaxCartesianRows = 10LL * 1000 * 1000;
constexpr long long kMaxCartesianCells = 50LL * 1000 * 1000;
// The same refusal, for callers that want to say why before they call.
BOOL IsCartesianTooLarge(COTableDef* a, COTableDef* b);

// Joins `b` into `a` in place on `key`: b's fields that are not same-type common fields
// are added to `a` (with database columns when `a` is stored in a database); each row of
// `a` gets those values from the first unused row of `b` with an equal key, and every row
// of `b` left over is appended to `a` (all its fields), writing through. FALSE, with `a`
// unchanged, when either table is missing, `b` is closed to the current user, they have
// no same-type common field, the key
// is missing from either (a different-type common field is known in `b` as
// "<b's name>.<field>"), or the key repeats in `b`. For the current user, all or nothing:
// FALSE with `a` unchanged, told before anything is written, also when fields would be
// added and he may not design `a`, when a column he may not write would take a value,
// or when `a`'s row-rights formula would bar a row appended for him.
BOOL NaturalJoinTables(COTableDef* a, COTableDef* b, const CString& key);
