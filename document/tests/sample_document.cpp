/*
 * Builds one document from the inside out: small factories make tables, windows, reports and menus
 * and return each as an owning pointer, and MakeSampleDocument moves them into the database and
 * the folders. The parts refer to each other by name only: menu commands, relations, the trigger,
 * folders and rights lists quote tables, windows, fields and users as text. Renaming one of these
 * therefore means changing each place that quotes it.
 */
#include "document/tests/sample_document.h"

#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/table_def.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/reporter_data.h"
#include "reports/model/table_frame.h"

namespace {

// Literals with Chinese text go through this explicit UTF-8 conversion; plain ASCII ones are
// passed as they are.
CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// The position of an entry in kFields is also the index of its field in the "Orders" table, and
// rows[0] and rows[1] are the cell texts of its two rows.
struct FieldSample {
  const char* name;
  FieldType type;
  const char* rows[2];
};

// One field of every type, with the texts its two rows store.
constexpr FieldSample kFields[] = {
    {"Done", kFieldLogical, {"1", "0"}},
    {"Small", kFieldByte, {"7", "255"}},
    {"Count", kFieldInteger, {"-12", "30000"}},
    {"Big", kFieldLong, {"2147483647", "-5"}},
    {"Price", kFieldDouble, {"3.25", "-0.5"}},
    {"名称", kFieldText, {"苹果\t红", "back\\slash"}},
    {"Memo", kFieldMemo, {"line one\nline two", ""}},
    {"Ratio", kFieldFloat, {"0.125", "1e+20"}},
    {"When", kFieldDateTime, {"2024-3-5 14:05:00", "1999-12-31"}},
    {"Blob", kFieldBinary, {"", ""}},
    {"Path", kFieldExternalFile, {"/data/a.txt", "b.doc"}},
    {"Photo", kFieldPicture, {"photo.bmp", "图片.jpg"}},
    {"Lines", kFieldSubTable, {"Lines", "Lines"}},
    {"Kept", kFieldInternalFile, {"report.zip", ""}},
};

// The sub-table gets row + 1 rows, so the two differ in size: row 0 yields "item 0-0", row 1
// yields "item 1-0" and "item 1-1" with quantities 1 and 2.
std::unique_ptr<COTableDef> MakeSubTable(int row) {
  auto sub = std::make_unique<COTableDef>(CString("Lines"));
  sub->AddField("Item", kFieldText, FALSE);
  sub->AddField("Qty", kFieldInteger, FALSE);
  for (int r = 0; r <= row; ++r) {
    sub->AppendRow(r + 1);
    sub->m_fields[0]->SetCellText(r, FormatString("item %d-%d", row, r));
    sub->m_fields[1]->SetCellText(r, FormatString("%d", r + 1));
  }
  return sub;
}

std::unique_ptr<COTableDef> MakeOrders() {
  auto table = std::make_unique<COTableDef>(CString("Orders"));
  // AddField stops at type 27, so the fields are appended directly.
  for (const FieldSample& f : kFields) table->AppendField(std::make_unique<COField>(U(f.name), f.type));
  for (int row = 0; row < 2; ++row) {
    table->AppendRow(row + 1);
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
      table->m_fields[i]->SetCellText(row, U(kFields[i].rows[row]));
    }
    // Index 12 is the place of "Lines" in kFields, so an entry inserted before it shifts this
    // number. The table is set after the loop above has written the cell's text.
    table->m_fields[12]->SetSubTable(row, MakeSubTable(row));
  }
  // Only the second row gets an attribute, so a row with one and a row without one are both
  // present.
  table->m_rowInfos[1]->SetAttribute("Price", "[Count]*2");
  table->m_description = U("订单");
  return table;
}

// Stacks objects in a column, 140 wide and 25 high, with 5 left between them: index 0 spans 10 to
// 35 from top to bottom, index 1 spans 40 to 65.
template <class T>
std::unique_ptr<T> Placed(int index) {
  auto obj = std::make_unique<T>();
  obj->SetRect(10, 10 + 30 * index, 150, 35 + 30 * index);
  return obj;
}

