/*
 * Prints a document, window file or report file as lines whose first word tells their kind.
 * DumpFile picks the reader by extension and passes the loaded object to the matching Dump
 * function, which writes to the stream it is given. DumpDocument walks the whole database in a
 * fixed order, tables first and folders last. Names and cell texts go through DumpText, so a tab
 * or line feed inside them cannot split a line.
 */
#include "tools/odb-dump/odb_dump.h"

#include <cctype>
#include <sstream>

#include "document/document_file.h"
#include "forms/model/inw_file.h"
#include "forms/model/wnd_design_data.h"
#include "model/table_def.h"
#include "reports/model/orp_file.h"
#include "reports/model/reporter_data.h"

namespace {

// The path's case is ignored but the extension's is not, so callers must pass it in lower case:
// ".inw" matches "A.INW".
bool HasExtension(const std::string& path, const char* extension) {
  const std::string ext(extension);
  // Without this test the index below would wrap around for a path shorter than the extension.
  if (path.size() < ext.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    const char c = path[path.size() - ext.size() + i];
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold in a UTF-8 path.
    if (std::tolower(static_cast<unsigned char>(c)) != ext[i]) return false;
  }
  return true;
}

void DumpTable(const COTableDef& table, std::ostream& out) {
  // The first field sets the number of rows for the whole table; a table without fields has none.
  const int rows = table.m_fields.empty() ? 0 : table.m_fields[0]->GetValueCount();
  out << "table\t" << DumpText(table.GetName()) << '\t' << table.GetFieldCount() << '\t' << rows << '\n';
  for (const auto& field : table.m_fields) {
    out << "field\t" << DumpText(field->GetName()) << '\t' << field->GetType() << '\n';
  }
  for (int row = 0; row < rows; ++row) {
    out << "row";
    for (const auto& field : table.m_fields) {
      out << '\t';
      // A shorter column leaves its cell empty, but the tab is already written, so later cells
      // keep their place.
      if (row < field->GetValueCount()) out << DumpText(field->m_cellTexts[static_cast<std::size_t>(row)]);
    }
    out << '\n';
  }
}

}  // namespace

// Escapes the tab, the line feed and the backslash; a carriage return passes through unchanged.
std::string DumpText(const CString& text) {
  std::string out;
  for (char c : text.ToUtf8()) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

void DumpWindow(const CString& table, const CWndDesignData& window, std::ostream& out) {
  out << "window\t" << DumpText(table) << '\t' << DumpText(window.GetName()) << '\t'
      << window.GetObjectCount() << '\n';
}

void DumpReport(const CString& table, const CReporterData& report, std::ostream& out) {
  out << "report\t" << DumpText(table) << '\t' << DumpText(report.GetName()) << '\t' << report.GetBandCount()
      << '\n';
}

void DumpDocument(const CDocumentData& doc, std::ostream& out) {
  const CODatabase* db = doc.m_database.get();
  // Without a database only the folder lines are printed.
  if (db) {
    for (const auto& table : db->m_tables) DumpTable(*table, out);
    for (const auto& user : db->m_users) {
      out << "user\t" << DumpText(user->m_name) << '\t' << DumpText(user->m_department) << '\n';
    }
    for (const auto& department : db->m_departments)
      out << "department\t" << DumpText(department->m_name) << '\n';
    for (std::size_t i = 0; i < db->m_relations.size(); ++i) {
      // The flags are a separate list matched by index, and a relation beyond its end counts as 0.
      const DWORD cascade = i < db->m_cascadeFlags.size() ? db->m_cascadeFlags[i] : 0;
      out << "relation\t" << DumpText(db->m_relations[i]) << '\t' << cascade << '\n';
    }
    // A second pass over the tables, so that window lines follow the tables, users, departments
    // and relations.
    for (const auto& table : db->m_tables) {
      for (const auto& window : table->m_inputWindows) {
        // Entries of another class give null here and are left out.
        if (const auto* design = DynamicDowncast<CWndDesignData>(window.get())) {
          DumpWindow(table->GetName(), *design, out);
        }
      }
    }
    for (const auto& window : db->m_navigationWindows) {
      if (const auto* design = DynamicDowncast<CWndDesignData>(window.get()))
        DumpWindow(CString(), *design, out);
    }
    for (const auto& table : db->m_tables) {
      for (const auto& report : table->m_reports) {
        if (const auto* data = DynamicDowncast<CReporterData>(report.get())) {
          DumpReport(table->GetName(), *data, out);
        }
      }
    }
  }
  for (const auto& folder : doc.m_folders) out << "folder\t" << DumpText(folder->GetName()) << '\n';
}

int DumpFile(const std::string& utf8Path, std::ostream& out, std::ostream& err) {
  const CString path = CString::FromUtf8(utf8Path);
  // Everything is dumped into a buffer first, so a failure prints nothing on `out`.
  std::ostringstream dump;
  try {
    if (HasExtension(utf8Path, ".inw")) {
      CWndDesignData window;
      ImportInwFile(path, window);
      DumpWindow(CString(), window, dump);
    } else if (HasExtension(utf8Path, ".orp")) {
      DumpReport(CString(), *ReadReportFile(path), dump);
    } else {
      // Any other extension, or none, is read as a document.
      CDocumentData doc;
      LoadDocumentFileForTools(path, doc);
      DumpDocument(doc, dump);
    }
  } catch (const CException& e) {
    err << "odb-dump: " << e.what() << '\n';
    return 1;
  }
  out << dump.str();
  return 0;
}
