#pragma once
// What the data model knows of the designs it owns: business windows (forms/model) and
// reports (reports/model) live in higher libraries, so a table and the database hold
// them through these bases. The archive creates the real classes by their stored names
// ("CWndDesignData", "CReporterData"); a program that links the higher libraries reads
// and writes them, and the model alone refuses them as unknown classes.

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/object.h"

class COTableDef;
struct FieldRenames;

// Base of CWndDesignData, the design of one business window.
class CWndDesignDataBase : public CObject {
  DECLARE_DYNAMIC(CWndDesignDataBase)
 public:
  // A deep copy owned by the caller (the design's own Clone).
  virtual std::unique_ptr<CWndDesignDataBase> CloneDesign() const = 0;
  // Rewrites what the design names of the renamed fields (the fields its objects show,
  // the formulas they compute), `table` being the table it shows (null for none). TRUE
  // when it changed anything. A design of this base alone names nothing.
  virtual BOOL RenameFields(const FieldRenames& /*renames*/, const COTableDef* /*table*/) { return FALSE; }
  // Appends to `names` the file names the design shows from the document's files folder
  // (its pictures), as they are stored. A design of this base alone names none.
  virtual void AddNamedFiles(std::vector<CString>& /*names*/) const {}

  const CString& GetName() const { return m_name; }
  void SetName(const CString& name) { m_name = name; }
  COTableDef* GetTable() const { return m_table; }
  void SetTable(COTableDef* table) { m_table = table; }
  // Who stored the design's formulas (labels, statistics; model/definitions.h): empty for
  // the administrator, and for every design an older file held.
  const CString& GetAuthor() const { return m_author; }
  void SetAuthor(const CString& author) { m_author = author; }

 protected:
  CString m_name;                 // stored by the derived class's archive form
  CString m_author;               // stored by the derived class's archive form
  COTableDef* m_table = nullptr;  // the table the window is bound to; not owned, not stored
};

// Base of CReporterData, the design of one report.
class CReporterDataBase : public CObject {
  DECLARE_DYNAMIC(CReporterDataBase)
 public:
  virtual std::unique_ptr<CReporterDataBase> CloneReport() const = 0;
  // As CWndDesignDataBase::RenameFields, for the fields the report prints of `table`.
  virtual BOOL RenameFields(const FieldRenames& /*renames*/, const COTableDef* /*table*/) { return FALSE; }
  // As CWndDesignDataBase::AddNamedFiles, for the pictures the report prints.
  virtual void AddNamedFiles(std::vector<CString>& /*names*/) const {}

  const CString& GetName() const { return m_name; }
  void SetName(const CString& name) { m_name = name; }
  // Who stored the report's expressions (model/definitions.h): empty for the
  // administrator, and for every report an older file held.
  const CString& GetAuthor() const { return m_author; }
  void SetAuthor(const CString& author) { m_author = author; }

 protected:
  CString m_name;    // stored by the derived class's archive form
  CString m_author;  // stored by the derived class's archive form
};
