#pragma once
// Conversions between the values engines store and the variants callers see, by the
// column's ADO type. Internal to platform/data.
//
// SQLite keeps dates as text "YYYY-MM-DD HH:MM:SS[.fff]" (readable by any tool) and
// booleans as 0 and 1; ODBC engines get typed parameters from the binder.

#include <optional>
#include <string>
#include <string_view>

#include "platform/data/backend.h"
#include "platform/data/variant.h"

namespace tvdb {

struct DateParts {
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, millisecond = 0;
};
// OLE serial number <-> calendar parts, to the millisecond. SerialToParts is false for a
// serial outside the calendar (100-01-01 to 9999-12-31).
bool SerialToParts(double serial, DateParts& parts);
double PartsToSerial(const DateParts& parts);
// "YYYY-MM-DD HH:MM:SS", with ".fff" when there are milliseconds.
std::string SerialToIsoText(double serial);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (also with "T" or "/"), "HH:MM[:SS]".
std::optional<double> IsoTextToSerial(std::string_view text);

// The variant a column of `adoType` gives for a stored value (adEmpty: by the value).
CVariant VariantFromValue(int adoType, Value::Kind kind, LONGLONG i, double r, std::string_view bytes);

// The value to store into a column of `adoType` (adEmpty: as the variant is); nothing
// when the variant cannot go there (a byte array into a number, a text that is no date
// into a date column of an engine that checks).
std::optional<Value> ValueFromVariant(const CVariant& v, int adoType, Dialect::Kind dialect);

// The ADO type a stored value reports when its column has none.
int AdoTypeOfValue(Value::Kind kind);

}  // namespace tvdb
