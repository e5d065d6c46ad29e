// The database counts the changes to what a document stores: every operation that
// changes cells, rows, a table's definition or the database's own information moves the
// count on, and one that changes nothing leaves it; definitions and database information
// that changed are listed for a database-backed document to write.

#include <gtest/gtest.h>

#include <functional>

#include "model/condition_format.h"
#include "model/database_view.h"
#include "model/field.h"
#include "model/field_value.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/trigger.h"

using namespace rows_test;

namespace {

// One row of the table below. The three flags are checked separately: typing in a cell moves the
// count and lists nothing, while adding a view moves the count and also lists the table's
// definition.
struct ChangeCase {
  const char* what;
  // Gets both the database and its Goods table, so a case can act on either one.
  std::function<void(CODatabase&, COTableDef&)> act;
  bool changes;     // the count moves on
  // When true, the pending list must be exactly Goods; when false, it must be empty. Adding the
  // table Other therefore expects false, as a new table is not listed here.
  bool definition;  // the table's definition is listed
  bool info;        // the database information is listed
};

}  // namespace

TEST(ChangeGeneration, EachStoredChangeMovesTheCountAndListsWhatToWrite) {
  const ChangeCase cases[] = {
      {"a cell typed", [](CODatabase&, COTableDef& t) { t.SetCellText("Name", 0, "pear", 0); }, true, false, false},
      {"a cell given its own text", [](CODatabase&, COTableDef& t) { t.SetCellText("Name", 0, "apple", 0); },
       false, false, false},
      {"a number stored",
       [](CODatabase&, COTableDef& t) { t.SetCellDouble("Price", 1, 7.5, 0); }, true, false, false},
      {"the same number stored",
       [](CODatabase&, COTableDef& t) { t.SetCellDouble("Price", 1, 4, 0); }, false, false, false},
      {"a value set",
       [](CODatabase&, COTableDef& t) {
         // Row 1 holds "kiwi", so "fig" is a real change. Storing the text already there would
         // leave the count alone, as the case of a cell's own text shows.
         FieldValue value;
         value.m_type = kFieldText;
         value.m_text = "fig";
         t.SetCellValue("Name", 1, &value, 0);
       },
       true, false, false},
      {"a cell cleared", [](CODatabase&, COTableDef& t) { t.ClearCell("Name", 0, 0); }, true, false, false},
      {"a cell refused by its lock",
       [](CODatabase&, COTableDef& t) {
         // The lock is set on the field directly and taken off again afterwards. The case expects
         // an unmoved count, so neither the refused text nor these two assignments may count as a
         // change.
         t.FindField("Name")->m_lockAfterInput = 1;
         t.SetCellText("Name", 0, "plum", 0);
         t.FindField("Name")->m_lockAfterInput = 0;
       },
       false, false, false},
      {"a row appended", [](CODatabase&, COTableDef& t) { t.AppendRow(-1); }, true, false, false},
      {"a row inserted", [](CODatabase&, COTableDef& t) { t.InsertRow(0, 0); }, true, false, false},
      {"a row deleted", [](CODatabase&, COTableDef& t) { t.DeleteRow(0, 0); }, true, false, false},
      {"a row outside the table deleted", [](CODatabase&, COTableDef& t) { t.DeleteRow(99, 0); }, false, false,
       false},
      {"rows sorted", [](CODatabase&, COTableDef& t) { t.SortRows("Price", 0, 1, FALSE); }, true, false, false},
      {"rows read", [](CODatabase&, COTableDef& t) { (void)t.GetRowCount(TRUE); }, false, false, false},
      {"a definition stored", [](CODatabase&, COTableDef& t) { t.SaveTableDef(); }, true, false, false},
      {"a view added",
       [](CODatabase&, COTableDef& t) {
         // The view is named before it is handed over, because the move leaves this pointer empty.
         auto view = std::make_unique<CDatabaseView>();
         view->m_name = "Mine";
         t.AddView(std::move(view));
       },
       true, true, false},
      {"a named filter set", [](CODatabase&, COTableDef& t) { t.SetNamedCondition("Cheap", "[Price]<5"); }, true,
       true, false},
      {"a field added", [](CODatabase&, COTableDef& t) { t.AddField("Note", kFieldText, FALSE); }, true, true,
       false},
      {"a definition noted", [](CODatabase&, COTableDef& t) { t.NoteDefinitionChange(); }, true, true, false},
      {"a trigger added", [](CODatabase& d, COTableDef&) { d.AddTrigger(std::make_unique<COTrigger>()); }, true,
       false, true},
      {"a relation added", [](CODatabase& d, COTableDef&) { d.AddRelation("Goods@Name", "Other@Name", FALSE); },
       true, false, true},
      {"a user added", [](CODatabase& d, COTableDef&) { d.AddUser("Li", "p"); }, true, false, true},
      {"a user without a name added", [](CODatabase& d, COTableDef&) { d.AddUser("", ""); }, false, false, false},
      {"a department added", [](CODatabase& d, COTableDef&) { d.AddDepartment("Sales"); }, true, false, true},
      {"information noted", [](CODatabase& d, COTableDef&) { d.NoteDatabaseInfoChange(); }, true, false, true},
      {"a table added",
       [](CODatabase& d, COTableDef&) { d.AddTable(MakeTable("Other", {{"Name", kFieldText}}, {})); }, true, false,
       false},
      {"a table deleted", [](CODatabase& d, COTableDef&) { d.DeleteTable("Goods"); }, true, false, false},
      {"a missing table deleted", [](CODatabase& d, COTableDef&) { d.DeleteTable("None"); }, false, false, false},
  };
  // Each case gets its own database, so a deleted table or sorted rows cannot affect the next
  // case.
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    CODatabase db;
    // The prices matter to the cases: row 1 holds 4, so storing 7.5 there is a change and storing
    // 4 is not.
    COTableDef* goods =
        AddTable(db, "Goods", {{"Name", kFieldText}, {"Price", kFieldDouble}}, {{"apple", "3"}, {"kiwi", "4"}});
    (void)db.TakePendingWrites();
    // Read only after the table is built and the setup's own listings are taken, so what follows
    // comes from the case alone.
    const auto before = db.GetChangeGeneration();
    // The act may delete Goods, so the table pointer must not be used after this call.
    c.act(db, *goods);
    // Only whether the count moved is compared, not by how much, so an operation may count several
    // steps.
    EXPECT_EQ(db.GetChangeGeneration() != before, c.changes);
    const CODatabase::PendingWrites pending = db.TakePendingWrites();
    // This check and the next work as a pair. For a false flag this one would still pass if
    // another table were listed; the next one then fails, because the list is not empty.
    EXPECT_EQ(pending.tables == CStringArray{"Goods"}, c.definition);
    EXPECT_EQ(pending.tables.empty(), !c.definition);
    EXPECT_EQ(pending.databaseInfo, c.info);
    // Nothing changes between the two calls, so the second must find both the list and the flag
    // emptied by the first.
    const CODatabase::PendingWrites again = db.TakePendingWrites();
    EXPECT_TRUE(again.tables.empty() && !again.databaseInfo) << "taken once";
  }
}

