/*
 * Splits a connection text into key and value pairs, then uses them either to choose a backend and
 * build what it opens with, or to mask passwords. Parse records where each value stood, so masking
 * can edit the original text instead of rebuilding it. Key lookups go through NormalKey on the
 * text's side and expect lower-case literals on the code's side. The SQL Server driver name is
 * shared state, read whenever such a text is parsed.
 */
#include "platform/data/connection_text.h"

#include <vector>

#include "platform/base/string_table.h"
#include "platform/data/data_strings.h"

namespace {

CString g_sqlServerDriver = "FreeTDS";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct Pair {
  CString key;  // trimmed, as written
  CString value;
  // Offsets into the text given to Parse; counting the quotes lets RedactConnectionText replace
  // them along with the value.
  int valueBegin = 0;  // byte span of the value as written (quotes included)
  int valueEnd = 0;
};

// Pairs come back in text order with repeated keys kept; a pair whose key is blank is dropped.
std::vector<Pair> Parse(const CString& text) {
  std::vector<Pair> pairs;
  const std::string& s = text.str();
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t eq = s.find_first_of("=;", i);
    if (eq == std::string::npos || s[eq] == ';') {  // a part without "=" is skipped
      i = eq == std::string::npos ? s.size() : eq + 1;
      continue;
    }
    Pair p;
    p.key = CString(s.substr(i, eq - i));
    p.key.Trim();
    std::size_t v = eq + 1;
    while (v < s.size() && IsBlank(s[v])) ++v;
    p.valueBegin = static_cast<int>(v);
    std::string value;
    if (v < s.size() && (s[v] == '"' || s[v] == '\'' || s[v] == '{')) {
      char close = s[v] == '{' ? '}' : s[v];
      std::size_t k = v + 1;
      for (; k < s.size(); ++k) {
        if (s[k] == close) {
          // A doubled closing character stands for one, so {a}}b} gives a}b; a single one ends the
          // value.
          if (k + 1 < s.size() && s[k + 1] == close) {
            value += close;
            ++k;
            continue;
          }
          break;
        }
        value += s[k];
      }
      // Without a closing character the value runs to the end of the text.
      std::size_t end = k < s.size() ? k + 1 : s.size();
      p.valueEnd = static_cast<int>(end);
      std::size_t semi = s.find(';', end);
      i = semi == std::string::npos ? s.size() : semi + 1;
    } else {
      // Trailing blanks belong to neither the value nor its span: in "a=  b ;" the value is "b",
      // from 4 to 5.
      std::size_t semi = s.find(';', v);
      std::size_t end = semi == std::string::npos ? s.size() : semi;
      value = s.substr(v, end - v);
      while (!value.empty() && IsBlank(value.back())) value.pop_back();
      p.valueEnd = static_cast<int>(v + value.size());
      i = semi == std::string::npos ? s.size() : semi + 1;
    }
    p.value = CString(value);
    if (!p.key.IsEmpty()) pairs.push_back(std::move(p));
  }
  return pairs;
}

// Keys compare ignoring ASCII case and runs of blanks ("Data source " = "Data Source").
CString NormalKey(const CString& key) {
  std::string out;
  for (char c : key.str()) {
    if (IsBlank(c)) {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return CString(out);
}

// Expects a key already passed through NormalKey; "PWD" as written would not match.
bool IsPasswordKey(const CString& normal) {
  return normal == "pwd" || normal == "password" || normal == "jet oledb:database password" ||
         normal == "jet oledb:new database password";
}

// The first of repeated keys wins. The result points into `pairs`, which must outlive it.
const Pair* Find(const std::vector<Pair>& pairs, const char* normalKey) {
  for (const Pair& p : pairs) {
    if (NormalKey(p.key) == normalKey) return &p;
  }
  return nullptr;
}

// The order of `keys` decides, not the order in the text. A key present with an empty value ends
// the search, so an empty result can mean either no key or no value.
CString ValueOf(const std::vector<Pair>& pairs, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    if (const Pair* p = Find(pairs, k)) return p->value;
  }
  return CString();
}

// Matching a prefix accepts a provider with a version behind it, such as "SQLOLEDB.1".
bool StartsWithNoCase(const CString& text, const char* prefix) {
  return text.Left(static_cast<int>(std::char_traits<char>::length(prefix))).CompareNoCase(prefix) == 0;
}

void AppendOdbc(std::string& out, const char* key, const CString& value) {
  if (!out.empty()) out += ';';
  out += key;
  out += '=';
  out += OdbcConnectionValue(value.ToUtf8());
}

}  // namespace

// The closing brace is doubled as Parse expects it: "a;b}" becomes "{a;b}}}".
std::string OdbcConnectionValue(const std::string& value) {
  // An empty value is not plain and comes out as "{}", which is why ConnectionTextValue tests for
  // empty first.
  bool plain = !value.empty() && !IsBlank(value.front()) && !IsBlank(value.back());
  for (char c : value) {
    if (c == ';' || c == '{' || c == '}' || c == '=') plain = false;
  }
  if (plain) return value;
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  out += '}';
  return out;
}

