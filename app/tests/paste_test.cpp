// Ctrl+V, pressed as a user presses it, into every kind of edit box the program opens on
// the shipped sample (as Admin): the cell editor, single- and multi-line, opened by a click
// on a cell of 订单 and typing "m3"; and every text box, grid cell editor and designer
// canvas of the windows the program's commands open — the main frame with its find bar,
// the record window, a business window with its edits and memo, the window and report
// designers, the formula builder and the query dialog. The boxes are found by walking
// each window, so a box added to one is covered unasked. With each clipboard a paste must
// take nothing from (empty, an image only, another program's private format, an owner
// that has gone) the program lives on, every box keeps its text, the cell its value, and
// nothing is said; with text the cell editor takes it. ctest runs the same cases on a real
// X server too (app_paste_x11), where the clipboard is another program's.

#include <QApplication>
#include <QTest>

#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "app/tests/paste_probe.h"
#include "grid/cell_edit_box.h"
#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/clipboard_cases.h"

namespace {

CString Utf8(const char* text) { return CString::FromUtf8(text); }

QWidget* Focus() { return QApplication::focusWidget(); }

class PasteTest : public PasteWindowsTest, public ::testing::WithParamInterface<ClipboardCase> {
 protected:
  // Ctrl+V as the keyboard gives it to the focused widget, with the parameter's clipboard.
  void PasteInto(QWidget* target) {
    ASSERT_EQ(m_cases.Offer(GetParam()), QString());
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    SettleClipboardRead();
  }

  CClipboardCases m_cases;
  CPasteProbe m_probe{{GetParam()}, false, [this] { return Said(); }};
};

TEST_P(PasteTest, TheCellEditorKeepsTheTypedTextAndTheCellItsValue) {
  COField* client = Frame()->GetActiveDataView()->GetTableDef()->FindField(Utf8("客户"));
  ASSERT_NE(client, nullptr);
  for (const bool multiLine : {false, true}) {
    SCOPED_TRACE(multiLine ? "multi-line" : "single-line");
    client->m_multiLine = multiLine ? 1 : 0;
    Grid()->RefreshGrid();
    ProcessEvents();
    const int row = Grid()->GetFixedRowCount();
    const int col = Grid()->FindColumnByFieldName(Utf8("客户"));
    const CString value = Grid()->GetItemText(row, col);
    CCellEditBox* editor = OpenEditor(Grid(), row, col);
    ASSERT_NE(editor, nullptr) << "typing opens the cell editor";
    // A single-line editor starts from the typed key, a multi-line one adds it to the text.
    const QString typed = ToQString(editor->GetWindowText());
    EXPECT_TRUE(typed.endsWith(QStringLiteral("m3"))) << typed.toStdString();
    EXPECT_EQ((editor->GetStyle() & ES_MULTILINE) != 0, multiLine);
    const std::size_t said = Said();
    PasteInto(Focus());
    ASSERT_EQ(Focus(), editor) << "the editor is still open";
    const bool text = GetParam() == ClipboardCase::text;
    EXPECT_EQ(ToQString(editor->GetWindowText()), typed + (text ? kClipboardCaseText : QString()));
    EXPECT_EQ(Said(), said) << "nothing is said";
    QTest::keyClick(editor, Qt::Key_Escape);
    ProcessEvents();
    EXPECT_EQ(Grid()->GetItemText(row, col), value) << "Esc leaves the cell as it was";
  }
}

TEST_P(PasteTest, EveryEditBoxOfTheProgramsWindowsKeepsItsText) {
  if (GetParam() == ClipboardCase::text) GTEST_SKIP() << "where a text lands is each box's own matter";
  ProbeEveryWindow(m_probe);
}

INSTANTIATE_TEST_SUITE_P(Clipboards, PasteTest,
                         ::testing::Values(ClipboardCase::empty, ClipboardCase::image, ClipboardCase::foreign,
                                           ClipboardCase::ownerGone, ClipboardCase::text),
                         [](const ::testing::TestParamInfo<ClipboardCase>& info) {
                           return ClipboardCaseName(info.param);
                         });

}  // namespace
