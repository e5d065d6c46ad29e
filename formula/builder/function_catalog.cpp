/*
 * Finds or creates the catalogue file and splits its list values. Installation tries the program
 * folder first and the user's data folder second; in each, a file already there is kept and the
 * resource is written only when it is missing. An empty path reports that both places failed.
 */
#include "formula/builder/function_catalog.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "model/app_settings.h"
#include "model/text_utils.h"
#include "platform/base/file.h"
#include "platform/ui/qt_text.h"

// Resources of a static library are registered by hand, outside any namespace.
static void InitCatalogResource() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(formula_builder);
}

namespace {

constexpr char kFileName[] = "Function.ini";

bool WriteCatalog(const CString& path) {
  InitCatalogResource();
  QFile resource(":/formula_builder/function_catalog.ini");
  if (!resource.open(QIODevice::ReadOnly)) return false;
  // The resource is UTF-8; the file is read as code page 936, as the program keeps text.
  const CString text = CString::FromUtf8(resource.readAll().toStdString());
  try {
    WriteFileAtomically(path, std::vector<BYTE>(text.view().begin(), text.view().end()));
    return true;
  } catch (const CFileException&) {
    // A failed write becomes false, which lets the caller go on to the next folder.
    return false;
  }
}

}  // namespace

CString InstallFunctionCatalog() {
  const CString inProgram = GetAppFolder() + kFileName;
  if (FileExists(inProgram) || WriteCatalog(inProgram)) return inProgram;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // writableLocation only names the folder, so it has to be created before the first write.
  if (data.isEmpty() || !QDir().mkpath(data)) return CString();
  const CString inData = FromQString(data + "/") + kFileName;
  if (FileExists(inData) || WriteCatalog(inData)) return inData;
  return CString();
}

std::vector<CString> CatalogList(const CString& value) {
  std::vector<CString> items;
  // "|a|b|" has three bars, so count is 2 and the loop reads items 1 and 2.
  const int count = CountListSeparators(value) - 1;
  for (int i = 1; i <= count; ++i) {
    CString item = GetListItem(value, i);
    if (item.IsEmpty()) break;
    items.push_back(item);
  }
  return items;
}
