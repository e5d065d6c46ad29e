#pragma once
// The compact tool's application object: it shows the main dialog modally and ends when
// the dialog closes. There is no command line.

#include <memory>

#include "platform/ui/win_app.h"

class CQtUiSink;
class QTranslator;

class CSorventApp : public CWinApp {
 public:
  CSorventApp();
  ~CSorventApp() override;

  // Shows the main dialog until it is closed; always FALSE, so no event loop follows.
  BOOL InitInstance();

 private:
  std::unique_ptr<CQtUiSink> m_uiSink;
  std::unique_ptr<QTranslator> m_qtTranslator;  // Qt's own texts in Chinese
};
