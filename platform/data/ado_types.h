#pragma once
// The data type codes, column attributes and connect modes the data-access classes speak,
// with the platform's values (they travel in documents and the callers map them).

#include "platform/base/types.h"

enum AdoDataType : int {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adBoolean = 11,
  adDecimal = 14,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adUnsignedSmallInt = 18,
  adUnsignedInt = 19,
  adBigInt = 20,
  adUnsignedBigInt = 21,
  adGUID = 72,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205,
};

// Column attributes (CADOXTable::SetFieldAttributes).
constexpr LONG adColFixed = 1;
constexpr LONG adColNullable = 2;

// Connect modes (CADODataBase::Open). Only adModeRead changes anything: the database
// opens read-only.
constexpr LONG adModeUnknown = 0;
constexpr LONG adModeRead = 1;
constexpr LONG adModeReadWrite = 3;

// Families of type codes, as the callers group them.
bool IsAdoNumberType(int type);    // 2-6, 14, 16-21, 131
bool IsAdoIntegerType(int type);   // 2, 3, 16-21
bool IsAdoDateType(int type);      // 7, 64, 133-135
bool IsAdoTextType(int type);      // 8, 72, 129, 130, 200-203
bool IsAdoLongTextType(int type);  // 201, 203
bool IsAdoBinaryType(int type);    // 128, 204, 205
