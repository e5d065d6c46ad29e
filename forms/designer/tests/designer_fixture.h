#pragma once
// What the designer's tests share: a table with text, long, date, picture and sub-table
// fields, an open designer on a design of that table, the message recorder, and mouse
// and key input on the canvas in design coordinates.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <memory>

#include "forms/designer/wnd_design_ctrl.h"
#include "forms/designer/wnd_design_dlg.h"
#include "forms/model/wnd_design_data.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"

inline void PrintTo(const CString& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }

// 名称 (text), 数量 (long), 日期 (date), 照片 (picture), 明细 (sub-table); no rows.
std::unique_ptr<COTableDef> MakeGoodsTable();

// Mouse input on the canvas at a point in design coordinates.
enum class Key { none, shift, control };
void Press(CWndDesignCtrl* canvas, CPoint at, Key key = Key::none);
void MoveTo(CWndDesignCtrl* canvas, CPoint at, bool buttonDown, Key key = Key::none);
void Release(CWndDesignCtrl* canvas, CPoint at, Key key = Key::none);
void DoubleClick(CWndDesignCtrl* canvas, CPoint at, Key key = Key::none);
// A press at `from`, moves halfway and to `to`, and the release there.
void Drag(CWndDesignCtrl* canvas, CPoint from, CPoint to, Key key = Key::none);
// A key press on the canvas.
void Type(CWndDesignCtrl* canvas, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Closes the next property sheet with Cancel once it shows.
void CancelNextSheet();

class DesignerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Appends a label at the rectangle and returns it.
  CWndObj* AddLabel(int l, int t, int r, int b);
  CWndDesignCtrl* Canvas() const { return m_dialog->GetCanvas(); }
  std::vector<CString> Messages() const { return m_sink.Messages(); }
  static CString Text(UINT id) { return LoadResString(id); }

  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  std::unique_ptr<COTableDef> m_table;
  CWndDesignData m_design;
  // Shown without a modal loop of its own; nested sheets and dialogs run theirs.
  std::unique_ptr<CWndDesignDlg> m_dialog;
};
