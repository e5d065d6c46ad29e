// Triggers: the passive cell each keyword gives, appended passive rows, alarms, and
// triggers fired by a row deletion and by the saving of a record.

#include <gtest/gtest.h>

#include <functional>

#include "model/read_scope.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/user.h"
#include "platform/base/ui_sink.h"

using namespace rows_test;

namespace {

// Sales (active) rows sell goods; Stock (passive) keeps one row per good.
struct Shop {
  Shop() {
    sales = AddTable(db, "Sales", {{"good", kFieldText}, {"qty", kFieldLong}, {"when", kFieldDateTime}},
                     {{"g1", "30", "45000"}, {"g2", "5", "45001"}, {"g9", "7", "45002"}});
    stock = AddTable(
        db, "Stock",
        {{"good", kFieldText}, {"level", kFieldDouble}, {"note", kFieldText}, {"last", kFieldDateTime}},
        {{"g1", "100", "", ""}, {"g2", "5", "old", "44000"}});
    db.AddRelation("Sales@good", "Stock@good", FALSE);
  }
  COTrigger* Add(short kind, const char* activeField, const char* passiveField, const char* keyword) {
    auto trigger = std::make_unique<COTrigger>();
    trigger->m_kind = kind;
    trigger->m_activeTable = "Sales";
    trigger->m_passiveTable = "Stock";
    trigger->m_activeField = activeField;
    trigger->m_passiveField = passiveField;
    trigger->m_passiveResult = keyword;
    COTrigger* raw = trigger.get();
    // Stored by the administrator, whoever the case then runs as.
    const CString user = db.m_currentUser;
    if (!db.m_users.empty()) db.m_currentUser = db.m_users.front()->m_name;
    db.AddTrigger(std::move(trigger));
    db.m_currentUser = user;
    return raw;
  }
  CODatabase db;
  COTableDef* sales = nullptr;
  COTableDef* stock = nullptr;
};

FieldValue Number(double x) {
  FieldValue v;
  v.m_type = kFieldDouble;
  v.m_double = x;
  return v;
}

FieldValue Long(LONG x) {
  FieldValue v;
  v.m_type = kFieldLong;
  v.m_long = x;
  return v;
}

}  // namespace

TEST(Trigger, NumberKeywordsForEachEvent) {
  const struct {
    short kind;
    const char* keyword;
    double cell, oldValue, value;
    const char* result;
  } cases[] = {
      {kTriggerOnInsert, "Add", 100, 0, 30, "130"},
      {kTriggerOnInsert, "Reduce", 100, 0, 30, "70"},
      {kTriggerOnInsert, "Equal", 100, 0, 30, "30"},
      {kTriggerOnInsert, "EqualDelta", 100, 0, 30, "100"},
      {kTriggerOnInsert, "Max", 5, 0, 5, "5"},
      {kTriggerOnInsert, "Max", 5, 0, 6, "6"},
      {kTriggerOnInsert, "Min", 5, 0, 5, "5"},
      {kTriggerOnInsert, "Min", 5, 0, 4, "4"},
      {kTriggerOnInsert, "Other", 5, 0, 4, "5"},
      {kTriggerOnChange, "Add", 100, 30, 45, "115"},
      {kTriggerOnChange, "Reduce", 100, 30, 45, "85"},
      {kTriggerOnChange, "Equal", 100, 30, 45, "45"},
      {kTriggerOnChange, "EqualDelta", 100, 10, 4, "-6"},
      {kTriggerOnChange, "Max", 50, 30, 45, "50"},
      {kTriggerOnChange, "Min", 50, 30, 45, "45"},
      {kTriggerOnDelete, "Add", 100, 0, 30, "130"},
      {kTriggerOnDelete, "Reduce", 100, 0, 30, "70"},
      {kTriggerOnDelete, "Equal", 100, 0, 30, "30"},
      // The editor's choice "equal to the deleted value" stores "EqualDelta".
      {kTriggerOnDelete, "EqualDelta", 100, 0, 30, "30"},
      {kTriggerOnDelete, "Max", 100, 0, 30, "100"},
      {kTriggerOnDelete, "Min", 100, 0, 30, "30"},
  };
  for (const auto& c : cases) {
    Shop shop;
    COTrigger* t = shop.Add(c.kind, "qty", "level", c.keyword);
    shop.stock->SetCellDouble("level", 0, c.cell, 0);
    BOOL fired = FALSE;
    switch (c.kind) {
      case kTriggerOnInsert: fired = t->FireOnInsert(&shop.db, 0, 0, Long(static_cast<LONG>(c.value))); break;
      case kTriggerOnChange:
        fired = t->FireOnChange(&shop.db, 0, 0, Number(c.oldValue), Number(c.value));
        break;
      default: fired = t->FireOnDelete(&shop.db, 0, 0, Number(c.value)); break;
    }
    EXPECT_TRUE(fired) << c.kind << c.keyword;
    EXPECT_EQ(Column(*shop.stock, "level")[0], c.result) << c.kind << c.keyword;
  }
}

