#pragma once
// CWndDesignData: the design of one business window (input, query or navigation
// window, or a page of a tab object): its objects, size, name, kind and background
// picture, plus the run-time binding to a table and its current record.
//
// Archive form (schema 2006): the objects as an object array; width and height (two
// 32-bit values); name; kind (16 bits, schema 2003 on); picture file name (2004 on);
// picture mode (32 bits, 2005 on); the author of its formulas (2006). Fields an older
// schema lacks keep their defaults (an older design is the administrator's), and every
// loaded object gets this design as its owner.
//
// The order of the objects is at once the drawing order, the tab order and the order of
// the run-time control ids (1000 + index).

#include <memory>
#include <vector>

#include "forms/model/wnd_obj.h"
#include "model/design_links.h"
#include "platform/base/collections.h"

class CWndDefGrid;

class CWndDesignData : public CWndDesignDataBase {
  DECLARE_SERIAL(CWndDesignData)
 public:
  // Window kinds (m_kind).
  static constexpr short kInputWindow = 0;  // input and navigation windows
  static constexpr short kQueryWindow = 2;
  // Background picture modes (m_pictureMode); any other value draws as kPictureFit.
  static constexpr int kPictureCentered = 0;
  static constexpr int kPictureTiled = 1;
  static constexpr int kPictureStretched = 2;
  static constexpr int kPictureFit = 3;
  static constexpr int kPictureScaledTopLeft = 4;
  // Run-time edit modes (m_editMode).
  static constexpr int kEditBrowse = 0;
  static constexpr int kEditNewRecord = 1;
  static constexpr int kEditEditing = 2;
  static constexpr int kEditClearingConditions = 3;

  // 300 x 300, named by string 33842, no objects, kind 0, no picture, mode 3, no table,
  // record 0.
  CWndDesignData();
  ~CWndDesignData() override;

  void Serialize(CArchive& ar) override;

  // A new design holding copies of this one's objects and stored fields (see CopyFrom).
  // Owned by the caller.
  std::unique_ptr<CWndDesignData> Clone() const;
  std::unique_ptr<CWndDesignDataBase> CloneDesign() const override { return Clone(); }
  // The fields its objects show and the formulas of its labels, on `table`, with the
  // renamed fields' new names; the pages of tab objects too (wnd_field_rename.cpp).
  BOOL RenameFields(const FieldRenames& renames, const COTableDef* table) override;
  // The background picture, the pictures of picture objects and those of the pages of
  // tab objects (wnd_field_rename.cpp).
  void AddNamedFiles(std::vector<CString>& names) const override;
  // Appends a clone of every object of src (objects already here stay; empty the
  // design first to replace it), then copies width, height, name, kind, picture and
  // picture mode. Neither the bound table nor any run-time field is copied.
  virtual void CopyFrom(const CWndDesignData* src);

  // Takes the object, makes this design its owner and appends it; nullptr is ignored.
  void AddObject(std::unique_ptr<CWndObj> obj);
  // The index of obj; -1 when absent or nullptr.
  int IndexOfObject(const CWndObj* obj) const;
  // Takes obj out of the design and hands it to the caller (who drops it to delete it);
  // nullptr when obj is not in the design.
  std::unique_ptr<CWndObj> RemoveObject(const CWndObj* obj);
  // Deletes every object, the last first.
  void DeleteAllObjects();
  // The object at index, owned by the design; nullptr out of range.
  CWndObj* GetItem(int index) const;
  int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
  // Rebuilds the object array in the given order, which must hold each object of the
  // design exactly once; FALSE (and nothing changed) for anything else.
  BOOL ReorderObjects(const std::vector<CWndObj*>& order);
  BOOL IsFirstObject(const CWndObj* obj) const;
  BOOL IsLastObject(const CWndObj* obj) const;

  // Makes row the current record; with a bound table a row below 0 or past the last row
  // becomes 0.
  void SetCurrentRecord(int row);

  // ---- run time (wnd_runtime.h) -------------------------------------------------------
  // Gives every object i its live control with the id 1000 + i through factory.
  void CreateControls(CWndControlFactory& factory, BOOL visible);
  // The same with the buttons' controls hidden (a flow form shows a row without them).
  void CreateControlsHideButtons(CWndControlFactory& factory);
  // Deletes every object's live control; the window lets go of a row it was adding
  // (LetGoOfAddedRow).
  void DestroyControls();
  // Makes `row`, which the window has just appended to its table for the user, the
  // current record, and keeps it his while the window stands on it: the row-rights
  // formula does not bar it for its empty values, and a save is asked whether his values
  // leave it his (RunDataExchange). Nothing but the move without a bound table.
  void StandOnAddedRow(int row);
  // Ends the window's hold on the row it was adding: the formula judges it again.
  void LetGoOfAddedRow();
  // Whether the current record is a row this window is adding.
  bool IsOnAddedRow() const;
  // Runs the command of the object whose control id is id; FALSE when none handled it.
  BOOL RouteCmdMsg(UINT id);
  // Every object's ExchangeData in array order; nothing without a bound table.
  void DoDataExchange(CWndDataExchange& dx);
  // Every object's Validate in array order, stopping at the first refusal; FALSE then,
  // and FALSE without a bound table.
  BOOL ValidateData(CWndDataExchange& dx);
  // The control id of the object at index.
  static UINT ControlId(int index) { return 1000 + static_cast<UINT>(index); }

  // The objects' query conditions joined in array order: empty ones are skipped, the
  // first is taken as it is and every later one joined as "(" + so far + ") And " + next,
  // so a, b and c give "((a) And b) And c". Empty when no object adds a condition.
  CString BuildQueryCondition() const;
  // The first grid object that shows the window's own table (field "this"), owned by
  // the design; nullptr when there is none.
  CWndDefGrid* FindResultGrid() const;

  // Fill the design with a default window for its bound table, after the objects it
  // already has: a label and a bound control per field and two rows of record buttons
  // (input window), or condition controls, a result grid and query buttons (query
  // window, which also makes the design's kind a query window). The size grows to hold
  // every object. Nothing without a bound table.
  void GenerateInputWindow();
  void GenerateQueryWindow();

  // Stored fields (the name lives in the base).
  int m_width = 300;
  int m_height = 300;
  short m_kind = kInputWindow;
  CString m_picture;  // background picture file name; empty for none
  int m_pictureMode = kPictureFit;

  // Run-time fields: set by the host that runs the window; neither stored nor copied.
  CString m_filesFolder;  // the document's side folder; pictures are looked up there first
  int m_record = 0;
  int m_editMode = kEditBrowse;
  int m_triggerLock = 0;  // non-zero: field objects keep their controls disabled
  int m_inView = 0;       // 1 while the window runs in the input view
  CWndRunHost* m_host = nullptr;  // the window running the design; not owned

 private:
  COwnedArray<CWndObj> m_objects;
  bool m_addingRow = false;  // run time: a row of the table is marked as added by this window
  bool m_ran = false;        // a host ever made its controls: its hosts hear of it going
};
