#pragma once
// CConditionFormatDlg (dialog 308, "条件格式"): edits a column's list of conditional
// formats, a working copy the caller hands over and takes back after IDOK: conditions are
// added (3) and deleted (4), the selected one's formula typed (edit 1079, taken when the
// box loses the focus) or built ("…" 1096), and its font and colour chosen ("格式(&F)...",
// 1097) and shown in the sample CFormatPreviewStatic (1098).

#include <QWidget>
#include <memory>

#include "model/condition_format.h"
#include "platform/base/collections.h"
#include "platform/base/logfont.h"
#include "platform/ui/dialog.h"

class COTableDef;
class QListWidget;

// The sample: white, with 34105 "未设置格式" when it has no font, else 34106 in the font;
// the text in the colour, centred.
class CFormatPreviewStatic : public QWidget {
  Q_OBJECT
 public:
  explicit CFormatPreviewStatic(QWidget* parent = nullptr);
  // Copies the font (nullptr frees the copy).
  void SetFont(const LOGFONT* font);
  const LOGFONT* GetFont() const { return m_font.get(); }
  COLORREF m_colour = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<LOGFONT> m_font;
};

class CConditionFormatDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 308;
  static constexpr UINT kList = 1095, kCondition = 1079, kBuild = 1096, kSample = 1098, kFormat = 1097, kAdd = 3,
                        kDelete = 4;

  explicit CConditionFormatDlg(QWidget* parent = nullptr);

  COwnedArray<CConditionFormat>* m_conditions = nullptr;  // the working list; not owned
  const LOGFONT* m_initialFont = nullptr;                 // not owned
  COTableDef* m_pTable = nullptr;                         // not owned
  CString m_conditionText;

  void OnAdd();
  void OnDelete();
  void OnConditionKillFocus();
  void OnBuild();
  void OnFormat();
  CFormatPreviewStatic* Sample() const { return m_sample; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowSelected();
  // The selected entry's position in the list of conditions; -1 without a selection.
  int SelectedIndex() const;
  void AppendEntry(CConditionFormat* format, int number);

  QListWidget* m_list = nullptr;
  CFormatPreviewStatic* m_sample = nullptr;
};
