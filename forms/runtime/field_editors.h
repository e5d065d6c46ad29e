#pragma once
// The small controls the label, group-box and edit-box objects create at run time: a
// coloured label, a group frame, an edit whose drop button picks a value from a candidate
// table, and the edit of
// a file field with its commands (attach, open, mail, browse; or, for a file kept in
// the database, edit, check out and in, history ...).

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <functional>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class COTableDef;

// The live control of a label: its text in its own colour over the button face.
class CColorLabel : public QLabel {
  Q_OBJECT
 public:
  explicit CColorLabel(QWidget* parent = nullptr);
  // Stores the text colour and repaints at once.
  void SetLabelTextColor(COLORREF color);
  COLORREF GetLabelTextColor() const { return m_textColor; }
  // The lines are laid out as the designs' platform lays out a label
  // (platform/ui/label_text.h) where its font's lines are closer there than here.
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  COLORREF m_textColor = 0;
};

// The live control of a group box: an etched frame whose top line runs through the
// middle of the caption, broken where the caption stands (at 8 pixels from the left),
// as the design's platform draws a group box; no panel behind it.
class CGroupFrame : public QGroupBox {
  Q_OBJECT
 public:
  using QGroupBox::QGroupBox;
  // The caption's place, which the frame line leaves out; empty without a caption.
  QRect CaptionRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The drop button beside an edit (bitmap 388); a click runs the edit's ShowDropDown.
class CEditDropButton : public QToolButton {
  Q_OBJECT
 public:
  CEditDropButton(QLineEdit* edit, QWidget* parent);
};

// Base of the two edits with a drop button: the button is a sibling at the edit's right
// (the creator leaves 17 pixels for it), made once the edit is shown and kept beside it.
class CDropDownEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit CDropDownEdit(QWidget* parent = nullptr);
  ~CDropDownEdit() override;

  int m_wantsButton = 0;
  // What the drop button runs.
  virtual void ShowDropDown() = 0;
  QToolButton* GetDropButton() const { return m_button; }

 protected:
  bool event(QEvent* e) override;
  void PlaceButton();
  QPointer<QToolButton> m_button;
  int m_buttonId = 0;
};

// Picks the edit's text from the rows of a candidate table.
class CTablePickEdit : public CDropDownEdit {
  Q_OBJECT
 public:
  static constexpr int kButtonId = 9191;
  explicit CTablePickEdit(QWidget* parent = nullptr);
  void ShowDropDown() override;

  COTableDef* m_sourceTable = nullptr;  // not owned
  CString m_sourceView;
};

// The candidate dialog of a table pick edit, installed by the table tools: the chosen
// cell's text, or false when the user cancelled.
using TablePickDialog = std::function<bool(QWidget* parent, COTableDef* table, const CString& view, CString* text)>;
void SetTablePickDialog(TablePickDialog dialog);

// The edit of a file field: type 25 (a path or link outside the database) or 28 (a file
// kept inside the database).
class CFieldDropEdit : public CDropDownEdit {
  Q_OBJECT
 public:
  static constexpr int kButtonId = 9192;
  explicit CFieldDropEdit(QWidget* parent = nullptr);
  void ShowDropDown() override;
  // The commands of the drop-down menu (ids 33633, 33634 and the internal-file ones).
  void RunCommand(UINT id);
  // 33633 for an external file: the file picked is copied or moved into the files
  // folder (the edit then holds its bare name) or linked where it lies (the full path).
  void InsertFile();
  // 33634: opens the file, the mail address or the web page the text names.
  void OpenFile();

  CString m_filesFolder;
  int m_fieldType = 25;
  COTableDef* m_table = nullptr;  // not owned
  CString m_fieldName;
  int m_row = -1;
};
