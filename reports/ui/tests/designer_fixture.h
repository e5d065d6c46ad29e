#pragma once
// What the designer's tests share: a canvas over the order report and its table, the
// state a command's update handler gives, edits set by id and screenshots.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/model/reporter_data.h"
#include "reports/print/tests/report_print_fixture.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_design_dlg.h"

namespace report_ui_test {

// The enabled and checked state a command's update handler gives.
struct State : CCmdUI {
  explicit State(UINT id) : CCmdUI(id) {}
  void DoEnable(bool on) override { enabled = on; }
  void DoSetCheck(int check) override { checked = check; }
  bool enabled = true;
  int checked = 0;
};

inline State Update(CCmdTarget& target, UINT id) {
  State state(id);
  state.DoUpdate(&target, true);
  return state;
}

inline void SetEdit(QWidget* dialog, UINT id, const QString& value) {
  dialog->findChild<QLineEdit*>(QString::number(id))->setText(value);
}
inline void SetEdit(QWidget* dialog, UINT id, int value) { SetEdit(dialog, id, QString::number(value)); }

inline void SaveShot(QWidget* widget, const char* name) {
  const QImage shot = widget->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("reports/") + QString::fromLatin1(name)));
}

inline std::vector<char> FileBytes(const CString& path) {
  QFile file(ToQString(path));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  return std::vector<char>(bytes.begin(), bytes.end());
}

// A canvas in a window over the order report and its table.
class Designer : public ::testing::Test {
 protected:
  void SetUp() override {
    m_table = report_print_test::MakeOrders();
    m_report = report_print_test::MakeOrderReport();
    m_canvas = std::make_unique<CReporterCtrl>();
    m_canvas->resize(800, 500);
    m_canvas->SetTableDef(m_table.get());
    m_canvas->SetReportData(m_report.get());
  }
  void TearDown() override { SetFileDialogHook(nullptr); }
  CReportRgn* Band(int type) { return m_report->FindBand(type); }
  // Gives `dialog` `stored` and a working copy of it over the fixture's table, as the table
  // view does before the designer runs.
  void Prepare(CReportDesignDlg& dialog, CReporterData& stored) {
    dialog.m_pStoredReport = &stored;
    dialog.m_pWorkingCopy = stored.Clone();
    dialog.m_pTableDef = m_table.get();
  }
  CString PathOf(const char* name) { return FromQString(m_dir.filePath(QString::fromLatin1(name))); }

  QTemporaryDir m_dir;
  CRecordingUiSink m_sink;
  CScopedUiSink m_scoped{&m_sink};
  std::unique_ptr<COTableDef> m_table;
  std::unique_ptr<CReporterData> m_report;
  std::unique_ptr<CReporterCtrl> m_canvas;
};

}  // namespace report_ui_test
