#pragma once
// The compact tool's about box (100): its icon, its version and "确定".

#include <QIcon>

#include "platform/ui/dialog.h"

class CSorventAboutDlg : public CDialog {
  Q_OBJECT

 public:
  CSorventAboutDlg(const QIcon& icon, QWidget* parent = nullptr);
};
