// A wait opened under scopes lifting the rights (reading and writing as a table), in the
// program the user runs, whose alarm does nothing: a timer or a paint that a message box,
// a modal dialog or a progress window runs meanwhile reads and writes as the logged-in
// member (a column hidden from him is not read, a table he may not modify is not
// written, and he is told so), and after the wait the scopes lift again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>
#include <utility>
#include <vector>

#include "grid/long_operation.h"
#include "model/formula_hook.h"
#include "model/read_scope.h"
#include "model/table_writes.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/user.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_ui_sink.h"

namespace lifted_waits_test {
namespace {

using rows_test::AddTable;
using rows_test::Column;

constexpr UINT IDS_NO_MODIFY = 34355;  // 你无权修改数据！

// Li may read the stock but not modify it, and its note is hidden from him.
struct Shop {
  Shop() {
    stock =
        AddTable(db, "Stock", {{"good", kFieldText}, {"note", kFieldText}}, {{"g1", "new"}, {"g2", "old"}});
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    db.FindUser("Li")->m_columnRights.SetAt("Stock@note", kRightStarHide);
    stock->m_allowedUsers = {"Li"};
    stock->m_barredModifyUsers = {"Li"};
    db.m_currentUser = "Li";
  }
  CString Note() {
    FormulaValue value;
    EvaluateFormula(stock, 1, CString(), "[note]", value);
    return value.m_strText;
  }
  CODatabase db;
  COTableDef* stock = nullptr;
};

// What ran inside the wait saw and did.
struct Seen {
  bool ran = false;
  bool lifted = true;
  bool mayReadNote = true;
  CString note;
  std::string good;  // row 1 of "good" after it tried to write it
  std::vector<CString> told;
};

void Look(Shop& shop, Seen& seen) {
  if (seen.ran) return;
  seen.ran = true;
  CRecordingUiSink sink;
  CScopedUiSink scoped(&sink);
  seen.lifted = LiftedRightsOpen();
  seen.mayReadNote = MayReadColumn(shop.stock, "note");
  seen.note = shop.Note();
  shop.stock->SetCellText("good", 1, "written", 1);
  seen.good = Column(*shop.stock, "good")[1];
  seen.told = sink.Messages();
}

// Closes the modal dialog the road waits on once it is up.
void CloseModalWhenUp() {
  auto* timer = MakeQtChild<QTimer>(qApp);
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    dialog->done(IDCANCEL);
  });
  timer->start();
}

// A window whose next paint runs `onPaint`.
class CPaintProbe : public QWidget {
 public:
  std::function<void()> m_onPaint;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::white);
    if (m_onPaint) std::exchange(m_onPaint, nullptr)();
  }
};

struct Road {
  const char* name;
  bool modal;  // waits for the user until a dialog closes
  std::function<void()> wait;
};

const Road kRoads[] = {
    {"message box", true,
     [] {
       CQtUiSink shown("Tavelin");
       CScopedUiSink scoped(&shown);
       AfxMessageBox("busy", MB_OK);
     }},
    {"modal dialog", true,
     [] {
       CDialog dialog(1);
       dialog.DoModal();
     }},
    {"progress window", false,
     [] {
       CLongOperation operation(nullptr, "busy");
       operation.Progress()(1, 2);
     }},
};

enum class Probe { timer, paint };

TEST(LiftedWaits, WhatAWaitRunsUnderALiftedScopeReadsAndWritesAsTheUserAndTheScopeLiftsAgainAfter) {
  const LiftedRightsAlarm testAlarm = SetLiftedRightsAlarm([](const char*) {});  // as the program runs
  for (const Road& road : kRoads) {
    for (const Probe probe : {Probe::timer, Probe::paint}) {
      const char* how = probe == Probe::timer ? "timer" : "paint";
      Shop shop;
      Seen seen;
      CPaintProbe window;
      window.resize(60, 40);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      auto look = [&shop, &seen, &road] {
        Look(shop, seen);
        if (road.modal) CloseModalWhenUp();
      };
      {
        const CReadAsTable readAs(shop.stock, TableRead::kTrigger);
        const CWritesAsTable writeAs;
        ASSERT_EQ(shop.Note(), "old") << "the scope reads as the table";
        if (probe == Probe::timer) {
          QTimer::singleShot(0, qApp, look);
        } else {
          window.m_onPaint = look;
          window.update();
        }
        road.wait();
        ASSERT_TRUE(seen.ran) << road.name << ", " << how << ": nothing ran inside the wait";
        EXPECT_TRUE(LiftedRightsOpen()) << road.name << ", " << how;
        EXPECT_EQ(shop.Note(), "old") << road.name << ", " << how << ": read as the table again";
        shop.stock->SetCellText("good", 1, "after", 1);
        EXPECT_EQ(Column(*shop.stock, "good")[1], "after")
            << road.name << ", " << how << ": written as the table again";
      }
      EXPECT_FALSE(seen.lifted) << road.name << ", " << how;
      EXPECT_FALSE(seen.mayReadNote) << road.name << ", " << how << ": the note is hidden from Li";
      EXPECT_NE(seen.note, "old") << road.name << ", " << how << ": his formula does not read the note";
      EXPECT_EQ(seen.good, "g2") << road.name << ", " << how << ": Li may not modify the stock";
      EXPECT_EQ(seen.told, std::vector<CString>{LoadResString(IDS_NO_MODIFY)}) << road.name << ", " << how;
    }
  }
  SetLiftedRightsAlarm(testAlarm);
}

}  // namespace
}  // namespace lifted_waits_test
