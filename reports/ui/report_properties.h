#pragma once
// The property dialogs of one report object: "对象属性" (185) for boxes, data and picture
// objects and table cells, "直线属性" (187) for lines. Both write straight into the
// object on OK and on Apply (4); Cancel writes nothing more. Lengths show in mm, x
// positions without the 15 mm strip of band titles; the object keeps 0.1 mm.
//
//   CReportObjPropDlg dlg(canvas);
//   dlg.m_pCanvas = canvas;  dlg.m_pObject = box;
//   dlg.m_expression = box->m_expression;  dlg.m_blankWhenZero = box->m_blankWhenZero;
//   if (dlg.DoModal() == IDOK) ...repaint, modified...

#include "platform/ui/dialog.h"

class CReporterCtrl;
class CReportLine;
class CReportRect;

class CReportObjPropDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 185;
  static constexpr UINT kBackground = 1655, kFont = 1654, kContent = 1639, kKind = 1645,
                        kPicturePosition = 1617, kTextPosition = 1646, kTop = 1624, kWidth = 1620,
                        kLeft = 1649, kHeight = 1628, kFormat = 1647, kCondition = 1648, kNotPrinted = 1012,
                        kMultiLine = 1013, kExpression = 1025, kBlankWhenZero = 1074, kOpen = 1641,
                        kApply = 4;

  explicit CReportObjPropDlg(QWidget* parent = nullptr);

  CReporterCtrl* m_pCanvas = nullptr;  // observed; its table offers the fields
  CReportRect* m_pObject = nullptr;    // observed; written by OK and Apply

  COLORREF m_backColor = 0xFFFFFF;
  CString m_fontFace;  // the program's default font name
  int m_weight = 400;
  int m_italic = 0;
  int m_size = 11;
  int m_strikeOut = 0;
  int m_underline = 0;
  COLORREF m_textColor = 0;
  int m_kind = 0;  // 0 text, 1 picture
  int m_picturePosition = 0;
  int m_textPosition = 0;
  float m_top = 0;
  float m_width = 0;
  float m_left = 0;
  float m_height = 0;
  CString m_content;
  CString m_format;     // kept as it is
  CString m_condition;  // kept as it is
  int m_notPrinted = 0;
  int m_multiLine = 0;
  int m_expression = 0;
  int m_blankWhenZero = 0;

  // The buttons, as the dialog runs them (tests call them too).
  void OnApply();
  void OnOpen();
  void OnFont();
  void OnBackground();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  // Reads the controls and writes the object; FALSE when a value cannot be read.
  bool WriteObject();
  void OnKindChosen(int kind);
  void ShowOpenCaption();
};

class CReportLinePropDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 187;
  static constexpr UINT kColor = 1656, kPenStyle = 1653, kEndX = 1621, kEndY = 1625, kStartX = 1651,
                        kStartY = 1652, kWidth = 1650, kNotPrinted = 1012, kApply = 4;

  explicit CReportLinePropDlg(QWidget* parent = nullptr);

  CReporterCtrl* m_pCanvas = nullptr;
  CReportLine* m_pLine = nullptr;

  COLORREF m_color = 0;
  float m_endX = 0;
  float m_endY = 0;
  float m_startX = 0;
  float m_startY = 0;
  float m_width = 0;
  int m_notPrinted = 0;

  void OnApply();
  void OnColor();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  bool WriteLine();
};
