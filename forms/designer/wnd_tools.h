#pragma once
// The designer tools: what the left mouse button does on the design canvas. Tool 0, the
// selection tool, selects, moves (in steps of 3 pixels from where the drag began) and
// resizes objects and draws a selection rectangle; tools 1 to 11 each pull out one new
// object of their kind. The canvas hands every left-button message to the current tool.
//
// One tool is current at a time and every button release makes the selection tool
// current again, so an insert command makes exactly one object. The tool number and
// the drag state are process-wide: only one canvas holds the mouse at a time.

#include <memory>

#include "platform/base/geometry.h"

class CWndDesignCtrl;
class CWndObj;

// Tool numbers.
enum WndToolNumber : int {
  kToolSelect = 0,
  kToolButton = 1,
  kToolLabel = 2,
  kToolCheckbox = 3,
  kToolRadio = 4,  // no designer command selects it
  kToolEdit = 5,
  kToolGroup = 6,
  kToolCombo = 7,
  kToolDateTime = 8,
  kToolPicture = 9,
  kToolTab = 10,
  kToolGrid = 11,
};

// Drag modes.
enum WndDragMode : int { kDragNone = 0, kDragRubberBand = 1, kDragMove = 2, kDragResize = 3 };

struct WndToolState {
  int currentTool = kToolSelect;
  int dragMode = kDragNone;
  int activeHandle = 0;
  CPoint start;         // where the button went down
  CPoint current;       // the last pointer position seen
  CPoint lastFeedback;  // where the XOR feedback was last drawn
};
// The process-wide tool state.
WndToolState& ToolState();

class CWndObjTool {
 public:
  explicit CWndObjTool(int number) : m_number(number) {}
  virtual ~CWndObjTool() = default;

  int GetToolNumber() const { return m_number; }
  // Points are in design coordinates; flags are the MK_ flags of the message.
  // Base: the canvas takes the mouse; start and current point become the point.
  virtual void OnLButtonDown(CWndDesignCtrl* canvas, UINT flags, const CPoint& point);
  virtual void OnLButtonDblClk(CWndDesignCtrl* canvas, UINT flags, const CPoint& point);
  // Base: the mouse is released and the selection tool is current again.
  virtual void OnLButtonUp(CWndDesignCtrl* canvas, UINT flags, const CPoint& point);
  // Base: the pointer shows a copy or move cursor while a drag holds the mouse.
  virtual void OnMouseMove(CWndDesignCtrl* canvas, UINT flags, const CPoint& point);

  // The tool of that number (0 to 11); nullptr for any other.
  static CWndObjTool* FindTool(int number);

 private:
  int m_number;
};

class CWndSelectTool : public CWndObjTool {
 public:
  CWndSelectTool() : CWndObjTool(kToolSelect) {}
  void OnLButtonDown(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) override;
  void OnLButtonDblClk(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) override;
  void OnLButtonUp(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) override;
  void OnMouseMove(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) override;
};

// Pulls out a new object of its kind (its tool number); the drag that follows is the
// selection tool's resize of the new object's bottom-right handle.
class CWndRectTool : public CWndObjTool {
 public:
  using CWndObjTool::CWndObjTool;
  void OnLButtonDown(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) override;
  void OnLButtonUp(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) override;
  void OnMouseMove(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) override;
};

// A new design object of a creation tool's kind, with the rectangle (x, y, x, y);
// nullptr for another number.
std::unique_ptr<CWndObj> CreateToolObject(int tool, const CPoint& point);
