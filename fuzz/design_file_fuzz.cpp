// Feeds arbitrary bytes, as a file, to the readers of the two design files a user
// passes around: a business-window design (.inw) and a report (.orp). The first byte
// picks the reader, the rest is the file. An archive or file error is the only
// acceptable failure; a crash, an overrun or a hang is a bug. What was read must write
// again.
//   design_file_fuzz -max_len=8192 -dict=fuzz/archive_fuzz.dict fuzz/corpus/design_file
#include <cstddef>
#include <cstdint>

#include "forms/model/inw_file.h"
#include "forms/model/wnd_design_data.h"
#include "fuzz/scratch_file.h"
#include "platform/base/ui_sink.h"
#include "reports/model/orp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const CString path = fuzz::WriteScratch(data + 1, size - 1).c_str();
  const CString copy = fuzz::WriteScratch(nullptr, 0, 1).c_str();
  try {
    if (data[0] & 1) {
      std::unique_ptr<CReporterData> report = ReadReportFile(path);
      WriteReportFile(copy, *report);
    } else {
      CWndDesignData design;
      ImportInwFile(path, design);
      ExportInwFile(design, copy);
    }
  } catch (const CArchiveException&) {
  } catch (const CFileException&) {
  }
  DefaultUiSink().Clear();
  return 0;
}
