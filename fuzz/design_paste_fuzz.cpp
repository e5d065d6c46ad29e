// Feeds arbitrary bytes, as what another program put on the clipboard, to the designers'
// paste: window objects read as the window designer reads them, report objects as the
// report designer does (a count, then each object, none of them a band). The first byte
// picks the designer, the rest is the clipboard's bytes. What is read is pasted and
// every layout command runs over it: alignments, centring, equal sizes and gaps, moves,
// duplicates, undo and redo. An archive error is the only acceptable failure; a crash,
// an overflow or a hang is a bug.
//   design_paste_fuzz -max_len=4096 -dict=fuzz/archive_fuzz.dict fuzz/corpus/design_paste
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "forms/model/design_canvas.h"
#include "forms/model/wnd_clipboard.h"
#include "forms/model/wnd_design_data.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/ui_sink.h"
#include "reports/model/report_arrange.h"
#include "reports/model/report_obj.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"

namespace {

void PasteWindowObjects(const std::vector<BYTE>& bytes) {
  std::vector<std::unique_ptr<CWndObj>> objects = ReadDesignObjects(bytes);
  CWndDesignData design;
  CWndDesignCanvas canvas;
  canvas.SetDesign(&design);
  canvas.InsertObjects(std::move(objects));
  canvas.SelectAll();
  canvas.DuplicateSelection();
  canvas.SelectAll();
  canvas.AlignLeft();
  canvas.AlignRight();
  canvas.AlignTop();
  canvas.AlignBottom();
  canvas.CenterHorizontally();
  canvas.CenterVertically();
  canvas.MakeSameWidth();
  canvas.MakeSameHeight();
  canvas.MakeSameSize();
  canvas.SpaceEvenlyAcross();
  canvas.SpaceEvenlyDown();
  canvas.NudgeSelection(-3, 3);
  for (CWndObj* obj : canvas.GetSelection()) {
    for (int handle = 1; handle <= obj->GetHandleCount(); ++handle) obj->HitTest(obj->GetHandlePoint(handle));
  }
  canvas.SelectInRect(CRect(-10, -10, 400, 400), FALSE);
  canvas.ObjectAt(CPoint(5, 5));
  canvas.GetSelectionBounds();
  while (canvas.GetUndoStack().CanUndo()) canvas.GetUndoStack().Undo();
  while (canvas.GetUndoStack().CanRedo()) canvas.GetUndoStack().Redo();
  // The pasted design must write again.
  WriteDesignObjects(canvas.GetSelection());
}

void PasteReportObjects(const std::vector<BYTE>& bytes) {
  CMemFile memory(bytes);
  CArchive ar(&memory, CArchive::load);
  const DWORD count = ar.ReadCount();
  ar.CheckAvailable(count);
  CReporterData report;
  CReportRgn band(kBandDetail, CRect(0, 0, 2150, 500));
  std::vector<CReportObj*> pasted;
  for (DWORD i = 0; i < count; ++i) {
    std::unique_ptr<CObject> object = ar.ReadObject(CReportObj::GetThisClass());
    auto* read = dynamic_cast<CReportObj*>(object.get());
    if (!read || dynamic_cast<CReportRgn*>(read)) return;
    object.release();
    pasted.push_back(band.AddObject(std::unique_ptr<CReportObj>(read)));
  }
  CReportCanvas canvas;
  for (ReportEdge edge : {ReportEdge::left, ReportEdge::right, ReportEdge::top, ReportEdge::bottom})
    AlignEdges(canvas, pasted, edge);
  CenterOnPage(canvas, pasted, report);
  MakeSameSize(canvas, pasted, true, true);
  SpaceEvenly(canvas, pasted, true);
  SpaceEvenly(canvas, pasted, false);
  for (CReportObj* object : pasted) {
    object->MoveBy(canvas, -3, 3);
    object->Invalidate(canvas, true);
    object->GetDeviceRect(canvas);
    object->HitTest(canvas, CPoint(5, 5), true);
    object->Intersects(canvas, CRect(-10, -10, 400, 400));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<BYTE> bytes(data + 1, data + size);
  try {
    if (data[0] & 1) {
      PasteReportObjects(bytes);
    } else {
      PasteWindowObjects(bytes);
    }
  } catch (const CArchiveException&) {
  } catch (const CFileException&) {
  }
  DefaultUiSink().Clear();
  return 0;
}
