#pragma once
// The program's combo boxes: CAutoCompleteCombo completes the typed text from its list;
// CFlatComboBox draws flat and raises its border while the mouse is over it; and
// CFontNameCombo lists the scalable font families with CFontNameTip, a preview of the
// highlighted family beside the open list.

#include <QComboBox>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/base/cstring.h"

class CAutoCompleteCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit CAutoCompleteCombo(QWidget* parent = nullptr);
  bool AutoCompletes() const { return m_autoComplete; }

 protected:
  // Keys come to the combo box, which hands them to its edit directly (past the edit's
  // event filters); a key sent to the edit itself passes the filter.
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether typing `key` completes the text: not after Delete or Backspace.
  void NoteKey(int key);
  // The edit's text changed by typing (CBN_EDITUPDATE).
  void OnEditUpdate(const QString& typed);
  bool m_autoComplete = true;
};

class CFlatComboBox : public QComboBox {
  Q_OBJECT
 public:
  enum Look { kNormal = 1, kHover = 2, kPressed = 4 };
  explicit CFlatComboBox(QWidget* parent = nullptr);
  // The flat frame and the drop button's look, drawn over the control.
  void DrawFrame(QPainter& painter, int look, COLORREF topLeft, COLORREF bottomRight);
  int CurrentLook() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // Draws the control's own face (the base combo box by default).
  virtual void PaintFace(QPaintEvent* event);

 private:
  bool m_buttonDown = false;
};

class CFontNameTip : public QWidget {
  Q_OBJECT
 public:
  CFontNameTip(QWidget* owner, const CString& sample);
  void SetSampleText(const CString& sample) { m_sample = sample; }
  // Shows the sample in `face` at (x, y); nothing for an empty face or the face shown last.
  void ShowName(int x, int y, const CString& face);
  CString LastFace() const { return m_lastFace; }
  const QFont& PreviewFont() const { return m_font; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont m_font;
  CString m_lastFace;
  CString m_sample;
};

class CFontNameCombo : public CFlatComboBox {
  Q_OBJECT
 public:
  explicit CFontNameCombo(QWidget* parent = nullptr);
  ~CFontNameCombo() override;
  // Fills the list with the scalable families (none whose name holds "711") and the
  // Windows face names the program maps, and selects the program's configured face.
  void FillFonts();
  CFontNameTip* GetTip() const { return m_tip.get(); }

  void showPopup() override;
  void hidePopup() override;

 private:
  void ShowTip(int index);
  std::unique_ptr<CFontNameTip> m_tip;  // a top-level window while the list is open
};
