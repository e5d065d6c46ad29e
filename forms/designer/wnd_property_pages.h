#pragma once
// The property pages of the window and of the design objects. Whoever opens a page fills
// its members, shows it in a property sheet and reads the members back after OK; the
// pages only present and check the values, except that the picture pages copy or move
// the picked file into the document's files folder, the control page lists the fields of
// a sub-table, and the button page shows the tip of the chosen auto-command.

#include "platform/base/collections.h"
#include "platform/ui/file_into_folder.h"
#include "platform/ui/property_sheet.h"

class COTableDef;
class QComboBox;
class QLineEdit;

// The window's name, size, background picture and its display mode (dialog 150).
class CDlgGeneralPage : public CPropertyPage {
  Q_OBJECT
 public:
  static constexpr UINT kTitle = 1008, kWidth = 1188, kHeight = 1189, kPicture = 1079, kPick = 1165,
                        kMode = 1166;
  CDlgGeneralPage();

  CString m_title;
  int m_width = 0;
  int m_height = 0;  // both 20 to 9999
  CString m_picture;
  int m_pictureMode = 3;  // 0 centred, 1 tiled, 2 stretched; 3 (no item) fitted
  CString m_filesFolder;  // where picked pictures are placed

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

// Caption, bound field and, for a sub-table field, the field of the sub-table (151).
class CCtrlGenralPage : public CPropertyPage {
  Q_OBJECT
 public:
  static constexpr UINT kTitle = 1008, kField = 1619, kSubField = 1620, kSubFieldLabel = 1235;
  CCtrlGenralPage();

  CString m_title;
  CString m_fieldName;
  CString m_subFieldName;
  CStringArray m_fieldList;       // the items of the field list
  COTableDef* m_table = nullptr;  // tells sub-table fields apart

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  // A field was chosen: the sub-table list shows for a sub-table field only.
  void OnFieldChosen();
};

// A button's caption and auto-command, with the command's tip (152).
class CBtnGenPage : public CPropertyPage {
  Q_OBJECT
 public:
  static constexpr UINT kTitle = 1008, kCommand = 1620, kTip = 1075;
  CBtnGenPage();

  CString m_title;
  CString m_command;
  CString m_tip;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void OnCommandChosen(int index);
};

// The style flags of an edit box (284).
class CWndEditStylePage : public CPropertyPage {
  Q_OBJECT
 public:
  static constexpr UINT kAlignment = 1080, kMultiLine = 1081, kNumber = 1082, kHScroll = 1083,
                        kAutoHScroll = 1084, kVScroll = 1085, kAutoVScroll = 1086, kPassword = 1087,
                        kWantReturn = 1088, kBorder = 1089, kReadOnly = 1090, kUpperCase = 1091,
                        kLowerCase = 1092;
  CWndEditStylePage();

  int m_alignment = 0;  // 0 left, 1 centre, 2 right
  int m_multiLine = 0, m_number = 0, m_hScroll = 0, m_autoHScroll = 0, m_vScroll = 0, m_autoVScroll = 0,
      m_password = 0, m_wantReturn = 0, m_border = 0, m_readOnly = 0, m_upperCase = 0, m_lowerCase = 0;

  // Reads the flags from an edit box's style and writes them back into one.
  void FromStyle(DWORD style);
  DWORD ToStyle(DWORD style) const;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void EnableByMultiLine();
  void OnMultiLineClicked();
};

// A picture object's file and bound picture field (387).
class CWndImagePage : public CPropertyPage {
  Q_OBJECT
 public:
  static constexpr UINT kFile = 1008, kPick = 1164, kField = 1619;
  CWndImagePage();

  CString m_fileName;
  CString m_fieldName;
  CStringArray m_fieldList;
  CString m_filesFolder;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

// What a grid object shows and through which view (392).
class CWndSubTablePage : public CPropertyPage {
  Q_OBJECT
 public:
  static constexpr UINT kTitle = 1008, kField = 1619, kView = 1162;
  CWndSubTablePage();

  CString m_title;
  CString m_fieldName;
  CString m_viewName;  // empty: the table's own layout
  CStringArray m_fieldList;
  CStringArray m_viewList;  // the view items after "原始视图"

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

// The picture pick of the window and picture pages: a picture file chosen in the open
// dialog is placed in the files folder (copied or moved, as the user says) and
// `target` becomes its file name there; when it cannot be placed there, its full path.
// A file of that name already in the folder is replaced only when the user agrees,
// else the picture gets a free name. Without a files folder (an unsaved document) the
// user is told to save first. TRUE when `target` changed.
BOOL PickPicture(QWidget* parent, const CString& filesFolder, CString& target);
// The same pick for any file: the open dialog shows `filter` (the file dialog's
// "text|pattern|" form) and the question ends the target in `mark`. The file fields of
// running windows attach files with it.
BOOL PickFileIntoFolder(QWidget* parent, const CString& filesFolder, const CString& filter, CString& target,
                        TargetMark mark);

// Selects in a list the item equal to `text`, else (for a non-empty text) the first item
// beginning with it, else none.
void SelectListItem(QComboBox* list, const CString& text);
