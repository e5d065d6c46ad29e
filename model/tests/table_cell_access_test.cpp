// Typed reads and writes of table cells by field name and row: which types each setter
// accepts, the stored text forms, growth past the last row, the lock after input, and
// the hand-over of sub-tables.

#include <gtest/gtest.h>

#include <memory>

#include "model/cell.h"
#include "model/database.h"
#include "model/table_def.h"

namespace {

// One field of every type, no rows.
std::unique_ptr<COTableDef> EveryType() {
  // The numbers are the field types themselves. Each field is named after its type, so the tests
  // below can pick a type by name.
  auto table = std::make_unique<COTableDef>("T");
  const struct {
    const char* name;
    FieldType type;
  } fields[] = {{"logical", 1}, {"byte", 2},     {"integer", 3}, {"long", 4},  {"double", 7},
                {"text", 10},   {"memo", 12},    {"float", 21},  {"date", 23}, {"binary", 24},
                {"path", 25},   {"picture", 26}, {"sub", 27}};
  for (const auto& f : fields) table->AddField(f.name, f.type, FALSE);
  // Internal files: the model adds fields up to type 27, so this one is appended.
  table->AppendField(std::make_unique<COField>("file", kFieldInternalFile));
  return table;
}

// Reads the stored text straight from the column, past the typed getters, so a setter is not
// judged by its matching getter. The field must exist, because the lookup result is used
// unchecked; a row past the end makes at() throw.
CString Stored(const COTableDef& table, const char* field, int row) {
  return table.FindField(field)->m_cellTexts.at(static_cast<std::size_t>(row));
}

// Sets the type only. The caller fills the member that belongs to that type, and the others stay
// as the constructor leaves them.
FieldValue Value(FieldType type) {
  FieldValue v;
  v.m_type = type;
  return v;
}

}  // namespace

TEST(TypedCells, EveryTypeStoresItsTextAndReadsBack) {
  auto table = EveryType();
  struct Case {
    const char* field;
    FieldValue value;
    const char* stored;
  };
  FieldValue logical = Value(1), byte = Value(2), integer = Value(3), longValue = Value(4), dbl = Value(7),
             text = Value(10), memo = Value(12), flt = Value(21), date = Value(23), binary = Value(24),
             path = Value(25), picture = Value(26), file = Value(28);
  // Any non-zero logical is stored as "1": this 2 comes back as 1 further down.
  logical.m_logical = 2;
  byte.m_byte = 200;
  integer.m_integer = -7;
  longValue.m_long = 123456;
  // Doubles are stored with at most six decimals, so 1.23456789 becomes "1.234568" and the lost
  // digits do not come back on reading.
  dbl.m_double = 1.23456789;
  text.m_text = "abc";
  memo.m_text = "long text";
  flt.m_float = 2.5f;
  date.m_dateSerial = 38000.5;
  path.m_text = "/tmp/a.txt";
  picture.m_text = "/tmp/a.bmp";
  file.m_text = "kept";
  const Case cases[] = {
      {"logical", logical, "1"},     {"byte", byte, "200"},        {"integer", integer, "-7"},
      {"long", longValue, "123456"}, {"double", dbl, "1.234568"},  {"text", text, "abc"},
      {"memo", memo, "long text"},   {"float", flt, "2.5"},        {"date", date, "38000.5"},
      {"binary", binary, ""},        {"path", path, "/tmp/a.txt"}, {"picture", picture, "/tmp/a.bmp"},
  };
  for (const auto& c : cases) {
    FieldValue v = c.value;
    table->SetCellValue(c.field, 0, &v, 0);
    EXPECT_EQ(Stored(*table, c.field, 0), c.stored) << c.field;
    FieldValue back;
    // The read reports 1 and the field's type even for the binary cell, whose stored text is
    // empty. Success here means that the field was found, not that the cell holds something.
    ASSERT_EQ(table->GetCellValue(c.field, 0, &back, 0), 1) << c.field;
    EXPECT_EQ(back.m_type, c.value.m_type);
  }
  // Internal files are written by the file check-in only.
  FieldValue f = file;
  // The write leaves the cell empty without reporting anything. SetCellText, in the next test,
  // does write to this field.
  table->SetCellValue("file", 0, &f, 0);
  EXPECT_EQ(Stored(*table, "file", 0), "");

  FieldValue back;
  table->GetCellValue("logical", 0, &back, 0);
  EXPECT_EQ(back.m_logical, 1);
  table->GetCellValue("integer", 0, &back, 0);
  EXPECT_EQ(back.m_integer, -7);
  // The same variable is reused between reads on purpose: reading an integer fills m_integer only,
  // so m_logical still holds the 1 from the read before. Callers must look at m_type to know which
  // member is fresh.
  EXPECT_EQ(back.m_logical, 1);
  table->GetCellValue("double", 0, &back, 0);
  EXPECT_DOUBLE_EQ(back.m_double, 1.234568);
  table->GetCellValue("date", 0, &back, 0);
  EXPECT_EQ(back.m_dateSerial, 38000.5);
  table->GetCellValue("float", 0, &back, 0);
  EXPECT_EQ(back.m_float, 2.5f);
  table->GetCellValue("memo", 0, &back, 0);
  EXPECT_EQ(back.m_text, "long text");
}

