/*
 * Pins down how a design keeps its objects and what survives when designs, objects and tab pages
 * are copied, archived or fetched. CFixedCondition and Join feed known texts into
 * BuildQueryCondition, so the joining can be checked without real query controls. MakeBoundDesign
 * supplies a design with both lasting settings and run-time state, which the copy tests then tell
 * apart. The tab tests follow the table and files folder from a window down to its pages. A last
 * check covers the canonical form of command names.
 */
#include <gtest/gtest.h>

#include "forms/model/tests/archive_bytes.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/table_def.h"

namespace {

// An object whose query condition is fixed, standing in for a query control's text.
class CFixedCondition : public CWndObj {
 public:
  explicit CFixedCondition(const char* condition) : m_condition(condition) {}
  // BuildQueryCondition picks this text up from the object, so an empty string here plays a
  // control left blank.
  CString GetQueryCondition() const override { return m_condition; }
  CString m_condition;
};

// Objects are added in the order given, and that order decides how the parentheses nest.
CString Join(std::initializer_list<const char*> conditions) {
  CWndDesignData design;
  for (const char* c : conditions) design.AddObject(std::make_unique<CFixedCondition>(c));
  return design.BuildQueryCondition();
}

TEST(QueryCondition, JoinsNonEmptyConditionsFromTheLeft) {
  // Joining b wraps what came before, giving (a) And b; joining c wraps that whole text again. The
  // condition added last gets no parentheses.
  EXPECT_EQ(Join({"a", "b", "c"}), "((a) And b) And c");
  EXPECT_EQ(Join({"", "a", "", "b", ""}), "(a) And b");
  // A single condition stays bare, since parentheses appear only when another one is joined to it.
  EXPECT_EQ(Join({"", "[x] == 1", ""}), "[x] == 1");
  EXPECT_EQ(Join({"", ""}), "");
  EXPECT_EQ(Join({}), "");
}

// The checkbox has a field name but is otherwise untouched, and still adds nothing. The result is
// therefore the plain "a", with no And and no parentheses.
TEST(QueryCondition, ObjectsWithoutAConditionAddNone) {
  CWndDesignData design;
  auto check = std::make_unique<CWndCheckbox>();
  check->m_fieldName = "done";
  design.AddObject(std::move(check));
  design.AddObject(std::make_unique<CWndStaticText>());
  design.AddObject(std::make_unique<CFixedCondition>("a"));
  EXPECT_EQ(design.BuildQueryCondition(), "a");
}

TEST(Design, ObjectListKeepsOrderAndOwnership) {
  CWndDesignData design;
  // A null object is ignored, so it takes no place in the list and the count stays 0.
  design.AddObject(nullptr);
  EXPECT_EQ(design.GetObjectCount(), 0);

  auto first = std::make_unique<CWndObj>();
  auto second = std::make_unique<CWndObj>();
  auto third = std::make_unique<CWndObj>();
  // The raw pointers are taken before the moves, because the unique_ptrs are empty afterwards.
  CWndObj* a = first.get();
  CWndObj* b = second.get();
  CWndObj* c = third.get();
  design.AddObject(std::move(first));
  design.AddObject(std::move(second));
  design.AddObject(std::move(third));
  EXPECT_EQ(a->GetOwner(), &design);
  EXPECT_EQ(design.IndexOfObject(b), 1);
  EXPECT_EQ(design.IndexOfObject(nullptr), -1);
  CWndObj stranger;
  EXPECT_EQ(design.IndexOfObject(&stranger), -1);
  EXPECT_EQ(design.GetItem(2), c);
  EXPECT_EQ(design.GetItem(3), nullptr);
  EXPECT_EQ(design.GetItem(-1), nullptr);
  EXPECT_TRUE(design.IsFirstObject(a));
  EXPECT_TRUE(design.IsLastObject(c));
  EXPECT_FALSE(design.IsFirstObject(b));
  EXPECT_FALSE(design.IsLastObject(nullptr));

  // RemoveObject hands ownership back, so b stays alive in removed while the second removal below
  // looks for it. The object behind it moves up: c goes from index 2 to index 1.
  std::unique_ptr<CWndObj> removed = design.RemoveObject(b);
  EXPECT_EQ(removed.get(), b);
  EXPECT_EQ(design.GetObjectCount(), 2);
  EXPECT_EQ(design.GetItem(1), c);
  EXPECT_EQ(design.RemoveObject(b), nullptr);  // no longer there

  design.DeleteAllObjects();
  EXPECT_EQ(design.GetObjectCount(), 0);
  EXPECT_FALSE(design.IsFirstObject(a));
}

// A grid counts as the result grid only when its field name is exactly "this"; neither "Orders"
// nor "THIS" qualifies. Of two that match, the one added first wins.
TEST(Design, ResultGridIsTheFirstGridShowingTheOwnTable) {
  CWndDesignData design;
  EXPECT_EQ(design.FindResultGrid(), nullptr);
  auto other = std::make_unique<CWndDefGrid>();
  other->m_fieldName = "Orders";
  design.AddObject(std::move(other));
  auto upper = std::make_unique<CWndDefGrid>();
  upper->m_fieldName = "THIS";  // the word is compared exactly
  design.AddObject(std::move(upper));
  EXPECT_EQ(design.FindResultGrid(), nullptr);
  auto result = std::make_unique<CWndDefGrid>();
  result->m_fieldName = "this";
  CWndDefGrid* expected = result.get();
  design.AddObject(std::move(result));
  auto later = std::make_unique<CWndDefGrid>();
  later->m_fieldName = "this";
  design.AddObject(std::move(later));
  EXPECT_EQ(design.FindResultGrid(), expected);
}

TEST(Design, CurrentRecordOutsideTheTableBecomesZero) {
  COTableDef table("T");
  ASSERT_TRUE(table.AddField("a", kFieldInteger, FALSE));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(table.AppendRow(-1));

  CWndDesignData design;
  design.SetCurrentRecord(7);  // no table: taken as it is
  EXPECT_EQ(design.m_record, 7);
  design.SetTable(&table);
  // Three rows make 0 to 2 the valid records. Row 3, one past the end, becomes 0 just as -1 and
  // 100 do.
  const std::pair<int, int> cases[] = {{0, 0}, {2, 2}, {3, 0}, {-1, 0}, {100, 0}};
  for (auto [row, record] : cases) {
    design.SetCurrentRecord(row);
    EXPECT_EQ(design.m_record, record) << row;
  }
}

// Fills a design with settings a copy keeps, such as size, kind and picture, and with run-time
// state it drops, such as the table, files folder and edit mode. The table may be null, and it
// stays the caller's.
std::unique_ptr<CWndDesignData> MakeBoundDesign(COTableDef* table) {
  auto holder = std::make_unique<CWndDesignData>();
  CWndDesignData& design = *holder;
  design.SetName("Orders");
  design.m_width = 500;
  design.m_kind = CWndDesignData::kQueryWindow;
  design.m_picture = "bg.bmp";
  design.m_pictureMode = CWndDesignData::kPictureTiled;
  design.SetTable(table);
  design.m_filesFolder = "/docs/a.files";
  // Assigned directly: with a table that has no rows, SetCurrentRecord would turn 4 into 0.
  design.m_record = 4;
  design.m_editMode = CWndDesignData::kEditEditing;
  design.m_triggerLock = 1;
  design.m_inView = 1;
  auto edit = std::make_unique<CWndEditBox>();
  edit->m_fieldName = "Price";
  edit->m_subFieldName = "Amount";
  edit->SetName("Price box");
  design.AddObject(std::move(edit));
  auto combo = std::make_unique<CWndComboBox>();
  combo->m_subFieldName = "City";
  design.AddObject(std::move(combo));
  return holder;
}

// The names that get lost are those of the objects: the design keeps "Orders", while the copied
// edit box no longer has "Price box".
TEST(Design, CloneAndCopyFromCarryNeitherNamesNorRunTimeFields) {
  COTableDef table("T");
  std::unique_ptr<CWndDesignData> holder = MakeBoundDesign(&table);
  CWndDesignData& source = *holder;

  std::unique_ptr<CWndDesignData> clone = source.Clone();
  CWndDesignData copied;
  // A value different from both 0 and the source's 4 shows whether CopyFrom touches the record at
  // all.
  copied.m_record = 2;
  copied.CopyFrom(&source);
  for (CWndDesignData* copy : {clone.get(), &copied}) {
    EXPECT_EQ(copy->GetName(), "Orders");
    EXPECT_EQ(copy->m_width, 500);
    EXPECT_EQ(copy->m_kind, CWndDesignData::kQueryWindow);
    EXPECT_EQ(copy->m_picture, "bg.bmp");
    EXPECT_EQ(copy->m_pictureMode, CWndDesignData::kPictureTiled);
    EXPECT_EQ(copy->GetTable(), nullptr);
    EXPECT_TRUE(copy->m_filesFolder.IsEmpty());
    EXPECT_EQ(copy->m_editMode, 0);
    EXPECT_EQ(copy->m_triggerLock, 0);
    EXPECT_EQ(copy->m_inView, 0);
    ASSERT_EQ(copy->GetObjectCount(), 2);
    auto* edit = DynamicDowncast<CWndEditBox>(copy->GetItem(0));
    ASSERT_NE(edit, nullptr);
    // The copy must hold a new object owned by the copy, not share the one in the source.
    EXPECT_NE(edit, source.GetItem(0));
    EXPECT_EQ(edit->GetOwner(), copy);
    EXPECT_TRUE(edit->GetName().IsEmpty());
    EXPECT_EQ(edit->m_subFieldName, "Amount");  // copied though never stored
    EXPECT_EQ(DynamicDowncast<CWndComboBox>(copy->GetItem(1))->m_subFieldName, "City");
  }
  // The source's 4 reaches neither copy: the clone starts at 0 and the CopyFrom target keeps its
  // own 2.
  EXPECT_EQ(clone->m_record, 0);
  EXPECT_EQ(copied.m_record, 2);
}

// CopyFrom does not clear the target first, so one radio button plus two copied objects makes
// three. A caller who wants an exact replica has to start from an empty design.
TEST(Design, CopyFromAppendsToTheObjectsAlreadyThere) {
  std::unique_ptr<CWndDesignData> holder = MakeBoundDesign(nullptr);
  CWndDesignData& source = *holder;
  CWndDesignData target;
  target.AddObject(std::make_unique<CWndRadioButton>());
  target.CopyFrom(&source);
  ASSERT_EQ(target.GetObjectCount(), 3);
  EXPECT_NE(DynamicDowncast<CWndRadioButton>(target.GetItem(0)), nullptr);
  target.CopyFrom(&target);  // copying onto itself changes nothing
  EXPECT_EQ(target.GetObjectCount(), 3);
}

// Storing and loading drops m_subFieldName but keeps m_fieldName, unlike Clone and CopyFrom, which
// carry both.
TEST(Design, SubFieldNamesAreLostInTheArchive) {
  std::unique_ptr<CWndDesignData> holder = MakeBoundDesign(nullptr);
  CWndDesignData& source = *holder;
  auto read = LoadObject<CWndDesignData>(StoreObject(&source));
  EXPECT_TRUE(DynamicDowncast<CWndEditBox>(read->GetItem(0))->m_subFieldName.IsEmpty());
  EXPECT_EQ(DynamicDowncast<CWndEditBox>(read->GetItem(0))->m_fieldName, "Price");
}

// Copying a button into an edit box transfers the rectangle and style both classes share, and
// leaves the edit box's own field name as it was.
TEST(Design, CopyFromAnotherClassCopiesOnlyTheBasePart) {
  CWndButton button;
  button.SetRect(1, 2, 3, 4);
  button.m_style = 0x12;
  CWndEditBox edit;
  edit.m_fieldName = "keep";
  edit.CopyFrom(&button);
  EXPECT_EQ(edit.GetRect(), CRect(1, 2, 3, 4));
  EXPECT_EQ(edit.m_style, 0x12u);
  EXPECT_EQ(edit.m_fieldName, "keep");
}

// The page is added while the tab object is still outside any window, so it has no table to take
// yet. GetPage supplies the window's table and files folder later, which is why pages should be
// reached through it.
TEST(TabPages, PagesTakeTheOwnersTableAndFilesFolderWhenFetched) {
  COTableDef table("T");
  CWndDesignData window;
  window.SetTable(&table);
  window.m_filesFolder = "/docs/a.files";
  auto tab = std::make_unique<CWndTabCtrl>();
  CWndTabCtrl* tabs = tab.get();
  tabs->AddPage(std::make_unique<CWndDesignData>());
  // A null page is dropped without being counted, so index 1 below is out of range: GetPage
  // answers null and RemovePage false.
  tabs->AddPage(nullptr);
  EXPECT_EQ(tabs->GetPageCount(), 1);
  window.AddObject(std::move(tab));

  CWndDesignData* page = tabs->GetPage(0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetTable(), &table);
  EXPECT_EQ(page->m_filesFolder, "/docs/a.files");
  EXPECT_EQ(tabs->GetPage(1), nullptr);
  EXPECT_EQ(tabs->GetPage(-1), nullptr);
  EXPECT_FALSE(tabs->RemovePage(1));
  EXPECT_TRUE(tabs->RemovePage(0));
  EXPECT_EQ(tabs->GetPageCount(), 0);
}

// The target's own page stays at index 0, so P1 lands at 1 and P2 at 2. The copied radio button
// must be a new object whose owner is the copied page, not the source page.
TEST(TabPages, CopyingATabObjectCopiesItsPagesWithTheirObjects) {
  CWndTabCtrl source;
  for (const char* name : {"P1", "P2"}) {
    auto page = std::make_unique<CWndDesignData>();
    page->SetName(name);
    auto radio = std::make_unique<CWndRadioButton>();
    radio->m_caption = name;
    page->AddObject(std::move(radio));
    source.AddPage(std::move(page));
  }
  CWndTabCtrl target;
  target.AddPage(std::make_unique<CWndDesignData>());
  target.CopyFrom(&source);
  ASSERT_EQ(target.GetPageCount(), 3);  // the page already there stays
  EXPECT_EQ(target.GetPage(2)->GetName(), "P2");
  CWndObj* radio = target.GetPage(2)->GetItem(0);
  EXPECT_NE(radio, source.GetPage(1)->GetItem(0));
  EXPECT_EQ(radio->GetOwner(), target.GetPage(2));
  EXPECT_EQ(DynamicDowncast<CWndRadioButton>(radio)->m_caption, "P2");
}

// CloneDesign, called through the base reference, must still give a full CWndDesignData with its
// objects, not just the base part.
TEST(Design, TheModelClonesADesignThroughItsBase) {
  std::unique_ptr<CWndDesignData> holder = MakeBoundDesign(nullptr);
  CWndDesignData& source = *holder;
  const CWndDesignDataBase& base = source;
  std::unique_ptr<CWndDesignDataBase> copy = base.CloneDesign();
  auto* design = DynamicDowncast<CWndDesignData>(copy.get());
  ASSERT_NE(design, nullptr);
  EXPECT_EQ(design->GetObjectCount(), 2);
  EXPECT_EQ(design->GetName(), "Orders");
}

}  // namespace

#include "forms/model/auto_command_names.h"

namespace {

// Only the exact name CANCELEDIT is mapped. EDITCANCEL comes back unchanged, so converting twice
// does no harm, and the shorter CANCEL remains a command of its own.
TEST(AutoCommandNames, TheButtonPagesCancelEditIsTheEditCancelCommand) {
  EXPECT_EQ(CanonicalAutoCommandName("CANCELEDIT"), "EDITCANCEL");
  EXPECT_EQ(CanonicalAutoCommandName("EDITCANCEL"), "EDITCANCEL");
  EXPECT_EQ(CanonicalAutoCommandName("CANCEL"), "CANCEL");
}

}  // namespace