// A change written by the command that made it (its table's definition, the database
// information) is not listed to be written again after the command; a refused write
// leaves it listed, and a written table leaves the other tables' changes listed.
TEST(ChangeGenerationTest, ChangesWrittenAreNoLongerListed) {
  CODatabase db;
  AddTable(db, "Goods", {{"Name", kFieldText}}, {{"apple"}});
  // A second table is needed to show that writing Goods leaves the entry of Other in place.
  AddTable(db, "Other", {{"Name", kFieldText}}, {{"pear"}});
  (void)db.TakePendingWrites();
  db.NoteTableDefinitionChange("Goods");
  db.NoteTableDefinitionChange("Other");
  db.NoteDatabaseInfoChange();
  // False reports a write that did not succeed, so Goods has to stay listed.
  db.NoteDefinitionWrite("Goods", false);
  // An empty name in place of a table's stands for the database information.
  db.NoteDefinitionWrite(CString(), false);
  CODatabase::PendingWrites pending = db.TakePendingWrites();
  EXPECT_EQ(pending.tables, (CStringArray{"Goods", "Other"}));
  EXPECT_TRUE(pending.databaseInfo);

  // Taking the pending writes emptied the list, so the same three changes are noted afresh for the
  // successful writes.
  db.NoteTableDefinitionChange("Goods");
  db.NoteTableDefinitionChange("Other");
  db.NoteDatabaseInfoChange();
  db.NoteDefinitionWrite("Goods", true);
  db.NoteDefinitionWrite(CString(), true);
  pending = db.TakePendingWrites();
  EXPECT_EQ(pending.tables, CStringArray{"Other"});
  EXPECT_FALSE(pending.databaseInfo);
  // Goods and the database information were both reported as failed above and have since been
  // written, so no failure may remain.
  EXPECT_FALSE(db.HasFailedWrites());

  // Changed again after its write: listed again.
  db.NoteDefinitionWrite("Goods", true);
  // The order matters: a write settles only the changes noted before it. Goods must come back,
  // while Other stays away because the previous take removed it.
  db.NoteTableDefinitionChange("Goods");
  EXPECT_EQ(db.TakePendingWrites().tables, CStringArray{"Goods"});
}
