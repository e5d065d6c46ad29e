#pragma once
// Column types of field types, shared by the code that adds and changes database columns
// for fields.

#include "platform/base/cstring.h"

// The SQL column type of a field type. A negative length or scale first becomes 0. Type 1
// "Bit"; 2 "decimal"; 3 and 4 "int"; 7 and 21 "float"; 10, 25 and 26 "char" (25 sets the
// length to 100; 10 and 26 set a length below 2 to 50 and one of 256 or more to 255 and
// keep any other); 23 "datetime"; 24 "binary"; 27 and 28 "image"; any other "text".
// Every type but 10, 25 and 26 sets the length to 0; the scale is not changed otherwise.
void GetSqlServerColumnType(short fieldType, CString& columnType, int& length, int& scale);

// The ADO type code this layer's catalog makes for such a column type text (compared
// ignoring case): "Bit" 11, "decimal" 131, "int" 3, "float" 5, "char" 130, "datetime" 7,
// "binary" 204, "image" 205, "text" 203; adEmpty for any other text.
int AdoTypeOfSqlServerColumnType(const CString& columnType);
