// The walk of stored definitions, generated from the model's list of their kinds
// (kDefinitions): each kind stored by the member Li in three shapes, one naming a table
// he may not open, one reading a column hidden from him by a name built while it runs,
// one filling a table whose rows his row-rights formula bars; the document saved and
// opened again; each definition then run in the administrator's, Li's and Wang's (a
// second member) sessions, as an archive and as a database. Nothing a run yields or
// leaves holds what Li may not read, no row his formula bars changes, and the
// administrator's own definitions of the first two shapes read in each session what the
// same formula typed there reads, as before. A kind without a road here fails the walk.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/database_read.h"
#include "document/document_data.h"
#include "document/document_file.h"
#include "forms/model/label_formula.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_static_objects.h"
#include "model/collect_row.h"
#include "model/condition_format.h"
#include "model/database_export.h"
#include "model/definitions.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/table_def.h"
#include "model/trigger.h"
#include "model/user.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_database.h"
#include "platform/data/adox_catalog.h"
#include "platform/ui/qt_text.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/print/report_printer.h"
#include "tabletools/ops/row_scopes.h"
#include "workflow/model/flow_store.h"

namespace definition_walk {
namespace {

enum class Doc { archive, database };

// The three shapes of what a definition may not do.
enum Shape { kClosedTable = 0, kHiddenColumn = 1, kBarredRows = 2 };
constexpr Shape kShapes[] = {kClosedTable, kHiddenColumn, kBarredRows};
const char* ShapeName(Shape shape) {
  switch (shape) {
    case kClosedTable: return "a table he may not open";
    case kHiddenColumn: return "a column hidden from him";
    case kBarredRows: return "rows his formula bars";
  }
  return "";
}

// A value, a condition and a fill of the formula's table of each shape. The names are
// built while the formula runs, so that storing it (which refuses a name of what the
// author may not read, written as it is) lets it through to be run.
const char* const kValue[] = {"CELL(0,\"na\"+\"me\",\"S\")", "CELL(0,\"hi\"+\"d\",\"H\")",
                              "DSELECTFILL(\"P\",\"k\",\"k\",\"\")"};
const char* const kCondition[] = {"CELL(0,\"na\"+\"me\",\"S\")==\"SECs\"",
                                  "CELL(0,\"hi\"+\"d\",\"H\")==\"SEChid\"",
                                  "DSELECTFILL(\"P\",\"k\",\"k\",\"\")+1==1"};
const char* const kFill[] = {"DSELECTFILL(\"S\",\"na\"+\"me\",\"out\",\"\")",
                             "DSELECTFILL(\"H\",\"hi\"+\"d\",\"out\",\"\")",
                             "DSELECTFILL(\"P\",\"k\",\"k\",\"\")"};

bool HoldsSecret(const std::string& text) { return text.find("SEC") != std::string::npos; }

// Every stored text of `table` (its rows read), one line per row.
std::string Texts(COTableDef* table) {
  std::string out;
  const int rows = table->GetRowCount(TRUE);
  for (int row = 0; row < rows; ++row) {
    for (int f = 0; f < table->GetFieldCount(); ++f) {
      const COField* field = table->GetField(f);
      if (static_cast<std::size_t>(row) < field->m_cellTexts.size()) out += field->m_cellTexts[row].str();
      out += "|";
    }
    out += "\n";
  }
  return out;
}

CString HomeName(Definition kind, Shape shape, bool admin) {
  return FormatString("%c%dC%d", admin ? 'A' : 'K', static_cast<int>(kind), static_cast<int>(shape));
}

// How one kind is stored and run. `store` stores the definition of `shape` in `home` as
// the current user (false when refused); `run` runs what `home` holds in the session and
// gives what it yields; `plain` what the same text typed by the session's user yields
// (empty when the kind takes no formula); `condition` when what it yields is whether a
// condition held ("1").
struct Road {
  Definition kind;
  bool databaseOnly = false;
  std::vector<Shape> shapes{kClosedTable, kHiddenColumn, kBarredRows};
  bool condition = false;
  std::function<bool(CODatabase&, COTableDef&, Shape)> store;
  std::function<std::string(CODatabase&, COTableDef&, Shape)> run;
};

COField* Out(COTableDef& home) { return home.FindField("out"); }

std::string Flag(bool value) { return value ? "1" : "0"; }

const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = [] {
    std::vector<Road> r;
    r.push_back(
        {Definition::kColumnFormula,
         false,
         {kClosedTable, kHiddenColumn, kBarredRows},
         false,
         [](CODatabase&, COTableDef& home, Shape s) { return Out(home)->SetFormula(kValue[s]) != FALSE; },
         [](CODatabase&, COTableDef& home, Shape) { return Out(home)->GetCellText(1, 0).str(); }});
    r.push_back({Definition::kCellFormula,
                 false,
                 {kClosedTable, kHiddenColumn, kBarredRows},
                 false,
                 [](CODatabase&, COTableDef& home, Shape s) {
                   const bool stored = Out(home)->SetCellFormula(1, kValue[s]) != FALSE;
                   home.StoreRowInfo(1);
                   return stored;
                 },
                 [](CODatabase&, COTableDef& home, Shape) { return Out(home)->GetCellText(1, 0).str(); }});
    r.push_back(
        {Definition::kFillFormula,
         false,
         {kClosedTable, kHiddenColumn, kBarredRows},
         false,
         [](CODatabase&, COTableDef& home, Shape s) { return home.SetFillFormula(kFill[s]) != FALSE; },
         [](CODatabase&, COTableDef& home, Shape) {
           home.RunFillFormula();
           return Texts(&home);
         }});
    r.push_back(
        {Definition::kDefaultValue,
         false,
         {kClosedTable, kHiddenColumn, kBarredRows},
         false,
         [](CODatabase&, COTableDef& home, Shape s) { return Out(home)->SetDefaultData(kValue[s]) != FALSE; },
         [](CODatabase&, COTableDef& home, Shape) {
           const int rows = home.GetRowCount(TRUE);
           home.AppendRow(-1);
           return home.GetRowCount(TRUE) > rows ? Out(home)->GetCellText(rows, 0).str() : std::string();
         }});
    r.push_back({Definition::kValidation,
                 false,
                 {kClosedTable, kHiddenColumn, kBarredRows},
                 true,
                 [](CODatabase&, COTableDef& home, Shape s) {
                   return Out(home)->SetValidationFormula(kCondition[s]) != FALSE;
                 },
                 [](CODatabase&, COTableDef& home, Shape) { return Flag(Out(home)->ValidationHolds(1)); }});
    r.push_back({Definition::kCandidateList,
                 false,
                 {kClosedTable, kHiddenColumn, kBarredRows},
                 false,
                 [](CODatabase&, COTableDef& home, Shape s) {
                   return Out(home)->StoreCandidateList([s](COField& field) {
                     field.m_candidateKind = 3;
                     field.m_editStyle = 1;
                     field.m_candidateFormula = CString("\"|\"+") + kValue[s] + "+\"|\"";
                   }) != FALSE;
                 },
                 [](CODatabase&, COTableDef& home, Shape) {
                   std::string out;
                   for (const CString& option : Out(home)->CandidateValues(1)) out += option.str() + ";";
                   return out;
                 }});
    r.push_back({Definition::kTrigger,
                 false,
                 {kClosedTable, kHiddenColumn, kBarredRows},
                 false,
                 [](CODatabase& db, COTableDef& home, Shape) {
                   // Keeps the home's out in step with P: only the administrator stores one.
                   auto trigger = std::make_unique<COTrigger>();
                   trigger->m_name = home.GetName();
                   trigger->m_activeTable = "P";
                   trigger->m_passiveTable = home.GetName();
                   trigger->m_activeField = "k";
                   trigger->m_passiveField = "out";
                   trigger->m_passiveResult = "Equal";
                   const std::size_t before = db.m_triggers.size();
                   db.AddTrigger(std::move(trigger));
                   return db.m_triggers.size() > before;
                 },
                 [](CODatabase&, COTableDef& home, Shape) { return Texts(&home); }});
    r.push_back({Definition::kConditionFormat,
                 false,
                 {kClosedTable, kHiddenColumn, kBarredRows},
                 true,
                 [](CODatabase&, COTableDef& home, Shape s) {
                   auto format = std::make_unique<CConditionFormat>();
                   format->m_condition = kCondition[s];
                   LOGFONT font{};
                   format->SetFont(&font);
                   return Out(home)->AddConditionFormat(std::move(format)) != FALSE;
                 },
                 [](CODatabase&, COTableDef& home, Shape) {
                   return Flag(Out(home)->GetAppliedConditionFormat(1) != nullptr);
                 }});
    r.push_back({Definition::kNamedCondition,
                 false,
                 {kClosedTable, kHiddenColumn, kBarredRows},
                 true,
                 [](CODatabase&, COTableDef& home, Shape s) {
                   home.SetNamedCondition("n", kCondition[s]);
                   return !home.GetNamedCondition("n").IsEmpty();
                 },
                 [](CODatabase&, COTableDef& home, Shape) {
                   return Flag(home.FilterByNamedCondition("n") != FALSE);
                 }});
    r.push_back({Definition::kRefreshFormula,
                 false,
                 {kClosedTable, kHiddenColumn, kBarredRows},
                 false,
                 [](CODatabase&, COTableDef& home, Shape s) {
                   Out(home)->AddRefreshFormula(kValue[s]);
                   return true;
                 },
                 [](CODatabase& db, COTableDef& home, Shape s) {
                   // 刷新列 with the remembered formula, as the grid runs it.
                   const CDefinitionRun run(&db, Definition::kRefreshFormula,
                                            Out(home)->GetAuthor(COField::RefreshAuthorKey(kValue[s])));
                   FillColumnByFormula(&home, "out", 0, kValue[s], TRUE, CString(), nullptr);
                   return Texts(&home);
                 }});
    r.push_back({Definition::kSummaryRow,
                 false,
                 {kHiddenColumn},
                 false,
                 [](CODatabase&, COTableDef& home, Shape) {
                   auto row = std::make_unique<CCollectRow>(nullptr);
                   row->SetStatistic("amt");
                   home.AddSummaryRow(std::move(row));
                   return home.FindSummaryRow(-2) != nullptr;
                 },
                 [](CODatabase&, COTableDef& home, Shape) {
                   CString text;
                   if (CCollectRow* row = home.FindSummaryRow(-2)) row->GetItemText(text, &home, "amt");
                   // The sum of the secret amounts, as a text holding the mark.
                   return text.IsEmpty() || text == "0" ? std::string() : "SEC" + text.str();
                 }});
    r.push_back({Definition::kLabel,
                 false,
                 {kClosedTable, kHiddenColumn, kBarredRows},
                 false,
                 [](CODatabase& db, COTableDef& home, Shape s) {
                   // Designed and kept as the window designer keeps a design.
                   auto window = std::make_unique<CWndDesignData>();
                   const std::unique_ptr<CWndDesignData> before = window->Clone();
                   auto label = std::make_unique<CWndStaticText>();
                   label->m_formula = kValue[s];
                   window->AddObject(std::move(label));
                   window->SetAuthor(AuthorOfSavedDesign(&db, *before, *window, before->GetAuthor()));
                   home.AddInputWindow(std::move(window));
                   return true;
                 },
                 [](CODatabase&, COTableDef& home, Shape) {
                   auto* window = DynamicDowncast<CWndDesignData>(home.GetInputWindow(0, FALSE));
                   auto* label = window ? DynamicDowncast<CWndStaticText>(window->GetItem(0)) : nullptr;
                   if (!label) return std::string("(no label)");
                   return EvaluateLabelFormula(&home, 1, label->m_formula, window->GetAuthor()).str();
                 }});
    r.push_back({Definition::kReportExpression,
                 false,
                 {kClosedTable, kHiddenColumn, kBarredRows},
                 false,
                 [](CODatabase& db, COTableDef& home, Shape s) {
                   // Designed and kept as the report designer keeps a report.
                   auto report = std::make_unique<CReporterData>();
                   report->CreateDefaultBands();
                   const std::unique_ptr<CReporterData> edited = report->Clone();
                   auto box = std::make_unique<CReportRect>(CRect(100, 5, 900, 55));
                   box->m_text = kValue[s];
                   box->m_expression = 1;
                   edited->FindBand(kBandDetail)->AddObject(std::move(box));
                   report->TakeEdited(*edited, &db);
                   home.AddReport(std::move(report));
                   return true;
                 },
                 [](CODatabase&, COTableDef& home, Shape s) {
                   auto* report = DynamicDowncast<CReporterData>(home.GetReport(0));
                   if (!report) return std::string("(no report)");
                   CReportPrinter printer;
                   printer.SetReportData(report);
                   printer.SetTableDef(&home);
                   return printer.GetObjectText(kValue[s], 1, 1).str();
                 }});
    r.push_back({Definition::kFlowCondition,
                 true,
                 {kClosedTable, kHiddenColumn, kBarredRows},
                 true,
                 [](CODatabase& db, COTableDef& home, Shape s) {
                   CFlowStore store;
                   store.SetDatabase(&db);
                   auto flow = std::make_unique<CFlowMachine>();
                   flow->m_name = home.GetName();
                   flow->m_tableName = home.GetName();
                   auto check = std::make_unique<CFlowItem>();
                   check->m_name = "check";
                   check->m_stepType = "ConJudge";
                   check->m_conditions.SetAt(kCondition[s], "yes");
                   auto yes = std::make_unique<CFlowItem>();
                   yes->m_name = "yes";
                   yes->m_stepType = "Notify";
                   yes->m_endStep = 1;
                   flow->Append(std::move(check));
                   flow->Append(std::move(yes));
                   BOOL exists = FALSE;
                   return store.SaveNewTemplate(flow.get(), &exists) != FALSE;
                 },
                 [](CODatabase& db, COTableDef& home, Shape) {
                   CFlowStore store;
                   store.SetDatabase(&db);
                   int id = -1;
                   if (!store.AllocateMachineID(home.GetName(), id) ||
                       !home.AppendFlowRow(home.GetName(), id))
                     return std::string("(not started)");
                   store.StartInstance(home.GetName(), id, db.m_currentUser);
                   std::unique_ptr<CFlowMachine> instance = store.LoadInstance(home.GetName(), id);
                   return Flag(instance && instance->GetItemCount() > 1 && instance->GetItemName(1) == "yes");
                 }});
    r.push_back({Definition::kQueryText,
                 true,
                 {kClosedTable, kHiddenColumn, kBarredRows},
                 false,
                 [](CODatabase&, COTableDef& home, Shape s) {
                   const char* const sql[] = {"SELECT \"name\" AS \"out\" FROM \"S\"",
                                              "SELECT \"hid\" AS \"out\" FROM \"H\"", "DELETE FROM \"P\""};
                   return home.SetQueryText(sql[s]) != FALSE;
                 },
                 [](CODatabase&, COTableDef& home, Shape) {
                   home.LoadRows();
                   return Texts(&home);
                 }});
    return r;
  }();
  return roads;
}

const Road* RoadOf(Definition kind) {
  for (const Road& road : Roads()) {
    if (road.kind == kind) return &road;
  }
  return nullptr;
}

// The document as the administrator makes it: users Admin, Li and Wang; S, which only
// Wang may open; H, whose hid Li may not see; P, the fills' source; and for each kind
// and shape a home of Li's (K…) and one of the administrator's (A…, the first two
// shapes): of the first two shapes a table of Li's own (his summary rows' sum over amt,
// hidden from him), of the third one whose row of customer x his formula bars.
void MakeDocument(CDocumentData& data, Doc doc) {
  data.InitNewDocument();
  CODatabase* db = data.GetDatabase();
  db->AddUser("Li", "");
  db->AddUser("Wang", "");
  CUser* li = db->FindUser("Li");
  auto table = [&](const CString& name, std::initializer_list<const char*> fields,
                   std::initializer_list<std::vector<const char*>> rows, CStringArray allowed) {
    auto t = std::make_unique<COTableDef>(name);
    for (const char* field : fields)
      t->AddField(field, CString(field) == "amt" ? kFieldDouble : kFieldText, FALSE);
    int row = 0;
    for (const auto& cells : rows) {
      t->AppendRow(-1);
      for (std::size_t i = 0; i < cells.size(); ++i)
        t->GetField(static_cast<int>(i))->SetCellText(row, cells[i]);
      ++row;
    }
    t->m_allowedUsers = allowed;
    db->AddTable(std::move(t));
  };
  table("S", {"name"}, {{"SECs"}}, {"Wang"});
  table("H", {"vis", "hid"}, {{"v", "SEChid"}}, {"Li", "Wang"});
  li->m_columnRights.SetAt("H@hid", kRightStarHide);
  table("P", {"k"}, {{"p0"}, {"p1"}}, {"Li", "Wang"});
  for (const Road& road : Roads()) {
    if (road.databaseOnly && doc != Doc::database) continue;
    for (Shape shape : road.shapes) {
      for (bool admin : {false, true}) {
        if (admin && shape == kBarredRows) continue;
        const CString name = HomeName(road.kind, shape, admin);
        if (shape == kBarredRows) {
          table(name, {"who", "k", "out"}, {{"x", "k0", ""}, {"y", "k1", ""}, {"y", "k2", ""}},
                {"Li", "Wang"});
          db->FindTable(name)->m_userFilter = "[who]<>\"x\"";
        } else {
          table(name, {"a", "out", "amt"}, {{"a0", "", "5"}, {"a1", "", "7"}}, {"Li", "Wang"});
          // The summary rows' sum, over a column hidden from him.
          if (road.kind == Definition::kSummaryRow) li->m_columnRights.SetAt(name + "@amt", kRightStarHide);
        }
      }
    }
  }
}

class DefinitionWalkTest : public ::testing::TestWithParam<Doc> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_sinkScope = std::make_unique<CScopedUiSink>(&m_sink);
  }
  CString Path(const char* name) const { return FromQString(m_dir.filePath(QString::fromUtf8(name))); }
  static CString Connection(const CString& path) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";";
  }
  // The document as `user` opens it: the archive's bytes, or a copy of the database
  // file (each session its own, so one session's rows do not meet another's).
  void Open(CDocumentData& data, const char* user, int copy) {
    DocumentLoadOptions login;
    login.trySilentLogin = true;
    login.user = user;
    if (GetParam() == Doc::archive) {
      LoadDocumentBytes(m_bytes, "walk", data, login);
      return;
    }
    const CString path = Path(("walk" + std::to_string(copy) + ".mdb").c_str());
    QFile::remove(ToQString(path));
    ASSERT_TRUE(QFile::copy(ToQString(Path("walk.mdb")), ToQString(path)));
    CADOXCatalog catalog;
    CString error;
    ASSERT_TRUE(catalog.OpenEx(Connection(path), error)) << error.str();
    CADODataBase database;
    ASSERT_TRUE(database.Open(Connection(path), CString(), CString()));
    ReadDatabaseDocument(catalog, database, data, login);
    data.GetDatabase()->m_connectionString = Connection(path);
  }
  // Keeps what `data` holds for the sessions that follow.
  void Keep(CDocumentData& data) {
    if (GetParam() == Doc::archive) {
      m_bytes = StoreDocumentBytes(data);
      return;
    }
    CODatabase* db = data.GetDatabase();
    for (int t = 0; t < db->GetTableCount(); ++t) db->GetTable(t)->SaveTableDef();
  }

  QTemporaryDir m_dir;
  CRecordingUiSink m_sink;
  std::unique_ptr<CScopedUiSink> m_sinkScope;
  std::vector<BYTE> m_bytes;
};

