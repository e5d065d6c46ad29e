#pragma once
// The print core's seam: whatever prints (a grid, a table grid, a report) implements
// IPrintSource, and one page loop (print_job.h) drives it for printing, for the preview
// (print_preview.h) and for tests alike. The order is always: OnBeginPrinting once
// (the source counts its pages and sets the last page), OnPrint once per page with the
// current page set, OnEndPrinting once.

#include <cstdint>

#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CDC;

// What the page loop tells a source about the job, as the framework's print
// information does.
class CPrintInfo {
 public:
  // The last page a source has not counted yet: loops stop at the source's count.
  static constexpr UINT kUnknownLastPage = 0xFFFF;

  UINT GetMinPage() const { return m_nMinPage; }
  void SetMinPage(UINT page) { m_nMinPage = page; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  void SetMaxPage(UINT page) { m_nMaxPage = page; }
  // The first and last page the source offers; the page loop narrows them to the range the
  // user chose in a printer's dialog.
  UINT GetFromPage() const { return m_nMinPage; }
  UINT GetToPage() const { return m_nMaxPage; }

  UINT m_nCurPage = 1;
  // The printable area of the page in device pixels, (0, 0, HORZRES, VERTRES).
  CRect m_rectDraw;
  // Set while the preview draws the page rather than a printer.
  BOOL m_bPreview = FALSE;
  // A source may clear it in OnPrint to end the job after this page.
  BOOL m_bContinuePrinting = TRUE;
  // The pages the preview shows side by side (1 or 2).
  UINT m_nNumPreviewPages = 1;

 private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = kUnknownLastPage;
};

class IPrintSource {
 public:
  virtual ~IPrintSource() = default;

  // Before a preview starts: a source may ask the user something (which records to
  // print) and apply its paper to the application's printer. FALSE ends the preview
  // before it opened.
  virtual BOOL OnPreparePrinting(CPrintInfo* info) {
    (void)info;
    return TRUE;
  }
  // Lays the job out on `dc` (the printer, or a DC with the printer's metrics in a
  // preview) and sets the last page of `info`.
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) = 0;
  // Draws page info->m_nCurPage in device pixels of the printer.
  virtual void OnPrint(CDC* dc, CPrintInfo* info) = 0;
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) = 0;
  // The print command (57607) from the preview's print button.
  virtual void OnFilePrint() = 0;
  // The preview closed (58112); the source may be previewed again from now on.
  virtual void OnPreviewClosed() {}
  // A number that moves whenever what the source prints changed its shape (rows or
  // columns came or went): a preview laid out before then lays it out again before it
  // draws a page through it. 0 for a source that never changes under its preview.
  virtual std::uint64_t GetLayoutStamp() const { return 0; }
};