// Some setters serve two types: the double setter also takes dates, the short setter also takes
// logicals, and the text setter also takes internal files. Outside its types a setter does
// nothing; it neither converts the value nor reports an error.
TEST(TypedCells, TypedSettersAcceptTheirTypesOnly) {
  auto table = EveryType();
  table->SetCellByte("byte", 0, 7, 0);
  table->SetCellDouble("double", 0, 0.25, 0);
  table->SetCellDouble("date", 0, 38000.5, 0);
  table->SetCellFloat("float", 0, 1.5f, 0);
  table->SetCellLong("long", 0, 99, 0);
  table->SetCellShort("integer", 0, 12, 0);
  table->SetCellShort("logical", 0, 1, 0);
  table->SetCellText("text", 0, "t", 0);
  table->SetCellText("file", 0, "f", 0);
  EXPECT_EQ(Stored(*table, "byte", 0), "7");
  EXPECT_EQ(Stored(*table, "double", 0), "0.25");
  EXPECT_EQ(Stored(*table, "date", 0), "38000.5");
  EXPECT_EQ(Stored(*table, "float", 0), "1.5");
  EXPECT_EQ(Stored(*table, "long", 0), "99");
  EXPECT_EQ(Stored(*table, "integer", 0), "12");
  EXPECT_EQ(Stored(*table, "logical", 0), "1");
  EXPECT_EQ(Stored(*table, "text", 0), "t");
  EXPECT_EQ(Stored(*table, "file", 0), "f");

  // Each setter ignores the other types.
  table->SetCellText("double", 0, "9", 0);
  table->SetCellDouble("long", 0, 5, 0);
  table->SetCellLong("double", 0, 5, 0);
  table->SetCellShort("double", 0, 5, 0);
  table->SetCellByte("long", 0, 5, 0);
  table->SetCellFloat("double", 0, 5, 0);
  EXPECT_EQ(Stored(*table, "double", 0), "0.25");
  EXPECT_EQ(Stored(*table, "long", 0), "99");
  FieldValue wrong = Value(kFieldLong);
  wrong.m_long = 5;
  table->SetCellValue("double", 0, &wrong, 0);
  EXPECT_EQ(Stored(*table, "double", 0), "0.25") << "a value of another type, even a convertible one";

  // Getters leave the caller's variable alone for other types.
  short s = 42;
  table->GetCellShort("double", 0, &s, 0);
  EXPECT_EQ(s, 42);
  table->GetCellShort("integer", 0, &s, 0);
  EXPECT_EQ(s, 12);
  double d = -1;
  table->GetCellDouble("text", 0, &d, 0);
  EXPECT_EQ(d, -1);
  table->GetCellDouble("date", 0, &d, 0);
  EXPECT_EQ(d, 38000.5);
  LONG l = 0;
  table->GetCellLong("long", 0, &l, 0);
  EXPECT_EQ(l, 99);
  BYTE b = 0;
  table->GetCellByte("byte", 0, &b, 0);
  EXPECT_EQ(b, 7);
  float fl = 0;
  table->GetCellFloat("float", 0, &fl, 0);
  EXPECT_EQ(fl, 1.5f);
  CString text;
  // Reading as text is wider than writing as text: a double field hands out its stored form
  // "0.25", although SetCellText refused the same field above.
  table->GetCellText("double", 0, &text, 0);
  EXPECT_EQ(text, "0.25");
  EXPECT_EQ(table->GetCellBinary("binary", 0), nullptr);
}

