// Writes the sample document, one of its windows as a .inw file, its report as a .orp
// file and a truncated copy of the document into a folder (made when missing), for the
// dump tool's checks.
#include <cstdio>
#include <filesystem>
#include <string>

#include "document/document_file.h"
#include "document/tests/sample_document.h"
#include "forms/model/inw_file.h"
#include "forms/model/wnd_design_data.h"
#include "model/table_def.h"
#include "platform/base/file.h"
#include "reports/model/orp_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_sample FOLDER\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  const CString folder = CString::FromUtf8(argv[1]) + "/";
  try {
    std::unique_ptr<CDocumentData> doc = MakeSampleDocument();
    SaveDocumentFile(folder + "sample.odb", *doc);
    const COTableDef& orders = *doc->m_database->FindTable("Orders");
    ExportInwFile(*DynamicDowncast<CWndDesignData>(orders.m_inputWindows[0].get()), folder + "sample.inw");
    WriteReportFile(folder + "sample.orp", *DynamicDowncast<CReporterData>(orders.m_reports[0].get()));
    std::vector<BYTE> bytes = StoreDocumentBytes(*doc);
    bytes.resize(bytes.size() / 2);
    WriteFileAtomically(folder + "truncated.odb", bytes);
  } catch (const CException& e) {
    std::fprintf(stderr, "write_sample: %s\n", e.what());
    return 1;
  }
  return 0;
}
