// The statistics settings file read by 读取设置 of the universal statistics: whatever
// count the file states, the read takes the items the file holds.

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>

#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/universal_stat_dlg.h"

namespace {

class StatSettingsFileTest : public DocumentWindowTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenWindow("stat.odb", Tables(MakeTable("Clients", 3)))); }

  // The file the dialog reads, in the per-user data folder.
  static QString SettingsPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/Kestrune/Tavelin");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/dsetting.ini");
  }
  // The first column of each line of the dialog's list after 读取设置.
  struct Read {
    QStringList rows;
    QStringList columns;
  };
  Read ReadSettings(const QByteArray& file) {
    QFile out(SettingsPath());
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file);
    out.close();
    Read read;
    WhenDialogShows(CUniversalStatDlg::IDD, [&read](QDialog* shown) {
      auto* dlg = static_cast<CUniversalStatDlg*>(shown);
      dlg->GetDlgItem<QPushButton>(CUniversalStatDlg::kReadSettings)->click();
      for (auto [list, names] : {std::pair{CUniversalStatDlg::kRowItems, &read.rows},
                                 std::pair{CUniversalStatDlg::kColumnItems, &read.columns}}) {
        auto* tree = dlg->GetDlgItem<QTreeWidget>(list);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) *names << tree->topLevelItem(i)->text(0);
      }
      shown->reject();
    });
    EXPECT_TRUE(m_frame->SendCommand(ID_UNIVERSAL_STATISTICS));
    return read;
  }
};

TEST_F(StatSettingsFileTest, ACountTheFileStatesReadsOnlyTheItemsItHolds) {
  const struct {
    const char* label;
    QByteArray file;
    QStringList rows;
    QStringList columns;
  } cases[] = {
      // 55 bytes that once ended the program (room reserved for every item of the count).
      {"the largest count and its last item",
       "[RowItem]\nRowItemCount=2147483647\nItem2147483646=|a||\n",
       {"a"},
       {}},
      // 51 bytes that once took half a minute and more than a gigabyte.
      {"a huge count and its last item", "[ColItem]\nColItemCount=99999999\nItem99999998=|c||\n", {}, {"c"}},
      {"numbers the file skips", "[RowItem]\nRowItemCount=9\nItem4=|e||\nItem0=|a||\n", {"a", "e"}, {}},
      {"keys past the count", "[RowItem]\nRowItemCount=1\nItem0=|a||\nItem1=|b||\n", {"a"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Read read = ReadSettings(c.file);
    EXPECT_EQ(read.rows, c.rows);
    EXPECT_EQ(read.columns, c.columns);
  }
}

}  // namespace