// Every kind of window object, one each, a tab object with a page holding one more.
void AddEveryObjectKind(CWndDesignData& window) {
  // Counts the slots for Placed, from 0 for the first object to 11 for the tab object, which ends
  // at 365 and so fits the window height of 480. Members are set before each std::move, because
  // the local pointer is null afterwards.
  int i = 0;
  window.AddObject(Placed<CWndObj>(i++));
  auto button = Placed<CWndButton>(i++);
  button->m_caption = U("下一条");
  button->m_command = "NextRecord()";
  window.AddObject(std::move(button));
  auto label = Placed<CWndStaticText>(i++);
  label->m_caption = "Total";
  label->m_formula = "SUM([Price])";
  window.AddObject(std::move(label));
  window.AddObject(Placed<CWndGroupBox>(i++));
  auto check = Placed<CWndCheckbox>(i++);
  check->m_fieldName = "Done";
  window.AddObject(std::move(check));
  window.AddObject(Placed<CWndRadioButton>(i++));
  auto edit = Placed<CWndEditBox>(i++);
  edit->m_fieldName = "Price";
  window.AddObject(std::move(edit));
  auto combo = Placed<CWndComboBox>(i++);
  combo->m_fieldName = U("名称");
  window.AddObject(std::move(combo));
  auto date = Placed<CWndDateTimeCtrl>(i++);
  date->m_fieldName = "When";
  window.AddObject(std::move(date));
  auto image = Placed<CWndImageStatic>(i++);
  image->m_fieldName = "Photo";
  image->m_fileName = "logo.bmp";
  window.AddObject(std::move(image));
  auto grid = Placed<CWndDefGrid>(i++);
  grid->m_fieldName = "this";
  window.AddObject(std::move(grid));
  auto tab = Placed<CWndTabCtrl>(i++);
  auto page = std::make_unique<CWndDesignData>();
  page->SetName("Page1");
  // The page is a window design of its own, so its slots start again at 0.
  page->AddObject(Placed<CWndEditBox>(0));
  tab->AddPage(std::move(page));
  window.AddObject(std::move(tab));
}

// Windows made here differ only in name and kind; each holds the full set of objects.
std::unique_ptr<CWndDesignData> MakeWindow(const CString& name, short kind) {
  auto window = std::make_unique<CWndDesignData>();
  window->SetName(name);
  window->m_kind = kind;
  window->m_width = 640;
  window->m_height = 480;
  AddEveryObjectKind(*window);
  return window;
}

std::unique_ptr<CReporterData> MakeReport() {
  auto report = std::make_unique<CReporterData>();
  report->SetName(U("报表1"));
  report->CreateDefaultBands();
  // The bands must exist before this lookup, as the result is used without a null check. The
  // report keeps the band; this pointer only borrows it.
  CReportRgn* detail = report->FindBand(kBandDetail);
  auto box = std::make_unique<CReportRect>(CRect(10, 10, 300, 60));
  box->m_text = "[Price]";
  detail->AddObject(std::move(box));
  detail->AddObject(std::make_unique<CReportLine>(0, 70, 800, 70));
  detail->AddObject(std::make_unique<CTableFrame>(10, 80, 610, 200, 2, 3));
  return report;
}

// Makes three levels: a root without caption, a popup with the given caption and "More" inside it.
// Each child is given its parent's raw pointer, which stays valid when the owning pointer is
// moved, because the item itself does not move. The properties map an entry's text to its command.
std::unique_ptr<COMenuItem> MakeMenu(const char* caption) {
  auto root = std::make_unique<COMenuItem>();
  auto popup = std::make_unique<COMenuItem>(U(caption), root.get());
  popup->m_properties.SetAt(U("订单"), "OpenTable(Orders)");
  popup->m_properties.SetAt("Entry", "OpenInputWnd(Orders,Entry)");
  auto nested = std::make_unique<COMenuItem>(CString("More"), popup.get());
  nested->m_properties.SetAt("Print", U("OpenReport(Orders,报表1)"));
  popup->m_children.push_back(std::move(nested));
  root->m_children.push_back(std::move(popup));
  return root;
}

}  // namespace