TEST(TypedCells, NamesRowsAndNullValues) {
  auto table = EveryType();
  FieldValue v = Value(kFieldText);
  v.m_text = "x";
  table->SetCellValue("", 0, &v, 0);
  table->SetCellValue("text", -1, &v, 0);
  // Field names are matched exactly, so "Text" does not reach the field "text". None of these
  // three calls may add a row either, which is why the row count is checked and not a cell.
  table->SetCellValue("Text", 0, &v, 0);
  EXPECT_EQ(table->GetRowCount(FALSE), 0) << "empty name, negative row and another case do nothing";
  table->SetCellValue("text", 0, &v, 0);
  EXPECT_EQ(Stored(*table, "text", 0), "x");
  FieldValue empty = Value(kFieldText);
  empty.m_text = "ignored";
  // The null mark wins over the text that the value still carries.
  empty.m_null = 1;
  table->SetCellValue("text", 0, &empty, 0);
  EXPECT_EQ(Stored(*table, "text", 0), "") << "a null value empties the cell";
  FieldValue untouched;
  untouched.m_double = 3;
  // An unknown field returns 0 and leaves the caller's value as it was.
  EXPECT_EQ(table->GetCellValue("nowhere", 0, &untouched, 0), 0);
  EXPECT_EQ(untouched.m_double, 3);
}

TEST(TypedCells, WritingPastTheEndGrowsTheTable) {
  auto table = EveryType();
  // Writing row 5 of an empty table makes rows 0 to 5. The row information and all columns must
  // grow together, since a row number indexes each of them; the skipped rows get empty cells.
  table->SetCellLong("long", 5, 1, 0);
  EXPECT_EQ(table->GetRowCount(FALSE), 6);
  EXPECT_EQ(table->m_rowInfos.size(), 6u);
  for (int i = 0; i < table->GetFieldCount(); ++i) EXPECT_EQ(table->GetField(i)->GetValueCount(), 6);
  EXPECT_EQ(Stored(*table, "long", 4), "");
  EXPECT_EQ(Stored(*table, "long", 5), "1");
  // Clearing counts as a write here: row 7 does not exist yet, so the table grows to 8 rows.
  table->ClearCell("text", 7, 0);
  EXPECT_EQ(table->GetRowCount(FALSE), 8);
  // The argument is a number of rows, not a row number: 10 gives rows 0 to 9.
  table->EnsureRowCount(10, 1);
  EXPECT_EQ(table->GetRowCount(FALSE), 10);
  EXPECT_EQ(table->m_rowInfos.size(), 10u);
}

TEST(TypedCells, LockAfterInputKeepsFilledCells) {
  auto table = EveryType();
  table->SetCellText("text", 0, "first", 0);
  // The lock is switched on after the first write, when the cell already has text. It depends on
  // the cell's present content, so emptying the cell opens it for one more input.
  table->FindField("text")->m_lockAfterInput = 1;
  table->SetCellText("text", 0, "second", 0);
  FieldValue v = Value(kFieldText);
  v.m_text = "third";
  table->SetCellValue("text", 0, &v, 0);
  table->SetCellEmpty("text", 0, 0);
  EXPECT_EQ(Stored(*table, "text", 0), "first");
  table->ClearCell("text", 0, 0);
  EXPECT_EQ(Stored(*table, "text", 0), "") << "ClearCell does not test the lock";
  table->SetCellText("text", 0, "again", 0);
  EXPECT_EQ(Stored(*table, "text", 0), "again") << "an empty cell may be written once more";
}