TEST(Trigger, TextAndDateFields) {
  Shop shop;
  FieldValue text;
  text.m_type = kFieldText;
  text.m_text = "sold";
  COTrigger* onInsert = shop.Add(kTriggerOnInsert, "good", "note", "Add");  // any keyword
  EXPECT_TRUE(onInsert->FireOnInsert(&shop.db, 1, 1, text));
  EXPECT_EQ(Column(*shop.stock, "note")[1], "sold");

  COTrigger* onDelete = shop.Add(kTriggerOnDelete, "when", "last", "Equal");
  FieldValue date;
  date.m_type = kFieldDateTime;
  date.m_dateSerial = 45001.5;
  EXPECT_TRUE(onDelete->FireOnDelete(&shop.db, 1, 1, date));
  EXPECT_EQ(Column(*shop.stock, "last")[1], "45001.5");
  onDelete->m_passiveResult = "Empty";
  EXPECT_TRUE(onDelete->FireOnDelete(&shop.db, 1, 1, date));
  EXPECT_EQ(Column(*shop.stock, "last")[1], "");
  onDelete->m_passiveResult = "Add";  // leaves a text or date cell alone on deletion
  shop.stock->SetCellText("note", 1, "kept", 0);
  onDelete->m_passiveField = "note";
  EXPECT_TRUE(onDelete->FireOnDelete(&shop.db, 1, 1, text));
  EXPECT_EQ(Column(*shop.stock, "note")[1], "kept");
}

TEST(Trigger, WhatItCannotDo) {
  Shop shop;
  COTrigger* t = shop.Add(kTriggerOnInsert, "qty", "level", "Add");
  EXPECT_FALSE(t->FireOnInsert(nullptr, 0, 0, Long(1)));
  t->m_passiveField = "gone";
  EXPECT_FALSE(t->FireOnInsert(&shop.db, 0, 0, Long(1)));
  EXPECT_FALSE(t->FireOnDelete(&shop.db, 0, 0, Long(1)));
  t->m_passiveField = "level";
  t->m_activeField = "gone";
  EXPECT_FALSE(t->FireOnInsert(&shop.db, 0, 0, Long(1))) << "an insertion needs its active field";
  EXPECT_TRUE(t->FireOnChange(&shop.db, 0, 0, Long(1), Long(2))) << "a change does not";
  EXPECT_EQ(Column(*shop.stock, "level"), (Lines{"101", "5"}));
  // No related row and no auto-add, or a row outside the passive table: nothing.
  t->m_activeField = "qty";
  EXPECT_TRUE(t->FireOnInsert(&shop.db, 2, -1, Long(1)));
  EXPECT_TRUE(t->FireOnInsert(&shop.db, 2, 7, Long(1)));
  EXPECT_TRUE(t->FireOnInsert(&shop.db, 2, -3, Long(1)));
  EXPECT_EQ(Column(*shop.stock, "level"), (Lines{"101", "5"}));
}

