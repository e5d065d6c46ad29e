// Dates entered by the user: a field whose date style shows no time of day stores the day
// at midnight on every road that turns a typed date into a value (the grid, a business
// window's date box, the record window), and a day shown and left as it was keeps the
// stored value.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/runtime/run_controls.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/record_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/ui/qt_text.h"
#include "tabletools/record_wnd_dlg.h"

namespace {

const CString kWindow = CString::FromUtf8("录入");
constexpr UINT kShowInputWindow = 32791;
constexpr double kMarch5 = 45356;  // 2024-03-05

// "Orders": Name, the date D0001 (style 0, showing the day) and its window "录入"; row 0
// on 2024-03-05, row 1 on that day at noon, as a document written elsewhere can hold it,
// row 2 without a date.
std::unique_ptr<COTableDef> MakeOrders() {
  std::unique_ptr<COTableDef> orders = MakeTable("Orders", 3);
  orders->AddField("D0001", kFieldDateTime, FALSE);
  orders->SetCellDouble("D0001", 0, kMarch5, 0);
  orders->SetCellDouble("D0001", 1, kMarch5 + 0.5, 0);
  DynamicDowncast<CWndDesignData>(orders->FindInputWindow(kWindow, TRUE))->GenerateInputWindow();
  return orders;
}

// The live edit box of `design` bound to `field` (a date box or a text box).
QLineEdit* Box(CWndDesignData* design, const char* field) {
  for (int i = 0; design != nullptr && i < design->GetObjectCount(); ++i) {
    CWndObj* obj = design->GetItem(i);
    auto* date = DynamicDowncast<CWndDateTimeCtrl>(obj);
    auto* edit = DynamicDowncast<CWndEditBox>(obj);
    const CString bound = date != nullptr   ? date->m_fieldName
                          : edit != nullptr ? edit->m_fieldName
                                            : CString();
    auto* control = dynamic_cast<CWidgetControl*>(obj->GetControl());
    if (bound == field && control != nullptr) return qobject_cast<QLineEdit*>(control->Widget());
  }
  return nullptr;
}

class DateEntryTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenWindow("orders.odb", Tables(MakeOrders())));
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Orders", nullptr, TRUE, TRUE));
    ProcessEvents();
  }
  COTableDef* Orders() const { return View()->GetTableDef(); }
  double Stored(int row) const {
    double value = 0;
    Orders()->GetCellDouble("D0001", row, &value, 0);
    return value;
  }
  CWndDesignData* Window() const {
    return DynamicDowncast<CWndDesignData>(Orders()->FindInputWindow(kWindow, FALSE));
  }
  // The business window on `row`: `edit` fills its boxes, then its NextRecord button saves.
  void SaveInWindow(int row, const std::function<void()>& edit) {
    COTableDefCtrl* grid = View()->GetGrid();
    grid->SetFocusCell(CCellID(grid->GetFixedRowCount() + row, 1));
    WhenDialogShows(CWndRunDlg::kDialogId, [this, edit](QDialog* shown) {
      edit();
      for (int i = 0; i < Window()->GetObjectCount(); ++i) {
        auto* button = DynamicDowncast<CWndButton>(Window()->GetItem(i));
        auto* control = button ? dynamic_cast<CWidgetControl*>(button->GetControl()) : nullptr;
        if (control && button->m_command == "NextRecord()")
          qobject_cast<QPushButton*>(control->Widget())->click();
      }
      QApplication::processEvents();
      shown->reject();
    });
    ASSERT_TRUE(m_frame->SendCommand(kShowInputWindow));
    ProcessEvents();
  }
};

TEST_F(DateEntryTest, ADayTypedInABusinessWindowIsStoredAtMidnight) {
  const struct {
    const char* typed;
    double stored;
  } cases[] = {{"2024-03-06", kMarch5 + 1}, {"2024/3/7", kMarch5 + 2}, {"20240308", kMarch5 + 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SaveInWindow(0, [this, &c] {
      QLineEdit* date = Box(Window(), "D0001");
      ASSERT_NE(date, nullptr);
      EXPECT_EQ(date->text().toStdString(), "2024-03-05") << "the window shows the day";
      date->setText(QString::fromLatin1(c.typed));
    });
    EXPECT_EQ(Stored(0), c.stored) << "no clock time is added to the day";
    Orders()->SetCellDouble("D0001", 0, kMarch5, 0);
  }
}

TEST_F(DateEntryTest, ADayLeftAsShownKeepsItsStoredValue) {
  SaveInWindow(1, [this] {
    QLineEdit* name = Box(Window(), "Name");
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("changed"));
  });
  EXPECT_EQ(Orders()->GetField(0)->GetCellText(1, 0), "changed") << "the record was saved";
  EXPECT_EQ(Stored(1), kMarch5 + 0.5) << "the day shown and left alone is not written again";
  EXPECT_EQ(Stored(0), kMarch5);
}

TEST_F(DateEntryTest, ADayTypedInTheRecordWindowIsStoredAtMidnight) {
  WhenDialogShows(CRecordWndDlg::IDD, [](QDialog* shown) {
    auto* records = static_cast<CRecordWndDlg*>(shown);
    CORecordCtrl* grid = records->RecordGrid();
    ASSERT_NE(grid, nullptr);
    records->OnFirst();
    int row = grid->GetRowCount() - 1;
    while (row > 0 && grid->GetItemText(row, 0) != "D0001") --row;
    ASSERT_GT(row, 0);
    grid->SetCellTextAsEdited(row, 1, "2024-03-09");
    shown->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(ID_RECORD_WINDOW));
  EXPECT_EQ(Stored(0), kMarch5 + 4);
}

}  // namespace