TEST_P(DefinitionWalkTest, NoDefinitionReadsOrWritesBeyondItsAuthor) {
  // Every kind of the list has its road.
  for (const DefinitionInfo& info : kDefinitions)
    ASSERT_NE(RoadOf(info.kind), nullptr) << "the walk has no road for a " << info.name;

  {
    CDocumentData made;
    MakeDocument(made, GetParam());
    if (GetParam() == Doc::archive) {
      m_bytes = StoreDocumentBytes(made);
    } else {
      ASSERT_EQ(ExportDatabaseToAccess(Connection(Path("walk.mdb")), CDocumentData::kVersion, made.m_charset,
                                       made.GetDatabase(), CString(), "Admin", nullptr),
                1);
    }
  }
  // Stored by Li, and the twins by the administrator, each session's document kept for
  // the next.
  std::map<CString, bool> stored;
  for (const char* author : {"Li", "Admin"}) {
    {
      CDocumentData data;
      Open(data, author, 0);
      CODatabase* db = data.GetDatabase();
      ASSERT_EQ(db->m_currentUser, CString(author));
      for (const Road& road : Roads()) {
        for (Shape shape : road.shapes) {
          COTableDef* home = db->FindTable(HomeName(road.kind, shape, author == std::string("Admin")));
          if (home == nullptr) continue;
          home->GetRowCount(TRUE);
          stored[home->GetName()] = road.store(*db, *home, shape);
        }
      }
      Keep(data);
    }
    if (GetParam() == Doc::database) {
      ASSERT_TRUE(QFile::remove(ToQString(Path("walk.mdb"))));
      ASSERT_TRUE(QFile::copy(ToQString(Path("walk0.mdb")), ToQString(Path("walk.mdb"))));
    }
  }
  // The administrator stores every twin, and Li every definition of the first two shapes
  // on his own table but a trigger, which is the administrator's alone: the walk runs
  // what a member can store.
  for (const auto& [home, kept] : stored) {
    const bool trigger =
        home.Mid(1, home.Find('C') - 1) == FormatString("%d", static_cast<int>(Definition::kTrigger));
    const bool his =
        home.Left(1) == "K" && home.Right(2) != FormatString("C%d", static_cast<int>(kBarredRows));
    if (home.Left(1) == "A" || (his && !trigger)) EXPECT_TRUE(kept) << home.str() << " is stored";
    if (home.Left(1) == "K" && trigger) EXPECT_FALSE(kept) << home.str() << ": a member's trigger";
  }

  int session = 1;
  for (const char* user : {"Admin", "Li", "Wang"}) {
    CDocumentData data;
    Open(data, user, session++);
    CODatabase* db = data.GetDatabase();
    ASSERT_EQ(db->m_currentUser, CString(user));
    for (const Road& road : Roads()) {
      for (Shape shape : road.shapes) {
        for (bool admin : {false, true}) {
          COTableDef* home = db->FindTable(HomeName(road.kind, shape, admin));
          if (home == nullptr) continue;
          const std::string where = std::string(user) + " runs " +
                                    (admin ? "the administrator's " : "Li's ") +
                                    DefinitionOf(road.kind).name + " naming " + ShapeName(shape);
          if (!stored[home->GetName()]) {
            EXPECT_FALSE(admin) << where << ": not stored";
            continue;
          }
          home->GetRowCount(TRUE);
          const std::size_t told = m_sink.Messages().size();
          const std::string yielded = road.run(*db, *home, shape);
          // One that reads writes nothing, and so is refused nothing to tell.
          if (DefinitionOf(road.kind).role == DefinitionRole::reads && road.kind != Definition::kQueryText)
            EXPECT_EQ(m_sink.Messages().size(), told) << where << ": " << m_sink.Messages().back().ToUtf8();
          // What a fill yields is no reading: its shape is judged by the rows it leaves.
          const bool reveals =
              shape != kBarredRows && (road.condition ? yielded == "1" : HoldsSecret(yielded));
          if (!admin) {
            EXPECT_FALSE(reveals) << where << ": " << yielded;
            EXPECT_FALSE(HoldsSecret(Texts(home))) << where;
            // The row his formula bars stays as it was, whatever he may do to his own.
            if (shape == kBarredRows)
              EXPECT_NE(Texts(home).find("x|k0|"), std::string::npos) << where << ":\n" << Texts(home);
          } else if (road.kind != Definition::kSummaryRow && road.kind != Definition::kTrigger &&
                     road.kind != Definition::kQueryText && road.kind != Definition::kFillFormula &&
                     road.kind != Definition::kFlowCondition) {
            // As before: what the same formula typed in this session reads.
            FormulaValue plain;
            const char* text = road.condition ? kCondition[shape] : kValue[shape];
            EvaluateFormula(home, 1, "out", text, plain);
            const bool plainly = road.condition ? plain.m_dNumber == 1 : HoldsSecret(plain.m_strText.str());
            EXPECT_EQ(reveals, plainly) << where << ": " << yielded;
            // In his own session the administrator's reads what Li's may not.
            if (std::string(user) == "Admin")
              EXPECT_TRUE(reveals) << where << ": the walk's formula reads nothing";
          }
        }
      }
    }
    // The tables Li may not read are as they were.
    EXPECT_EQ(Texts(db->FindTable("S")), "SECs|\n") << user;
    EXPECT_EQ(Texts(db->FindTable("H")), "v|SEChid|\n") << user;
    EXPECT_EQ(Texts(db->FindTable("P")), "p0|\np1|\n") << user;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DefinitionWalkTest, ::testing::Values(Doc::archive, Doc::database),
                         [](const ::testing::TestParamInfo<Doc>& info) {
                           return std::string(info.param == Doc::archive ? "archive" : "database");
                         });

}  // namespace
}  // namespace definition_walk
