// Triggers, business-menu items and check records: the objects the database and the
// table store whole.
#include <gtest/gtest.h>

#include "model/check_info.h"
#include "model/menu_item.h"
#include "model/tests/test_archives.h"
#include "model/trigger.h"
#include "platform/base/date_time.h"

namespace {

// One set of checks runs over both the copy-constructed trigger and the archived one, so a field
// that either path forgets shows up. This works because the kind, field type and auto-add set
// below differ from the defaults: change instead of insert, 10 instead of 7, 1 instead of 0.
TEST(Trigger, DefaultsCopyAndArchive) {
  COTrigger fresh;
  EXPECT_EQ(fresh.m_kind, kTriggerOnInsert);
  EXPECT_EQ(fresh.m_passiveFieldType, 7);
  EXPECT_EQ(fresh.m_autoAdd, 0);

  COTrigger trigger;
  trigger.m_name = G("库存");
  trigger.m_kind = kTriggerOnChange;
  trigger.m_activeTable = "Sales";
  trigger.m_passiveTable = "Stock";
  trigger.m_passiveFieldType = 10;
  trigger.m_activeField = "Qty";
  trigger.m_passiveField = "Left";
  trigger.m_passiveResult = "Reduce";
  trigger.m_autoAdd = 1;
  trigger.m_alarmConditions = {"[Left]<0", "[Left]<10"};
  trigger.m_alarmTexts = {"none", "few"};

  COTrigger copy(&trigger);
  // A null source is accepted and leaves the constructor's defaults in place.
  COTrigger fromNull(nullptr);
  EXPECT_EQ(fromNull.m_passiveFieldType, 7);

  auto read = LoadObject<COTrigger>(StoreObject(&trigger));
  for (const COTrigger* t : {&copy, read.get()}) {
    EXPECT_EQ(t->m_name, trigger.m_name);
    EXPECT_EQ(t->m_kind, kTriggerOnChange);
    EXPECT_EQ(t->m_activeTable, "Sales");
    EXPECT_EQ(t->m_passiveTable, "Stock");
    EXPECT_EQ(t->m_passiveFieldType, 10);
    EXPECT_EQ(t->m_activeField, "Qty");
    EXPECT_EQ(t->m_passiveField, "Left");
    EXPECT_EQ(t->m_passiveResult, "Reduce");
    EXPECT_EQ(t->m_autoAdd, 1);
    EXPECT_EQ(t->m_alarmConditions, trigger.m_alarmConditions);
    EXPECT_EQ(t->m_alarmTexts, trigger.m_alarmTexts);
  }
}

// Pins the byte layout, so reordering or resizing a field breaks the test. Strings carry a
// one-byte length, the kind and field type take two bytes low byte first (2, 0 and 7, 0), auto-add
// takes four, and each list starts with a two-byte count. The alarm texts were left empty, hence
// the closing 0, 0.
TEST(Trigger, ArchiveFieldOrder) {
  COTrigger trigger;
  trigger.m_name = "n";
  trigger.m_kind = 2;
  trigger.m_activeTable = "a";
  trigger.m_passiveTable = "p";
  trigger.m_activeField = "f";
  trigger.m_passiveField = "g";
  trigger.m_passiveResult = "Max";
  trigger.m_autoAdd = 1;
  trigger.m_alarmConditions = {"c"};
  auto bytes = StoreObject(&trigger);
  // Header: FFFF, schema 0, name length, "COTrigger".
  const std::vector<BYTE> expectedTail = {
      1, 'n', 2, 0, 1, 'a', 1, 'p', 7, 0, 1, 'f', 1, 'g', 3, 'M', 'a', 'x', 1, 0, 0, 0, 1, 0, 1, 'c', 0, 0,
  };
  // The header is 2 + 2 + 2 bytes plus the nine letters of the class name, so the fields start at
  // offset 15. The size must be asserted first, as the comparison below reads the full tail length
  // from there.
  ASSERT_EQ(bytes.size(), 6 + 9 + expectedTail.size());
  EXPECT_EQ(bytes[2], 0);  // schema 0
  EXPECT_TRUE(std::equal(expectedTail.begin(), expectedTail.end(), bytes.begin() + 15));
}

TEST(MenuItem, CloneIsDeep) {
  auto root = std::make_unique<COMenuItem>();
  root->m_caption = "root";
  // The constructor's parent argument only sets the back pointer; the item joins the tree when it
  // is pushed into m_children.
  auto pop = std::make_unique<COMenuItem>("Pop", root.get());
  pop->m_properties.SetAt(G("打开"), "OpenTable(T)");
  pop->m_children.push_back(std::make_unique<COMenuItem>("Inner", pop.get()));
  root->m_children.push_back(std::move(pop));

  auto clone = root->Clone();
  // The source tree is destroyed before the clone is looked at, so a node shared with it would be
  // a dangling pointer here.
  root.reset();
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->m_parent, nullptr);
  ASSERT_EQ(clone->m_children.size(), 1u);
  COMenuItem* child = clone->m_children[0].get();
  EXPECT_EQ(child->m_caption, "Pop");
  EXPECT_EQ(child->m_parent, clone.get());
  EXPECT_EQ(child->m_properties.GetCount(), 1);
  ASSERT_EQ(child->m_children.size(), 1u);
  // Parent pointers must lead to the cloned nodes at the second level too, not back into the
  // source tree.
  EXPECT_EQ(child->m_children[0]->m_parent, child);

