#pragma once
// CWndButton: the push button of a business window. Its auto-command ("NextRecord()",
// "GotoWnd(name)" ...) is run by the run-time host when the button is clicked.
//
// Archive form (schema 2003): the CWndObj part, caption, command, then the font fields
// (face name and seven 32-bit values). Schema 2002 and older end after the command.

#include "forms/model/wnd_font_fields.h"

class CWndButton : public CWndFontObj {
  DECLARE_SERIAL(CWndButton)
 public:
  static constexpr DWORD BS_DEFPUSHBUTTON = 0x1;

  CWndButton();

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CWndObj* src) override;

  // The auto-command, run on a click through the owner's host (auto_command_run.cpp).
  BOOL ExecuteCommand() override;
  // Loading: enables or disables the live button by its keyword, the record and the
  // edit mode. Nothing when saving.
  void ExchangeData(CWndDataExchange& dx, UINT id, COTableDef* table) override;

  CString m_caption;  // string 34071 when made
  CString m_command;  // the auto-command
};