TEST(Trigger, AppendsAPassiveRowWithTheRelatedKeys) {
  Shop shop;
  COTrigger* t = shop.Add(kTriggerOnInsert, "qty", "level", "Reduce");
  t->m_autoAdd = 1;
  EXPECT_TRUE(t->FireOnInsert(&shop.db, 2, -1, Long(7)));
  // The keyword plays no part: the new row takes the value itself.
  EXPECT_EQ(Rows(*shop.stock), (Lines{"g1|100||", "g2|5|old|44000", "g9|7||"}));
  t->m_activeField = "gone";
  EXPECT_FALSE(t->FireOnChange(&shop.db, 2, -1, Long(1), Long(2)));
  EXPECT_EQ(shop.stock->GetRowCount(FALSE), 3);
}

TEST(Trigger, AlarmsWhoseConditionHolds) {
  Shop shop;
  CRecordingUiSink sink;
  CScopedUiSink scoped(&sink);
  COTrigger* t = shop.Add(kTriggerOnInsert, "qty", "level", "Reduce");
  t->m_alarmConditions = {"[level]<80", "[level]<50", "[level]<90"};
  t->m_alarmTexts = {"below 80", "below 50"};  // the third condition has no text
  EXPECT_TRUE(t->FireOnInsert(&shop.db, 0, 0, Long(30)));
  EXPECT_EQ(sink.Messages(), (std::vector<CString>{"below 80"}));
  sink.Clear();
  t->m_alarmConditions = {"[level]<(", "1"};
  EXPECT_TRUE(t->FireOnInsert(&shop.db, 0, 0, Long(1)));
  EXPECT_EQ(sink.Messages(), (std::vector<CString>{"below 50"}))
      << "a condition that does not parse shows nothing";
}

TEST(Trigger, FiresWhenAnActiveRowIsDeleted) {
  Shop shop;
  shop.Add(kTriggerOnDelete, "qty", "level", "Add");
  shop.Add(kTriggerOnDelete, "qty", "level", "Reduce");  // only the first for a field fires
  shop.Add(kTriggerOnDelete, "good", "note", "Equal");
  EXPECT_TRUE(shop.sales->DeleteRow(0, 1));
  EXPECT_EQ(Rows(*shop.stock), (Lines{"g1|130|g1|", "g2|5|old|44000"}));
  EXPECT_EQ(Column(*shop.sales, "good"), (Lines{"g2", "g9"}));
  // A bulk deletion fires for every row, each with its own related row.
  shop.sales->DeleteRowsWhere("[qty]>0", TRUE);
  EXPECT_EQ(Rows(*shop.stock), (Lines{"g1|130|g1|", "g2|10|g2|44000"}));
  EXPECT_EQ(shop.sales->GetRowCount(FALSE), 0);
  // A row past the end fires nothing and is no refusal.
  EXPECT_TRUE(shop.db.FireTriggers("Sales", 5));
  EXPECT_FALSE(shop.db.FireTriggers("sales", 0)) << "the table's exact name";
}

TEST(Trigger, FiresWhenARecordIsSaved) {
  // What saving a record does: a new record fires the insertion triggers of its fields,
  // a changed one the change triggers with the value read before saving.
  Shop shop;
  shop.Add(kTriggerOnInsert, "qty", "level", "Reduce");
  shop.Add(kTriggerOnChange, "qty", "level", "Reduce");
  auto fire = [&shop](short kind, int row, const FieldValue* oldValue) {
    CStringArray fields;
    shop.db.GetTriggerFields(kind, "Sales", fields);
    for (const CString& field : fields) {
      COTrigger* trigger = shop.db.FindTrigger(kind, "Sales", field);
      FieldValue value;
      shop.sales->GetCellValue(field, row, &value, 0);
      const int related = shop.sales->FindRelatedRow(trigger->m_passiveTable, row, 1);
      if (kind == kTriggerOnInsert)
        trigger->FireOnInsert(&shop.db, row, related, value);
      else
        trigger->FireOnChange(&shop.db, row, related, *oldValue, value);
    }
  };
  shop.sales->AppendRow(-1);
  shop.sales->SetCellText("good", 3, "g1", 1);
  shop.sales->SetCellLong("qty", 3, 12, 1);
  fire(kTriggerOnInsert, 3, nullptr);
  EXPECT_EQ(Column(*shop.stock, "level"), (Lines{"88", "5"}));
  FieldValue before;
  shop.sales->GetCellValue("qty", 3, &before, 0);
  shop.sales->SetCellLong("qty", 3, 20, 1);
  fire(kTriggerOnChange, 3, &before);
  EXPECT_EQ(Column(*shop.stock, "level"), (Lines{"80", "5"}));
}

