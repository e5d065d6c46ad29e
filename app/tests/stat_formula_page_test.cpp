// The statistic formula page of a business window's label, as the started program
// shows it in the window designer.

#include "tabletools/stat_formula_page.h"

#include <QPlainTextEdit>

#include "app/program_stat_formula_page.h"
#include "app/tests/app_fixture.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/designer/wnd_obj_properties.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_static_objects.h"
#include "model/field.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/qt_text.h"

namespace {

// Opens the property sheet of a label in the window designer and checks how its formula is edited.
// SetUp builds a table, a design with one label and the designer over them; EditLabel then runs a
// test's steps on the sheet and accepts it. The results are read from the label itself.
class StatFormulaPageTest : public AppTest {
 protected:
  void SetUp() override {
    SkipFirstRun();
    ASSERT_TRUE(Start());
    m_table.AddField("Qty", kFieldLong, FALSE);
    // Qty becomes 10, 20 and 30, which gives the sum of 60 expected below.
    for (int row = 0; row < 3; ++row) {
      m_table.AppendRow(-1);
      m_table.SetCellLong("Qty", row, 10 * (row + 1), TRUE);
    }
    m_design.SetTable(&m_table);
    auto label = std::make_unique<CWndStaticText>();
    label->SetRect(10, 10, 120, 30);
    label->m_formula = "1+1";
    // The design takes ownership in the next call, so the plain pointer is kept first.
    m_label = label.get();
    m_design.AddObject(std::move(label));
    m_designer = std::make_unique<CWndDesignDlg>();
    m_designer->m_design = &m_design;
    m_designer->m_table = &m_table;
    m_designer->show();
    ProcessEvents();
  }
  // The designer points to m_design and m_table, so it goes while both still exist.
  void TearDown() override { m_designer.reset(); }

  // Opens the label's sheet; `steps` run on it while it shows, then it closes with OK.
  void EditLabel(const std::function<void(CPropertySheet*)>& steps) {
    bool shown = false;
    // Registered first, because the edit call blocks until the sheet closes.
    WhenDialogShows(0, [&](QDialog* dialog) {
      shown = true;
      auto* sheet = dynamic_cast<CPropertySheet*>(dialog);
      ASSERT_NE(sheet, nullptr);
      steps(sheet);
      sheet->accept();
    });
    EditWndObjProperties(m_designer->GetCanvas(), m_label);
    EXPECT_TRUE(shown);
  }

  COTableDef m_table{"Goods"};
  CWndDesignData m_design;
  CWndStaticText* m_label = nullptr;
  std::unique_ptr<CWndDesignDlg> m_designer;
};

TEST_F(StatFormulaPageTest, TheLabelsSheetEditsItsFormulaOnTheTableToolsPage) {
  EditLabel([](CPropertySheet* sheet) {
    ASSERT_EQ(sheet->GetPageCount(), 2);
    auto* page = dynamic_cast<CStatFormulaPage*>(sheet->GetPage(1));
    ASSERT_NE(page, nullptr);
    sheet->SetActivePage(1);
    auto* edit = page->GetDlgItem<QPlainTextEdit>(CStatFormulaPage::kFormula);
    EXPECT_EQ(edit->toPlainText(), "1+1") << "the page starts from the label's formula";
    edit->setPlainText("DSum(\"Qty\")");
  });
  EXPECT_EQ(m_label->m_formula, "DSum(\"Qty\")");
  EXPECT_EQ(m_label->m_caption, "60") << "the label shows the formula's value at once";
}

TEST_F(StatFormulaPageTest, WithoutThePageTheSheetKeepsTheFormula) {
  // Switches the page off for the whole program, so it is installed again right after the edit.
  InstallStatFormulaPage(false);
  EditLabel([](CPropertySheet* sheet) { EXPECT_EQ(sheet->GetPageCount(), 1); });
  InstallStatFormulaPage(true);
  EXPECT_EQ(m_label->m_formula, "1+1");
}

}  // namespace
