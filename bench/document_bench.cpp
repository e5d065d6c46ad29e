// Saving and opening a whole document whose table has 1,000,000 rows: the archive is
// built in memory and written through a temporary file renamed over the document, then
// read back from the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "document/document_file.h"
#include "model/table_def.h"
#include "platform/base/fs_path.h"

namespace {

constexpr int kRows = 1000000;

std::unique_ptr<CDocumentData> MakeDocument() {
  auto doc = std::make_unique<CDocumentData>();
  doc->InitNewDocument();
  auto table = std::make_unique<COTableDef>("Orders");
  table->AddField("Name", kFieldText, FALSE);
  table->AddField("Amount", kFieldDouble, FALSE);
  table->AddField("Date", kFieldDateTime, FALSE);
  table->AddField("Count", kFieldInteger, FALSE);
  for (auto& field : table->m_fields) field->m_cellTexts.reserve(kRows);
  table->m_rowInfos.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    table->m_fields[0]->AppendCell(FormatString("\xB2\xFA\xC6\xB7%d", i));  // 产品%d
    table->m_fields[1]->AppendCell(FormatString("%d.25", i % 100000));
    table->m_fields[2]->AppendCell(FormatString("%d", 38000 + i % 3000));
    table->m_fields[3]->AppendCell(FormatString("%d", i % 977));
    table->AddRowInfo(std::make_unique<CORowInfo>());
  }
  doc->m_database->m_tables.push_back(std::move(table));
  return doc;
}

CString ScratchPath() {
  return FromFsPath(std::filesystem::temp_directory_path() /
                    ("bench_document_" + std::to_string(::getpid()) + ".odb"));
}

void BM_SaveDocument(benchmark::State& state) {
  std::unique_ptr<CDocumentData> doc = MakeDocument();
  const CString path = ScratchPath();
  for (auto _ : state) SaveDocumentFile(path, *doc);
  state.counters["MiB"] = static_cast<double>(std::filesystem::file_size(ToFsPath(path))) / (1024.0 * 1024.0);
  std::filesystem::remove(ToFsPath(path));
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

// The copy of the table an export into another document takes (导出数据 > 青格舟文件),
// before it writes the copy as BM_SaveDocument writes a document.
void BM_CloneTable(benchmark::State& state) {
  std::unique_ptr<CDocumentData> doc = MakeDocument();
  for (auto _ : state) {
    std::unique_ptr<COTableDef> copy = doc->m_database->m_tables.front()->Clone();
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_CloneTable)->Unit(benchmark::kMillisecond);

void BM_OpenDocument(benchmark::State& state) {
  const CString path = ScratchPath();
  SaveDocumentFile(path, *MakeDocument());
  for (auto _ : state) {
    CDocumentData doc;
    LoadDocumentFile(path, doc);
    benchmark::DoNotOptimize(doc.m_database.get());
  }
  std::filesystem::remove(ToFsPath(path));
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

}  // namespace
