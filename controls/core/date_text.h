#pragma once
// The first reader of every typed date, in place of the platform's date-from-text call:
// what COleDateTime::ParseDateTime reads ("2004-12-25", "12/25/2004", "9:30 PM",
// "2004-12-25 9:30"), an hour with AM or PM ("9 AM"), and dates with English month
// names ("Dec 25, 2004", "25 December 2004"), each optionally followed by a time.

#include "platform/base/cstring.h"
#include "platform/base/date_time.h"
#include "platform/base/types.h"

// The date or time in `text`; status invalid when the text is none of the forms. With
// VAR_TIMEVALUEONLY (1) the date part is dropped (the result lies on 30 December 1899),
// with VAR_DATEVALUEONLY (2) the time part.
COleDateTime ReadDateText(const CString& text, DWORD flags);
