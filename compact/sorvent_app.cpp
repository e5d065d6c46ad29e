#include "compact/sorvent_app.h"

#include <QApplication>
#include <clocale>

#include "compact/compact_ids.h"
#include "compact/sorvent_dlg.h"
#include "compact/sorvent_icon.h"
#include "platform/base/string_table.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/qt_ui_sink.h"

CSorventApp::CSorventApp() : CWinApp(QStringLiteral("Sorvent")) {}

CSorventApp::~CSorventApp() {
  if (m_qtTranslator) QCoreApplication::removeTranslator(m_qtTranslator.get());
  if (m_uiSink) SetUiSink(nullptr);
}

BOOL CSorventApp::InitInstance() {
  // Numbers are written and read in the C locale throughout.
  std::setlocale(LC_NUMERIC, "C");
  SetRegistryKey(QStringLiteral("Kestrune"));
  // The file dialog and Qt's buttons speak Chinese, as the main program's do.
  if (!m_qtTranslator) m_qtTranslator = InstallQtTranslations();
  m_uiSink = std::make_unique<CQtUiSink>(LoadResString(IDS_SORVENT_CAPTION));
  SetUiSink(m_uiSink.get());
  QApplication::setWindowIcon(SorventIcon());
  CSorventDlg dlg;
  dlg.DoModal();
  return FALSE;
}
