// The import dialogs: a text file read into a new table whatever its encoding, with the
// separator chosen, and tables read from an ODBC data source.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/import_text_dlg.h"
#include "tabletools/table_preview_grid.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"

namespace {

class ImportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = std::filesystem::path(::testing::TempDir()) / ("import_dlg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override {
    SetFileDialogHook(nullptr);
    std::filesystem::remove_all(m_folder);
  }
  // A file of that name holding `bytes`; the file dialog will choose it.
  CString Offer(const char* name, const std::string& bytes) {
    const std::string path = (m_folder / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    SetFileDialogHook([path](const FileDialogRequest&) { return std::optional<CString>(CString(path)); });
    return CString(path);
  }
  static std::string Cell(COTableDef& table, int field, int row) {
    return table.GetField(field)->m_cellTexts[static_cast<std::size_t>(row)].str();
  }

  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  std::filesystem::path m_folder;
};

TEST_F(ImportDialogTest, EveryEncodingImportsIntoTheSameTable) {
  const std::string text = "姓名,城市\n张三,北京\n";
  struct Case {
    const char* file;
    std::string bytes;
    const char* note;
  } cases[] = {
      {"utf8.csv", text, "UTF-8"},
      {"gb.csv", cp936::FromUtf8(text), "GB18030"},
      {"bom.csv", "\xEF\xBB\xBF" + text, "UTF-8 (BOM)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Offer(c.file, c.bytes);
    CImportTextDlg dlg;
    int result = RunModal(dlg, [&] {
      dlg.OnChooseFile();
      EXPECT_TRUE(dlg.GetDlgItem<QLabel>(CImportTextDlg::kEncodingNote)->text().contains(c.note));
      EXPECT_EQ(dlg.PreviewGrid()->GetItemText(0, 1), CString(cp936::FromUtf8("城市")));
      EXPECT_EQ(dlg.PreviewGrid()->GetItemText(1, 0), CString(cp936::FromUtf8("张三")));
      dlg.accept();
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_TRUE(dlg.m_pTable);
    EXPECT_EQ(dlg.m_pTable->GetName().str(), std::string(c.file).substr(0, std::string(c.file).find('.')));
    ASSERT_EQ(dlg.m_pTable->GetFieldCount(), 2);
    EXPECT_EQ(dlg.m_pTable->GetField(1)->GetName().str(), cp936::FromUtf8("城市"));
    EXPECT_EQ(Cell(*dlg.m_pTable, 1, 0), cp936::FromUtf8("北京"));
  }
}

TEST_F(ImportDialogTest, SeparatorsAndTheChosenEncoding) {
  Offer("sep.txt", cp936::FromUtf8("a;b，c\n1;2，3\n"));
  CImportTextDlg dlg;
  int result = RunModal(dlg, [&] {
    dlg.OnChooseFile();
    EXPECT_EQ(dlg.PreviewGrid()->GetColumnCount(), 1) << "no comma in the file";
    dlg.GetDlgItem<QRadioButton>(CImportTextDlg::kSemicolon)->click();
    EXPECT_EQ(dlg.PreviewGrid()->GetColumnCount(), 2);
    EXPECT_EQ(dlg.PreviewGrid()->GetItemText(1, 1), CString(cp936::FromUtf8("2，3")));
    // A Chinese separator typed into "其它:" splits between whole characters.
    auto* other = dlg.GetDlgItem<QLineEdit>(CImportTextDlg::kOtherText);
    other->setText(QStringLiteral("，"));
    emit other->textEdited(other->text());
    EXPECT_EQ(dlg.PreviewGrid()->GetColumnCount(), 2);
    EXPECT_EQ(dlg.PreviewGrid()->GetItemText(1, 0), CString("1;2"));
    // The file is GB18030; read as UTF-8 its Chinese comma is lost.
    Choose(dlg.GetDlgItem<QComboBox>(CImportTextDlg::kEncoding), "UTF-8");
    EXPECT_EQ(dlg.PreviewGrid()->GetColumnCount(), 1);
    Choose(dlg.GetDlgItem<QComboBox>(CImportTextDlg::kEncoding), "GB18030");
    EXPECT_TRUE(dlg.grab().save(TV_BINARY_DIR "/tabletools/import_text.png"));
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  ASSERT_TRUE(dlg.m_pTable);
  EXPECT_EQ(dlg.m_pTable->GetField(0)->GetName().str(), "ab") << "a field name holds no \";\"";
  EXPECT_EQ(Cell(*dlg.m_pTable, 1, 0), "3");
}

TEST_F(ImportDialogTest, NoFileGivesNoTableAndAnUnreadableFileIsSaid) {
  CImportTextDlg dlg;
  EXPECT_EQ(RunModal(dlg, [&] { dlg.accept(); }), IDOK);
  EXPECT_FALSE(dlg.m_pTable);

  CImportTextDlg empty;
  Offer("empty.txt", "");
  EXPECT_EQ(RunModal(empty,
                     [&] {
                       empty.OnChooseFile();
                       EXPECT_EQ(m_sink.Messages().size(), 1u);
                       empty.accept();
                     }),
            IDOK);
  EXPECT_FALSE(empty.m_pTable);
}

}  // namespace
