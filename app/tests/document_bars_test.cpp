// What the main window's bars show belongs to a document: after 文件 > 关闭, or once a
// new document's window is the active one, no bar shows the other document's picture,
// record, description or columns. The find bar (查找/替换) keeps its form whatever keys
// reach it, and offers the active table's columns and the comparisons as soon as it shows.

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "app/app_ids.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "forms/runtime/picture_box.h"
#include "grid/record_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/find_replace_dlg.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// The entries of a list of the find bar's form.
QStringList Entries(CFindReplaceDlg* form, UINT id) {
  QStringList out;
  auto* box = form->GetDlgItem<QComboBox>(id);
  for (int i = 0; box != nullptr && i < box->count(); ++i) out << box->itemText(i);
  return out;
}

class DocumentBarsTest : public DocumentWindowTest {
 protected:
  // A patient with a photo, her record and picture shown by themselves, the table's
  // description in the note bar.
  void OpenPatients() {
    auto table = std::make_unique<COTableDef>(U("病人"));
    table->AddField(U("姓名"), kFieldText, FALSE);
    table->AddField(U("照片"), kFieldPicture, FALSE);
    table->AppendRow(-1);
    table->SetCellText(U("姓名"), 0, U("李华"), 0);
    table->SetCellText(U("照片"), 0, "face.bmp", 0);
    table->m_autoShowPicture = 1;
    table->m_autoShowRecord = 1;
    table->m_description = U("门诊病人");
    OpenWindow("clinic.odb", Tables(std::move(table)));
    const QString folder = ToQString(View()->GetDataDoc()->GetFilesFolder());
    ASSERT_TRUE(QDir().mkpath(folder));
    WritePicture(folder + QStringLiteral("/face.bmp"), Qt::red);
  }
  CFindReplaceDlg* Form() const { return m_frame->m_wndFindBar->GetForm(); }
  CPictureBoxStatic* Box() const { return m_frame->m_wndImageBar->GetPictureBox(); }
  void Send(UINT id) {
    ASSERT_TRUE(m_frame->SendCommand(id));
    ProcessEvents();
  }
  // The patients chosen in the tree and her photo clicked while the find bar shows: every
  // bar shows her.
  void ShowPatient() {
    if (m_frame->m_wndFindBar->isHidden()) Send(ID_VIEW_FINDBAR);
    // Chosen in the table tree, the table shows its description.
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, U("病人"), nullptr, TRUE, TRUE));
    ProcessEvents();
    COTableDefCtrl* grid = View()->GetGrid();
    ClickCell(grid, grid->FindRowOfRecord(0, 1), grid->FindColumnByFieldName(U("照片")));
    ASSERT_FALSE(m_frame->m_wndImageBar->isHidden());
    ASSERT_EQ(Box()->m_picture, "face.bmp");
    ASSERT_NE(m_frame->GetRecordGrid()->GetTableDef(), nullptr);
    ASSERT_TRUE(Entries(Form(), CFindReplaceDlg::kFindField).contains(QStringLiteral("照片")));
    ASSERT_FALSE(m_frame->m_wndNoteBar->isHidden());
  }
  // No bar shows anything of the patients' document.
  void ExpectNothingOfThePatients() {
    EXPECT_TRUE(Box()->m_picture.IsEmpty());
    EXPECT_TRUE(Box()->m_fieldName.IsEmpty());
    EXPECT_TRUE(m_frame->m_wndImageBar->isHidden());
    EXPECT_NE(m_frame->m_wndImageBar->windowTitle(), QStringLiteral("照片"));
    COTableDef* record = m_frame->GetRecordGrid()->GetTableDef();
    EXPECT_TRUE(record == nullptr || record->GetName() != U("病人"));
    EXPECT_FALSE(Entries(Form(), CFindReplaceDlg::kFindField).contains(QStringLiteral("照片")));
    EXPECT_FALSE(Entries(Form(), CFindReplaceDlg::kReplaceField).contains(QStringLiteral("姓名")));
    EXPECT_FALSE(m_frame->m_wndNoteBar->Edit()->toPlainText().contains(QStringLiteral("门诊病人")));
  }
};

TEST_F(DocumentBarsTest, ClosingTheDocumentEmptiesEveryBarThatShowedItsData) {
  ASSERT_NO_FATAL_FAILURE(OpenPatients());
  ASSERT_NO_FATAL_FAILURE(ShowPatient());
  Send(ID_FILE_CLOSE);
  ASSERT_TRUE(m_app->GetDocuments().empty());
  ExpectNothingOfThePatients();
  EXPECT_TRUE(SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/bars_after_close.png")));
}

TEST_F(DocumentBarsTest, ANewDocumentsWindowShowsNothingOfTheOtherDocument) {
  ASSERT_NO_FATAL_FAILURE(OpenPatients());
  ASSERT_NO_FATAL_FAILURE(ShowPatient());
  Send(ID_FILE_NEW);
  ASSERT_EQ(m_app->GetDocuments().size(), 2u);
  ExpectNothingOfThePatients();
  EXPECT_TRUE(SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/bars_after_new.png")));
}

TEST_F(DocumentBarsTest, TheFindBarKeepsItsFormAndOffersTheColumnsAsSoonAsItShows) {
  ASSERT_NO_FATAL_FAILURE(OpenPatients());
  Send(ID_VIEW_FINDBAR);
  ASSERT_FALSE(m_frame->m_wndFindBar->isHidden());
  // Before any click: the comparisons and the shown table's columns.
  EXPECT_EQ(Entries(Form(), CFindReplaceDlg::kFindKind).size(), 9);
  EXPECT_EQ(Entries(Form(), CFindReplaceDlg::kReplaceKind).size(), 1);
  EXPECT_EQ(Entries(Form(), CFindReplaceDlg::kFindField),
            (QStringList{QStringLiteral("姓名"), QStringLiteral("照片")}));

  // Esc and Enter in its boxes leave the form in the bar.
  auto* text = Form()->GetDlgItem<QComboBox>(CFindReplaceDlg::kFindText);
  ASSERT_NE(text->lineEdit(), nullptr);
  text->lineEdit()->setFocus();
  QTest::keyClick(text->lineEdit(), Qt::Key_Escape);
  ProcessEvents();
  EXPECT_TRUE(Form()->isVisible()) << "Esc closed the bar's form";
  QTest::keyClick(Form()->GetDlgItem<QComboBox>(CFindReplaceDlg::kFindField), Qt::Key_Escape);
  ProcessEvents();
  EXPECT_TRUE(Form()->isVisible());

  // Hidden and shown again by its command, the bar shows its form with the columns.
  Send(ID_VIEW_FINDBAR);
  ASSERT_TRUE(m_frame->m_wndFindBar->isHidden());
  Send(ID_VIEW_FINDBAR);
  ASSERT_FALSE(m_frame->m_wndFindBar->isHidden());
  EXPECT_TRUE(Form()->isVisible());
  EXPECT_EQ(Entries(Form(), CFindReplaceDlg::kFindField).size(), 2);
  EXPECT_TRUE(
      SaveScreenshot(m_frame->m_wndFindBar->grab().toImage(), QStringLiteral("app/find_bar_after_esc.png")));
}

}  // namespace