TEST(TypedCells, RowFormsMoveOneValuePerField) {
  auto table = EveryType();
  // Values are matched to fields by position, not by name. Three values against fourteen fields
  // leave the rest alone, and a value whose type differs from its field's is skipped without
  // stopping the others.
  std::vector<FieldValue> values(3);
  values[0] = Value(kFieldLogical);
  values[0].m_logical = 1;
  values[1] = Value(kFieldByte);
  values[1].m_byte = 9;
  values[2] = Value(kFieldText);  // the third field is an integer: ignored
  values[2].m_text = "no";
  table->SetRowValues(1, values, 0);
  EXPECT_EQ(Stored(*table, "logical", 1), "1");
  EXPECT_EQ(Stored(*table, "byte", 1), "9");
  EXPECT_EQ(Stored(*table, "integer", 1), "");

  std::vector<FieldValue> row;
  table->GetRowValues(1, &row, 0);
  ASSERT_EQ(row.size(), static_cast<std::size_t>(table->GetFieldCount()));
  EXPECT_EQ(row[1].m_byte, 9);
  // The fourth field, a long, was given no value in this row, so its empty cell reads back as
  // null.
  EXPECT_EQ(row[3].m_null, 1);
  std::vector<FieldValue> negative;
  // A negative row still fills the vector with one value per field, so code that loops over the
  // fields can index it without a special case.
  table->GetRowValues(-1, &negative, 0);
  ASSERT_EQ(negative.size(), static_cast<std::size_t>(table->GetFieldCount()));
  EXPECT_EQ(negative[0].m_type, 0) << "each as its constructor leaves it";

  std::vector<FieldValue> tooMany(table->GetFieldCount() + 2, Value(kFieldText));
  table->SetRowValues(0, tooMany, 0);  // the extra values have no field and are ignored
  EXPECT_EQ(table->GetRowCount(FALSE), 2);
}

TEST(TypedCells, SubTablesAreHandedToTheCell) {
  auto table = EveryType();
  auto sub = std::make_unique<COTableDef>("inner");
  sub->AddField("c", kFieldText, FALSE);
  COTableDef* raw = sub.get();
  FieldValue v = Value(kFieldSubTable);
  // After release() the plain pointer in v is the only hold on the table until SetCellValue hands
  // it to the cell. The cell then owns it, and raw stays usable for comparing.
  v.m_subTable = sub.release();  // the cell takes it
  table->SetCellValue("sub", 0, &v, 0);
  EXPECT_EQ(Stored(*table, "sub", 0), "inner");
  EXPECT_EQ(table->GetSubTable("sub", 0, 0), raw);
  // Writing the table the cell already holds keeps it.
  FieldValue same;
  table->GetCellValue("sub", 0, &same, 0);
  ASSERT_EQ(same.m_subTable, raw);
  // Here the new table and the old one are the same object. A cell that destroyed its old table
  // before taking the new one would end up with a dangling pointer.
  table->SetCellValue("sub", 0, &same, 0);
  EXPECT_EQ(table->GetSubTable("sub", 0, 0), raw);

  auto replacement = std::make_unique<COTableDef>("other");
  COTableDef* second = replacement.get();
  // The pointer is moved into the call, so its address is saved first in second. A field of
  // another type refuses the table with 0.
  EXPECT_EQ(table->SetSubTable("sub", 1, std::move(replacement), 0), TRUE);
  EXPECT_EQ(table->GetSubTable("sub", 1, 0), second);
  EXPECT_EQ(table->GetSubTable("text", 1, 0), nullptr);
  EXPECT_EQ(table->SetSubTable("text", 1, std::make_unique<COTableDef>("x"), 0), 0);
}

TEST(TypedCells, WriteThroughInAnArchiveDocumentChangesMemoryOnly) {
  auto table = EveryType();
  // The last argument is 1 here and 0 in the tests above. Results in memory must be the same:
  // writing row 2 gives three rows with both texts in place.
  table->SetCellDouble("double", 2, 1.5, 1);
  FieldValue v = Value(kFieldText);
  v.m_text = "w";
  table->SetCellValue("text", 2, &v, 1);
  EXPECT_EQ(table->GetRowCount(FALSE), 3);
  EXPECT_EQ(Stored(*table, "double", 2), "1.5");
  EXPECT_EQ(Stored(*table, "text", 2), "w");
}

TEST(TypedCells, AWorkspaceReadsCellsOfItsDatabases) {
  COWorkspace workspace;
  auto db = std::make_unique<CODatabase>();
  db->m_name = "Books";
  auto table = EveryType();
  table->SetCellText("text", 1, "found", 0);
  // The table is linked to its database before both are moved into their lists. Moving a
  // unique_ptr does not move the object it owns, so the link stays valid.
  table->SetDatabase(db.get());
  db->m_tables.push_back(std::move(table));
  workspace.m_databases.push_back(std::move(db));
  CString text = "kept";
  // Database and table names match in any case ("books" finds "Books", "t" finds "T"). A miss
  // returns false and leaves the caller's text alone.
  EXPECT_TRUE(workspace.GetCellText("books", "t", "text", 1, text));
  EXPECT_EQ(text, "found");
  EXPECT_FALSE(workspace.GetCellText("Books", "nowhere", "text", 1, text));
  EXPECT_EQ(text, "found");
}
