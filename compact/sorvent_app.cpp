#include "compact/sorvent_app.h"

#include <QApplication>
#include <clocale>

#include "compact/compact_ids.h"
#include "compact/sorvent_dlg.h"
#include "compact/sorvent_icon.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_ui_sink.h"

CSorventApp::CSorventApp() : CWinApp(QStringLiteral("Sorvent")) {}

CSorventApp::~CSorventApp() {
  if (m_uiSink) SetUiSink(nullptr);
}

BOOL CSorventApp::InitInstance() {
  // Numbers are written and read in the C locale throughout.
  std::setlocale(LC_NUMERIC, "C");
  SetRegistryKey(QStringLiteral("Kestrune"));
  m_uiSink = std::make_unique<CQtUiSink>(LoadResString(IDS_SORVENT_CAPTION));
  SetUiSink(m_uiSink.get());
  QApplication::setWindowIcon(SorventIcon());
  CSorventDlg dlg;
  dlg.DoModal();
  return FALSE;
}
