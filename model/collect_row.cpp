#include "model/collect_row.h"

#include "platform/base/string_table.h"

IMPLEMENT_SERIAL(CCollectStatement, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CCollectRow, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

struct KeyKind {
  int key;
  const char* keyword;
  UINT label;  // string-table id
};

constexpr KeyKind kKinds[] = {
    {-2, "SUM", 33858},   {-3, "AVERAGE", 33859},    {-4, "MIN", 33861},       {-5, "MAX", 33860},
    {-6, "COUNT", 33862}, {-7, "FIRSTVALUE", 33863}, {-8, "LASTVALUE", 33864},
};

const KeyKind* FindKind(int key) {
  for (const KeyKind& kind : kKinds) {
    if (kind.key == key) return &kind;
  }
  return nullptr;
}

}  // namespace

void CCollectStatement::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_fieldName << m_keyword;
  } else {
    ar >> m_fieldName >> m_keyword;
  }
}

CCollectRow::CCollectRow(const CCollectRow* source) : m_rowKey(kFirstKey) {
  if (!source) return;
  m_rowKey = source->m_rowKey;
  m_caption = source->m_caption;
  for (const auto& item : source->m_statements) {
    if (item) m_statements.push_back(std::make_unique<CCollectStatement>(item->m_fieldName, item->m_keyword));
  }
}

void CCollectRow::Serialize(CArchive& ar) {
  SerializeObArray(ar, m_statements);
  if (ar.IsStoring()) {
    ar << m_rowKey << m_caption;
  } else {
    ar >> m_rowKey >> m_caption;
  }
}

CCollectStatement* CCollectRow::GetStatement(int index) const {
  if (index < 0 || index >= static_cast<int>(m_statements.size())) return nullptr;
  return m_statements[index].get();
}

void CCollectRow::AddStatement(std::unique_ptr<CCollectStatement> statement) {
  if (!statement) return;
  for (const auto& item : m_statements) {
    if (item->m_fieldName.CompareNoCase(statement->m_fieldName) == 0) return;
  }
  m_statements.push_back(std::move(statement));
}

void CCollectRow::SetStatistic(const CString& fieldName) {
  AddStatement(std::make_unique<CCollectStatement>(fieldName, KeywordOfKey(m_rowKey)));
}

void CCollectRow::RemoveStatement(const CString& fieldName) {
  for (auto it = m_statements.rbegin(); it != m_statements.rend(); ++it) {
    if ((*it)->m_fieldName.CompareNoCase(fieldName) == 0) {
      m_statements.erase(std::next(it).base());
      return;
    }
  }
}

void CCollectRow::GetKindLabel(CString& out) const {
  const KeyKind* kind = FindKind(m_rowKey);
  out = kind ? LoadResString(kind->label) : CString();
}

CString CCollectRow::KeywordOfKey(int rowKey) {
  const KeyKind* kind = FindKind(rowKey);
  return kind ? CString(kind->keyword) : CString("SUM");
}
