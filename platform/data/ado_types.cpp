/*
 * Sorts data type codes into families by comparing them with ranges of the enum's values; families
 * may overlap, as adInteger (3) is both a number and an integer.
 */
#include "platform/data/ado_types.h"

bool IsAdoNumberType(int t) {
  return (t >= adSmallInt && t <= adCurrency) || t == adDecimal ||
         (t >= adTinyInt && t <= adUnsignedBigInt) || t == adNumeric;
}
bool IsAdoIntegerType(int t) {
  return t == adSmallInt || t == adInteger || (t >= adTinyInt && t <= adUnsignedBigInt);
}
bool IsAdoDateType(int t) {
  // 64 has no name in AdoDataType, hence the literal.
  return t == adDate || t == 64 || t == adDBDate || t == adDBTime || t == adDBTimeStamp;
}
bool IsAdoTextType(int t) {
  return t == adBSTR || t == adGUID || t == adChar || t == adWChar || (t >= adVarChar && t <= adLongVarWChar);
}
bool IsAdoLongTextType(int t) { return t == adLongVarChar || t == adLongVarWChar; }
bool IsAdoBinaryType(int t) { return t == adBinary || t == adVarBinary || t == adLongVarBinary; }