std::unique_ptr<CDocumentData> MakeSampleDocument() {
  auto doc = std::make_unique<CDocumentData>();
  // A new document already has its database, which is filled in place through this reference.
  CODatabase& db = *doc->GetDatabase();
  db.m_name = U("样例");
  db.m_reservedTexts[0] = "Title";

  auto orders = MakeOrders();
  orders->m_inputWindows.push_back(MakeWindow("Entry", CWndDesignData::kInputWindow));
  orders->m_inputWindows.push_back(MakeWindow(U("查询"), CWndDesignData::kQueryWindow));
  orders->m_reports.push_back(MakeReport());
  orders->m_businessMenu = MakeMenu("Orders menu");
  // The list holds a plain name, so the user "Li" can be added further down.
  orders->m_allowedUsers = {"Li"};
  db.m_tables.push_back(std::move(orders));

  auto items = std::make_unique<COTableDef>(CString("Items"));
  items->AddField("OrderID", kFieldInteger, FALSE);
  items->AddField("Amount", kFieldDouble, FALSE);
  // The rows get OrderID 1, 2, 1 and Amount 0.5, 1.5, 2.5, so one OrderID occurs twice.
  for (int r = 0; r < 3; ++r) {
    items->AppendRow(r + 1);
    items->m_fields[0]->SetCellText(r, FormatString("%d", r % 2 + 1));
    items->m_fields[1]->SetCellText(r, FormatString("%d.5", r));
  }
  db.m_tables.push_back(std::move(items));
  db.m_tables.push_back(std::make_unique<COTableDef>(CString("Empty")));
  // The tables were pushed into m_tables directly, so each is told its database here. The loop has
  // to follow the last push, or a later table would be left out.
  for (auto& table : db.m_tables) table->SetDatabase(&db);

  // One relation has its flag set and the other has it clear, so both values occur.
  db.AddRelation("Orders@Count", "Items@OrderID", TRUE);
  db.AddRelation("Orders@Big", "Items@Amount", FALSE);
  db.m_firstTable = "Orders";
  db.AddNavigationWindow(MakeWindow(U("导航"), CWndDesignData::kInputWindow));

  // The names must match tables and fields made above: "Count" is in "Orders" and "Amount" is in
  // "Items".
  auto trigger = std::make_unique<COTrigger>();
  trigger->m_name = "stock";
  trigger->m_kind = kTriggerOnDelete;
  trigger->m_activeTable = "Orders";
  trigger->m_passiveTable = "Items";
  trigger->m_activeField = "Count";
  trigger->m_passiveField = "Amount";
  trigger->m_passiveResult = "Reduce";
  db.AddTrigger(std::move(trigger));

  db.AddUser("Admin", "");
  db.AddUser("Li", kSamplePassword);
  // Index 1 is "Li" only because "Admin" was added first to a database without users. The
  // department is quoted by name and is added two lines later.
  db.m_users[1]->m_department = U("销售部");
  db.m_users[1]->m_title = "Clerk";
  db.AddDepartment(U("销售部"));
  db.m_departments[0]->m_heads = {"Li"};
  db.m_departments[0]->m_navigationWindow = U("导航");
  db.m_departments[0]->m_menu = MakeMenu("Sales");

  auto favourites = std::make_unique<CFolder>(U("收藏夹"), nullptr);
  favourites->AddTable("Orders");
  favourites->AddTable("Items");
  // Made without a parent and handed to the outer folder once it is filled. Only this inner folder
  // has rights lists and a creator; the outer one keeps its defaults.
  auto sub = std::make_unique<CFolder>(CString("Archive"), nullptr);
  sub->AddTable("Empty");
  sub->m_rightDepartments = {U("销售部")};
  sub->m_rightUsers = {"Li"};
  sub->m_creator = "Admin";
  favourites->AddSubFolder(std::move(sub));
  doc->m_folders.push_back(std::move(favourites));
  // A second top-level folder, left empty, whose name extends the first one's by a single digit.
  doc->m_folders.push_back(std::make_unique<CFolder>(U("收藏夹1"), nullptr));

  doc->m_loginHint = U("请用工号登录");
  // Names the user who has a password, not "Admin", whose password is empty.
  doc->m_lastUser = "Li";
  return doc;
}