  // Copying over an item replaces what it held.
  COMenuItem target;
  target.m_properties.SetAt("old", "x");
  target.m_children.push_back(std::make_unique<COMenuItem>());
  // The target starts with one child and receives one, so a count of 1 afterwards means
  // replacement; appending would give 2.
  target.CopyFrom(child);
  EXPECT_EQ(target.m_caption, "Pop");
  EXPECT_FALSE(target.m_properties.PLookup("old"));
  EXPECT_EQ(target.m_children.size(), 1u);
  // A null source leaves the target unchanged instead of clearing it.
  target.CopyFrom(nullptr);
  EXPECT_EQ(target.m_caption, "Pop");
}

TEST(MenuItem, PropertiesAndChildrenAsTheRoleMenuDialogEditsThem) {
  COMenuItem pop("Pop", nullptr);
  // Captions match without regard to case.
  EXPECT_TRUE(pop.HasCaption("POP"));
  EXPECT_FALSE(pop.HasCaption(""));
  pop.SetProperty("Open", "OpenTable(T)");
  // An empty key is dropped, so the count stays at the one entry for "Open".
  pop.SetProperty("", "ignored");
  EXPECT_EQ(pop.m_properties.GetCount(), 1);
  // Reading can change the map: a missing key is inserted with an empty value, as "Report" shows
  // below. The item's own caption is the exception and reads as empty without being added.
  EXPECT_EQ(pop.GetProperty("Pop"), "") << "the caption itself";
  EXPECT_FALSE(pop.HasProperty("Pop")) << "and nothing added for it";
  EXPECT_EQ(pop.GetProperty("Report"), "");
  EXPECT_TRUE(pop.HasProperty("Report")) << "a key read is a key kept";
  pop.SetOrRemoveProperty("Report", "OpenReport(T,R)");
  EXPECT_EQ(pop.GetProperty("Report"), "OpenReport(T,R)");
  pop.SetOrRemoveProperty("Open", "");
  EXPECT_FALSE(pop.HasProperty("Open")) << "an empty command removes the item";
  pop.RemoveProperty("Report");
  // Zero also confirms that neither the empty key nor the caption was ever stored.
  EXPECT_EQ(pop.m_properties.GetCount(), 0);

  auto inner = std::make_unique<COMenuItem>("Inner", nullptr);
  COMenuItem* raw = inner.get();
  pop.AddChild(std::move(inner));
  // A null child is ignored, so m_children holds no null entry from it.
  pop.AddChild(nullptr);
  ASSERT_EQ(pop.m_children.size(), 1u);
  EXPECT_EQ(raw->m_parent, &pop);
  COMenuItem stranger;
  EXPECT_EQ(pop.RemoveChild(&stranger, FALSE), nullptr);
  // With FALSE the caller gets ownership back and the parent pointer is cleared, which lets the
  // same item be added again below. An item that is not a child yields null.
  std::unique_ptr<COMenuItem> back = pop.RemoveChild(raw, FALSE);
  ASSERT_EQ(back.get(), raw);
  EXPECT_EQ(back->m_parent, nullptr);
  EXPECT_TRUE(pop.m_children.empty());
  pop.AddChild(std::move(back));
  // With TRUE the item is taken out but not handed back, so raw must not be dereferenced after
  // this call.
  EXPECT_EQ(pop.RemoveChild(raw, TRUE), nullptr);
  EXPECT_TRUE(pop.m_children.empty());
}

