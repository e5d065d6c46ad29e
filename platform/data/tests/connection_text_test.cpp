/*
 * Checks the parser that turns a connection text into a target, and the helpers that write values
 * into such texts and hide the passwords in them. The provider, or a DSN or driver in its place,
 * decides between an SQLite file, an ODBC connection and a refusal. The quoting helper is tested
 * by sending its output back through the parser, so the two have to agree on where a value ends.
 */
#include "platform/data/connection_text.h"

#include <gtest/gtest.h>

#include "platform/data/tests/test_support.h"

namespace {

using Kind = ConnectionTarget::Kind;

TEST(ConnectionText, SelectsTheBackendByProvider) {
  struct Case {
    const char* text;
    Kind kind;
    const char* path;
    const char* password;
  } cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb;Jet OLEDB:Database Password=pw;", Kind::sqlite,
       "/d/a.mdb", "pw"},
      // The export's text: "Data source =" with a blank before "=", an engine type.
      {"Provider=Microsoft.JET.OLEDB.4.0;Data source =/d/b c.mdb;Jet OLEDB:Engine Type=5;Jet OLEDB:Database "
       "Password=x;y",
       Kind::sqlite, "/d/b c.mdb", "x"},
      {"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=/d/c.mdb; Jet OLEDB:Database Password=", Kind::sqlite,
       "/d/c.mdb", ""},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/d/semi;colon.mdb\"", Kind::sqlite,
       "/d/semi;colon.mdb", ""},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw", Kind::invalid, "", ""},
      {"DSN=sales;UID=u;PWD=p", Kind::odbc, "", ""},
      {"Driver={PostgreSQL ANSI};Server=h", Kind::odbc, "", ""},
      {"Provider=MSDASQL;DSN=sales", Kind::odbc, "", ""},
      {"Provider=SQLOLEDB.1;Data Source=db1;Initial Catalog=sales;User ID=sa; PWD=secret", Kind::odbc, "",
       ""},
      {"Provider=Oracle;Data Source=x", Kind::invalid, "", ""},
      {"Data Source=/d/a.mdb", Kind::invalid, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ConnectionTarget t = ParseConnectionText(c.text);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.path, c.path);
    // An unquoted value ends at the first semicolon, so the password written as x;y comes out as
    // x, while the path in double quotes keeps its semicolon.
    EXPECT_EQ(t.password, c.password);
    // An error text is there exactly when the kind is invalid.
    EXPECT_EQ(t.error.IsEmpty(), c.kind != Kind::invalid);
  }
}

TEST(ConnectionText, TheSqlServerProviderGoesToTheDriverOfTheSetting) {
  CString saved = GetSqlServerOdbcDriver();
  SetSqlServerOdbcDriver("My Driver");
  ConnectionTarget t = ParseConnectionText(
      "Provider=SQLOLEDB.1;Data Source=db1,1444;Initial Catalog=sales;User ID=sa; PWD=se;c}ret");
  // The driver setting outlives this test, so it is put back before the first check. The second
  // parse runs with the saved driver, which is why its result is searched for single pairs and not
  // compared whole.
  SetSqlServerOdbcDriver(saved);
  EXPECT_EQ(t.odbc, "Driver=My Driver;Server=db1;Port=1444;Database=sales;UID=sa;PWD=se;ClientCharset=UTF-8");
  // A value that would end or change its pair is braced.
  t = ParseConnectionText("Provider=SQLOLEDB.1;Data Source=(local);User ID=sa;PWD={a;b}}c}");
  EXPECT_NE(t.odbc.find("Server=localhost;"), std::string::npos);
  // Inside braces a doubled } stands for one, so the password read is a;b}c, and it is braced
  // again for the driver.
  EXPECT_NE(t.odbc.find("PWD={a;b}}c}"), std::string::npos);
  EXPECT_EQ(OdbcConnectionValue("plain"), "plain");
  EXPECT_EQ(OdbcConnectionValue(" lead"), "{ lead}");
}

TEST(ConnectionText, ValuesWrittenIntoATextComeBackAsTheyWere) {
  const CString values[] = {"/d/a.mdb",
                            "/d/semi;colon=x.mdb",
                            "pw;Provider=MSDASQL",
                            "{a}}b",
                            " blank ",
                            "\xB4\xFB\x7D.mdb" /* second byte is "}" */,
                            ""};
  for (const CString& value : values) {
    SCOPED_TRACE(value.GetString());
    // The value stands in two places, with a key after the first: left unquoted,
    // "pw;Provider=MSDASQL" would cut the path short and bring in a second provider.
    const CString text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ConnectionTextValue(value) +
                         ";Jet OLEDB:Database Password=" + ConnectionTextValue(value) + ";";
    ConnectionTarget t = ParseConnectionText(text);
    // An empty value leaves the text without a path, which is refused, so there is nothing to
    // compare for it.
    EXPECT_EQ(t.kind, value.IsEmpty() ? Kind::invalid : Kind::sqlite);
    if (value.IsEmpty()) continue;
    EXPECT_EQ(t.path, value);
    EXPECT_EQ(t.password, value);
  }
  EXPECT_EQ(ConnectionTextValue("plain"), "plain");
}

TEST(ConnectionText, PasswordsAreRedactedWhereverTheyStand) {
  EXPECT_EQ(RedactConnectionText(
                "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=s3;"),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Jet OLEDB:Database Password=***;");
  // The semicolon inside the braces does not end the password: all of {a;b} gives way to the
  // stars, and each key keeps its spelling.
  EXPECT_EQ(RedactConnectionText("DSN=x;pwd={a;b};uid=u;Password=\"q\""), "DSN=x;pwd=***;uid=u;Password=***");
  EXPECT_EQ(RedactConnectionText("User ID=sa; PWD=secret"), "User ID=sa; PWD=***");
  EXPECT_EQ(RedactConnectionText("DSN=x;PWD="), "DSN=x;PWD=");
}

}  // namespace