namespace {

// A message box that, while it waits for the user, does what an event loop may run
// meanwhile as the logged-in member: it reads a column hidden from him and writes a table
// he may not modify.
class CLoopStandIn : public CRecordingUiSink {
 public:
  explicit CLoopStandIn(Shop& shop) : m_shop(shop) {}
  int MessageBox(const CString& text, const CString& caption, UINT style) override {
    const int answer = CRecordingUiSink::MessageBox(text, caption, style);
    if (m_inside) return answer;  // the refusal of the write below
    m_inside = true;
    m_readHidden = m_readHidden || MayReadColumn(m_shop.stock, "note");
    m_shop.stock->SetCellText("good", 1, "written", 1);
    m_inside = false;
    return answer;
  }
  // The trigger's alarms, without the refusals of the stand-in's own writes.
  std::vector<CString> Alarms() const {
    std::vector<CString> alarms;
    for (const CString& text : Messages()) {
      if (text == "hidden note empty" || text == "told") alarms.push_back(text);
    }
    return alarms;
  }
  Shop& m_shop;
  bool m_inside = false;
  bool m_readHidden = false;
};

}  // namespace

TEST(Trigger, AnAlarmIsShownAfterTheTriggersScopesCloseOnEveryEvent) {
  const struct {
    short kind;
    std::function<void(Shop&)> act;
  } events[] = {
      {kTriggerOnInsert,
       [](Shop& s) {
         s.db.FindTrigger(kTriggerOnInsert, "Sales", "qty")->FireOnInsert(&s.db, 0, 0, Long(30));
       }},
      {kTriggerOnChange,
       [](Shop& s) {
         s.db.FindTrigger(kTriggerOnChange, "Sales", "qty")->FireOnChange(&s.db, 0, 0, Long(0), Long(30));
       }},
      // No related passive row: one is appended, and its alarm waits the same.
      {kTriggerOnInsert,
       [](Shop& s) {
         s.db.FindTrigger(kTriggerOnInsert, "Sales", "qty")->FireOnInsert(&s.db, 2, -1, Long(7));
       }},
      // The member deletes a sale: the deletion fires the trigger.
      {kTriggerOnDelete, [](Shop& s) { EXPECT_TRUE(s.sales->DeleteRow(0, 1)); }},
  };
  for (const auto& event : events) {
    Shop shop;
    // Li may change the sales but not the stock, whose note is hidden from him.
    shop.db.AddUser("Admin", "");
    shop.db.AddUser("Li", "");
    shop.db.FindUser("Li")->m_columnRights.SetAt("Stock@note", kRightStarHide);
    shop.sales->m_allowedUsers = {"Li"};
    shop.stock->m_allowedUsers = {"Li"};
    shop.stock->m_barredModifyUsers = {"Li"};
    shop.db.m_currentUser = "Li";
    COTrigger* t = shop.Add(event.kind, "qty", "level", "Reduce");
    t->m_autoAdd = 1;
    t->m_alarmConditions = {"[note]==\"\"", "1"};
    t->m_alarmTexts = {"hidden note empty", "told"};
    CLoopStandIn sink(shop);
    CScopedUiSink scoped(&sink);
    event.act(shop);
    EXPECT_EQ(sink.Alarms(), (std::vector<CString>{"hidden note empty", "told"}))
        << event.kind << ": the trigger's own condition reads every column of its table";
    EXPECT_FALSE(sink.m_readHidden) << event.kind << ": read as Li while the box waits";
    EXPECT_EQ(Column(*shop.stock, "good")[1], "g2") << event.kind << ": the box's loop writes as Li";
  }
}
