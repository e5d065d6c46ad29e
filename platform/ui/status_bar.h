#pragma once
// CStatusBar: a status bar of panes addressed by index and command id, as the
// framework's status bar is. The first pane is the message pane (it stretches and
// starts with the idle message, string 57345); the others keep their width at the
// right. Panes are updated at idle through the update handlers of their ids, found
// along the route of the update target: Enable(FALSE) blanks a pane, SetCheck raises
// it, SetText sets its text. A pane nothing updates keeps what it shows.

#include <QStatusBar>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/cmd_target.h"

class QLabel;
class QProgressBar;

constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBar : public QStatusBar {
 public:
  explicit CStatusBar(QWidget* parent = nullptr);

  // Replaces the panes by one per id. ID_SEPARATOR (0) makes a message pane; any other
  // id an indicator pane that starts with the id's string-table text and is as wide as
  // that text.
  void SetIndicators(const std::vector<UINT>& ids);
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  // The id of a pane; 0 for an index out of range.
  UINT GetItemID(int index) const;
  // The index of the pane of `id`; -1 when there is none.
  int CommandToIndex(UINT id) const;

  // Sets a pane's id, style (SBPS_*) and width in pixels (the message pane's width is
  // its minimum). Out-of-range indexes are ignored.
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  // Widens pane `index` so that `sample` shows whole in it; a pane already wide enough
  // keeps its width. Out-of-range indexes are ignored.
  void WidenPaneFor(int index, const CString& sample);
  // TRUE when the pane's text shows whole in its width.
  BOOL IsPaneTextWhole(int index) const;
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  // FALSE for an index out of range. A disabled pane keeps its text but shows none.
  BOOL SetPaneText(int index, const CString& text);
  CString GetPaneText(int index) const;
  // What the pane shows right now (empty while it is disabled).
  CString GetShownText(int index) const;

  // A progress bar beside the message pane showing `percent` (0 to 100, clamped); a
  // negative value hides it. For long work whose progress is known (a large save).
  void SetProgress(int percent);
  // What the progress bar shows; -1 while it is hidden.
  int GetProgress() const;

  // The target whose route updates the panes at idle; not owned (null stops updates).
  void SetUpdateTarget(CCmdTarget* target) { m_target = target ? target->GetRef() : CCmdTargetRef(); }
  // One idle pass over the panes through `target`'s route.
  void UpdatePanes(CCmdTarget* target);

 private:
  struct Pane {
    UINT id = 0;
    UINT style = SBPS_NORMAL;
    int width = 0;
    CString text;
    QLabel* label = nullptr;  // owned by the status bar
  };
  void Show(const Pane& pane);

  std::vector<Pane> m_panes;
  CCmdTargetRef m_target;
  QProgressBar* m_progress = nullptr;  // owned by the status bar; made on first use
};
