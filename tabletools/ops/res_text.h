#pragma once
// String-table texts formatted with one argument, as the messages of the table tools
// take them (FormatResString, kept with the string table).

#include "platform/base/string_table.h"
