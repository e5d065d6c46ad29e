#pragma once
// The rules names of tables and fields follow. Names land in database columns (which
// compare ignoring case), in the keys of relations and rights ("table@field", lists
// joined with "|"), and must not look like the hidden columns ("osys...", ORowInfo).

#include "platform/base/cstring.h"

class CODatabase;
class COField;
class COTableDef;

// The characters a field name refuses: ` ! @ | \ [ ] ; " ' , . ? /
inline constexpr char kRefusedFieldChars[] = "`!@|\\[];\"',.?/";
// The characters a table name refuses: `~!@#$%^&*()-+=|\{[}]:;"'<,>.?/
inline constexpr char kRefusedTableChars[] = "`~!@#$%^&*()-+=|\\{[}]:;\"'<,>.?/";

// Whether the name holds one of `set` (double-byte characters are stepped over whole).
bool HasAnyOf(const CString& name, const char* set);
// The name without the refused field characters and without "^".
CString StripFieldNameChars(const CString& name);
// Whether the name begins with "osys", ignoring case: the prefix of hidden columns.
bool HasHiddenPrefix(const CString& name);

// The message (0 when the name may be used) a new or renamed table name meets: 34150 for
// a refused character, 40502 for the hidden prefix, 34260 when another table of the
// database than `self` has that name ignoring case. An empty name is the caller's test.
UINT CheckTableName(const CODatabase* database, const COTableDef* self, const CString& name);
// The same for a field of `table` other than its field `self`: 34153, 40502, 34158 for
// "ORowInfo" inside it, 34128 when another field has that name ignoring case.
UINT CheckFieldName(const COTableDef* table, const COField* self, const CString& name);
// Shows the message of such a check (formatted with the name where it takes one).
void ShowNameMessage(UINT id, const CString& name);
