/*
 * Turns a field type number into SQL column type text with a length, and turns such text back into
 * an ADO type code. The switch and kTypes hold the same nine names, so a name added to the switch
 * also needs a row in the table, or the lookup gives adEmpty.
 */
#include "platform/data/column_types.h"

#include "platform/data/ado_types.h"

void GetSqlServerColumnType(short fieldType, CString& columnType, int& length, int& scale) {
  if (length < 0) length = 0;
  if (scale < 0) scale = 0;
  switch (fieldType) {
    case 1: columnType = "Bit"; break;
    case 2: columnType = "decimal"; break;
    case 3:
    case 4: columnType = "int"; break;
    case 7:
    case 21: columnType = "float"; break;
    case 10:
    case 25:
    case 26:
      columnType = "char";
      if (fieldType == 25) {
        length = 100;
      } else if (length < 2) {
        length = 50;
      } else if (length >= 256) {
        length = 255;
      }
      // The char types leave here with their length kept; every other case goes on to the reset
      // below.
      return;
    case 23: columnType = "datetime"; break;
    case 24: columnType = "binary"; break;
    case 27:
    case 28: columnType = "image"; break;
    default: columnType = "text"; break;
  }
  length = 0;
}

int AdoTypeOfSqlServerColumnType(const CString& columnType) {
  struct Entry {
    const char* name;
    int type;
  };
  static const Entry kTypes[] = {
      {"bit", adBoolean},      {"decimal", adNumeric},     {"int", adInteger},
      {"float", adDouble},     {"char", adWChar},          {"datetime", adDate},
      {"binary", adVarBinary}, {"image", adLongVarBinary}, {"text", adLongVarWChar}};
  for (const Entry& e : kTypes) {
    if (columnType.CompareNoCase(e.name) == 0) return e.type;
  }
  return adEmpty;
}