TEST(MenuItem, ArchiveRebuildsParents) {
  COMenuItem root;
  root.m_caption = "root";
  for (const char* caption : {"A", "B"}) {
    auto child = std::make_unique<COMenuItem>(caption, &root);
    child->m_properties.SetAt("k", caption);
    root.m_children.push_back(std::move(child));
  }
  auto bytes = StoreObject(&root);
  auto read = LoadObject<COMenuItem>(bytes);
  ASSERT_EQ(read->m_children.size(), 2u);
  EXPECT_EQ(read->m_caption, "root");
  for (const auto& child : read->m_children) EXPECT_EQ(child->m_parent, read.get());
  EXPECT_EQ(*read->m_children[1]->m_properties.PLookup("k"), "B");
  // Form: the map first, then the children, then the caption.
  const std::vector<BYTE> head = {0xFF, 0xFF, 1, 0, 10, 0};
  // These six bytes are the tag, schema 1 and the name length 10. The class name fills bytes 6 to
  // 15, which puts the two-byte map count at 16 and the child count at 18.
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  EXPECT_EQ(bytes[16], 0);  // empty property map of the root
  EXPECT_EQ(bytes[18], 2);  // two children
}

TEST(CheckInfo, DefaultsAndHistory) {
  // Holds the current time fixed while it is in scope, so the time the constructor takes can be
  // compared exactly.
  const CFixedCalendarClock clock(1709253000);
  CCheckInfo info;
  EXPECT_EQ(info.m_time.GetTime(), 1709253000) << "made now";
  EXPECT_TRUE(info.m_holder.IsEmpty());
  info.AddHistory(nullptr);
  EXPECT_TRUE(info.m_history.empty());
  info.AddHistory(std::make_unique<CCheckHistory>("Li", CTime(100), "first", G("生成")));
  EXPECT_EQ(info.GetHistory(0)->m_user, "Li");
  // An index outside the history gives null on either side, not a failure.
  EXPECT_EQ(info.GetHistory(1), nullptr);
  EXPECT_EQ(info.GetHistory(-1), nullptr);
}

TEST(CheckInfo, ArchiveForm) {
  CCheckInfo info;
  info.m_localPath = "C:\\out\\a.doc";
  info.m_holder = "Li";
  // Four different bytes make the byte order visible: the time is stored as 04 03 02 01.
  info.m_time = CTime(0x01020304);
  info.m_remark = "r";
  info.AddHistory(std::make_unique<CCheckHistory>("Li", CTime(5), "m", "act"));
  info.AddHistory(std::make_unique<CCheckHistory>("Wang", CTime(6), "", "act2"));
  auto bytes = StoreObject(&info);
  auto read = LoadObject<CCheckInfo>(bytes);
  EXPECT_EQ(read->m_localPath, info.m_localPath);
  EXPECT_EQ(read->m_holder, "Li");
  EXPECT_EQ(read->m_time, CTime(0x01020304));
  EXPECT_EQ(read->m_remark, "r");
  ASSERT_EQ(read->m_history.size(), 2u);
  EXPECT_EQ(read->GetHistory(1)->m_user, "Wang");
  EXPECT_EQ(read->GetHistory(1)->m_time, CTime(6));
  EXPECT_EQ(read->GetHistory(0)->m_remark, "m");
  EXPECT_EQ(read->GetHistory(0)->m_action, "act");
  // The record's own fields follow the history: path, holder, time, remark.
  const std::string tail = std::string("\x0C") + "C:\\out\\a.doc" + "\x02Li" + "\x04\x03\x02\x01" + "\x01r";
  // Matching back from the end also proves that nothing follows the remark. The path's length
  // byte, 12, is a literal of its own because the C of "C:" would otherwise be read as part of the
  // hex escape.
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size())));
}

}  // namespace
