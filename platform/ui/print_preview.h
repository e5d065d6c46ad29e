#pragma once
// CPrintPreviewWnd: the print preview, a window of its own over the window it previews
// (caption 34051 "打印预览", shown maximised). It lays the printout out once on the
// application's printer (OnBeginPrinting) and draws only the pages it shows, when it
// shows them, so a printout of tens of thousands of pages opens as fast as one of two.
//
// Its dialog bar holds the preview's commands by their ids: 58116 print (the source's
// print command, 57607), 58114 next page, 58115 previous page, 58113 one or two pages,
// 58117 zoom in, 58118 zoom out and 58112 close. Windows that preview something add
// their own controls to the bar (AddBarControl) and map their commands on the window.
//
// The source must outlive the preview or let go of it first (ClosePreview, SourceGone).

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/ui/cmd_target.h"
#include "platform/ui/print_job.h"
#include "platform/ui/print_source.h"

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class CPreviewPages;

class CPrintPreviewWnd : public QWidget, public CCmdTarget {
  Q_OBJECT

 public:
  enum Zoom { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

  // A preview of `source` (not owned) that belongs to `owner`'s window; `barId` names
  // the dialog bar (135 grids, 146 reports). Nothing is laid out before StartPreview.
  CPrintPreviewWnd(IPrintSource* source, QWidget* owner, UINT barId);
  ~CPrintPreviewWnd() override;

  // Prepares the source (FALSE when it refused: nothing is shown), lays the printout
  // out on the application's printer, shows the first page in the maximised window and
  // remembers the window that was active, to activate it again on closing.
  BOOL StartPreview();
  // Lays the printout out again (OnBeginPrinting) and shows its first page.
  void Repaginate();
  // Lays the printout out again on the application's printer as it is now (a command of
  // the preview may have changed its paper or orientation), shows its first page and
  // brings the preview back to the front, where the window of a dialog it ran put
  // another window.
  void RelayOut();
  // Ends the preview: OnEndPrinting, then the source's OnPreviewClosed; the window that
  // was active before is activated again and this window is deleted later. Runs once.
  // Asked from the events the preview's own print lets through, it is done once that
  // print has returned.
  void ClosePreview();
  // The source is going away, or no longer shows what the preview laid out: from now on
  // nothing reaches it (no drawing, no update handler, no callback), and the preview
  // hides and goes later. Safe from the source's destructor and from the destruction of
  // the windows around it: the window that was active before is activated again only
  // from the event loop, when it still lives.
  void SourceGone();
  // The source no longer shows what was previewed (another table, none): as SourceGone,
  // and the window hides at once. Not while the windows around are being destroyed.
  void SourceChanged();
  // Whether the preview has ended (ClosePreview or SourceGone) and waits to be deleted.
  bool IsClosed() const { return m_bClosed; }

  UINT GetCurrentPage() const { return m_nCurrentPage; }
  void SetCurrentPage(UINT page);
  UINT GetPageCount() const { return m_info.GetMaxPage(); }
  // Pages side by side when zoomed out (1 or 2).
  UINT GetPagesShown() const { return m_nPages; }
  int GetZoomState() const { return m_nZoomState; }
  // The largest number of pages shown side by side.
  UINT GetMaxPagesShown() const { return m_nMaxPages; }
  // The one/two page button shows the two-page look (the zoomed-out view shows two).
  bool ShowsTwoPageIcon() const { return m_bTwoPageIcon; }
  // Pages drawn so far; a page is drawn again only when the view's size or zoom changed.
  long long GetRenderCount() const { return m_nRenderCount; }
  CPrintInfo& GetPrintInfo() { return m_info; }
  const PageMetrics& GetMetrics() const { return m_metrics; }
  IPrintSource* GetSource() const { return m_pSource; }
  QWidget* GetDialogBar() const { return m_pBar; }
  // Adds `control` to the dialog bar with `id`; a button sends its id as a command.
  void AddBarControl(QWidget* control, UINT id);
  // Runs the update handlers of the bar's controls; nothing once the preview ended.
  void UpdateBar();

  // The image of a page at a size, drawn through the source (the page view asks); a
  // blank page once the source is gone. When the source's layout stamp moved since the
  // printout was laid out (its rows or columns changed), it is laid out again first.
  QImage PageImage(UINT page, QSize size);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class CPreviewPages;
  void MapPreviewCommands();
  void OnNumPage();
  void OnNextPage();
  void OnPrevPage();
  void OnZoomIn();
  void OnZoomOut();
  void SetZoomState(int state);
  void ShowStatus();
  void PagesChanged();
  // Lays the printout out again when the source's layout stamp moved, staying on the
  // page shown where it still exists.
  void FollowSource();
  QAbstractButton* AddButton(UINT id, const QString& text);

  IPrintSource* m_pSource;
  QPointer<QWidget> m_prevActive;
  CPrintInfo m_info;
  PageMetrics m_metrics;
  UINT m_nCurrentPage = 1;
  UINT m_nPages = 1;
  UINT m_nMaxPages = 2;
  int m_nZoomState = ZOOM_OUT;
  bool m_bTwoPageIcon = false;
  bool m_bStarted = false;
  bool m_bClosed = false;
  bool m_bCloseWaiting = false;
  // The preview's own print button's prints under way, and what waits for their end.
  int m_nOwnPrints = 0;
  std::vector<std::function<void()>> m_afterOwnPrint;
  std::uint64_t m_layoutStamp = 0;  // the source's, when the printout was laid out
  long long m_nRenderCount = 0;
  // Only the pages on show, at the size they are shown.
  std::map<UINT, QImage> m_cache;
  // Pages of m_cache painted with a stand-in for a picture still being drawn.
  std::set<UINT> m_incomplete;
  QWidget* m_pBar = nullptr;
  QHBoxLayout* m_pBarLayout = nullptr;
  CPreviewPages* m_pPages = nullptr;
  QLabel* m_pStatus = nullptr;
};

// Opens a preview window of type T (CPrintPreviewWnd or a window derived from it, built
// from `args`; see CPrintPreviewWnd::StartPreview). The window deletes itself when it
// closes. Null when the source refused (no message) or the preview could not start
// (message 61705 "命令失败。").
template <class T, class... Args>
T* StartPrintPreview(Args&&... args) {
  auto preview = std::make_unique<T>(std::forward<Args>(args)...);
  if (!preview->StartPreview()) return nullptr;
  return preview.release();
}