CString ConnectionTextValue(const CString& value) {
  // Byte for byte: the parser reads braces the same way, so double-byte characters whose
  // second byte is "}" come back unchanged.
  return value.IsEmpty() ? CString() : CString(OdbcConnectionValue(value.str()));
}

CString JetConnectionText(const CString& path, const CString& password) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ConnectionTextValue(path) +
         ";Jet OLEDB:Database Password=" + ConnectionTextValue(password) + ";";
}

ConnectionTarget ParseConnectionText(const CString& text) {
  ConnectionTarget t;
  std::vector<Pair> pairs = Parse(text);
  CString provider = ValueOf(pairs, {"provider"});
  if (StartsWithNoCase(provider, "Microsoft.Jet.OLEDB") ||
      StartsWithNoCase(provider, "Microsoft.ACE.OLEDB")) {
    t.path = ValueOf(pairs, {"data source"});
    // The kind is still invalid at this point, so returning with only the error set reports the
    // failure.
    if (t.path.IsEmpty()) {
      t.error = LoadResString(IDS_DATA_NO_DATA_SOURCE);
      return t;
    }
    t.kind = ConnectionTarget::Kind::sqlite;
    t.password = ValueOf(pairs, {"jet oledb:database password"});
    return t;
  }
  if (StartsWithNoCase(provider, "SQLOLEDB") || StartsWithNoCase(provider, "SQLNCLI") ||
      StartsWithNoCase(provider, "MSOLEDBSQL")) {
    std::string odbc;
    AppendOdbc(odbc, "Driver", GetSqlServerOdbcDriver());
    CString server = ValueOf(pairs, {"data source", "server", "address", "addr"});
    if (server.CompareNoCase("(local)") == 0 || server == ".") server = "localhost";
    // SQL Server texts put the port behind a comma, while the ODBC text gets it as its own key:
    // "db1,1500" becomes Server=db1;Port=1500.
    int comma = server.Find(',');
    if (comma >= 0) {
      AppendOdbc(odbc, "Server", server.Left(comma).Trim());
      AppendOdbc(odbc, "Port", server.Mid(comma + 1).Trim());
    } else if (!server.IsEmpty()) {
      AppendOdbc(odbc, "Server", server);
    }
    CString catalog = ValueOf(pairs, {"initial catalog", "database"});
    if (!catalog.IsEmpty()) AppendOdbc(odbc, "Database", catalog);
    // NormalKey serves here to lower-case a value, so "SSPI" and "True" match the literals.
    CString security = NormalKey(ValueOf(pairs, {"integrated security", "trusted_connection"}));
    if (security == "sspi" || security == "true" || security == "yes") {
      AppendOdbc(odbc, "Trusted_Connection", "yes");
    } else {
      AppendOdbc(odbc, "UID", ValueOf(pairs, {"user id", "uid", "user"}));
      AppendOdbc(odbc, "PWD", ValueOf(pairs, {"pwd", "password"}));
    }
    AppendOdbc(odbc, "ClientCharset", "UTF-8");
    t.kind = ConnectionTarget::Kind::odbc;
    t.odbc = odbc;
    return t;
  }
  bool odbcProvider = provider.IsEmpty() || StartsWithNoCase(provider, "MSDASQL");
  if (odbcProvider && (Find(pairs, "dsn") || Find(pairs, "driver") || Find(pairs, "filedsn"))) {
    std::string odbc;
    // The pairs are written again in their order, without the provider, which is an OLE DB key.
    // Quotes are gone after Parse, so each value gets braces only where it needs them.
    for (const Pair& p : pairs) {
      if (NormalKey(p.key) == "provider") continue;
      if (!odbc.empty()) odbc += ';';
      odbc += p.key.ToUtf8();
      odbc += '=';
      odbc += OdbcConnectionValue(p.value.ToUtf8());
    }
    t.kind = ConnectionTarget::Kind::odbc;
    t.odbc = odbc;
    return t;
  }
  // No backend matched and the kind stays invalid. MSDASQL without a dsn, driver or filedsn key
  // also ends here, reported as a bad provider.
  if (provider.IsEmpty()) {
    t.error = LoadResString(IDS_DATA_NO_PROVIDER);
  } else {
    t.error.Format(LoadResString(IDS_DATA_BAD_PROVIDER).GetString(), provider.GetString());
  }
  return t;
}

CString RedactConnectionText(const CString& text) {
  std::vector<Pair> pairs = Parse(text);
  std::string s = text.str();
  // Goes from the last pair to the first, because "***" may differ in length from the value and
  // would shift the offsets of the pairs behind it.
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
    if (IsPasswordKey(NormalKey(it->key)) && it->valueEnd > it->valueBegin) {
      s.replace(it->valueBegin, it->valueEnd - it->valueBegin, "***");
    }
  }
  return CString(s);
}

void SetSqlServerOdbcDriver(const CString& driver) { g_sqlServerDriver = driver; }
CString GetSqlServerOdbcDriver() { return g_sqlServerDriver; }
