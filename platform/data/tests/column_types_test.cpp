/*
 * Checks how numeric field types turn into SQL Server column names with a length and a scale, how
 * those names turn back into ADO types, and how error codes are worded. The first test sends each
 * row of its table through both conversions, so a name the forward one yields must be known to the
 * backward one. The second words single codes, then builds a report from a whole exception.
 */
#include "platform/data/column_types.h"

#include <gtest/gtest.h>

#include "platform/data/ado_types.h"
#include "platform/data/db_exception.h"
#include "platform/data/tests/test_support.h"

namespace {

TEST(ColumnTypes, SqlServerColumnTypeOfEveryFieldType) {
  struct Case {
    short type;
    int lengthIn, scaleIn;
    const char* column;
    int length, scale;
  } cases[] = {
      {1, 10, 2, "Bit", 0, 2},      {2, 5, 0, "decimal", 0, 0},  {3, 0, 0, "int", 0, 0},
      {4, 9, 0, "int", 0, 0},       {7, 8, 3, "float", 0, 3},    {21, 0, 0, "float", 0, 0},
      {10, 1, 0, "char", 50, 0},    {10, 2, 0, "char", 2, 0},    {10, 255, 0, "char", 255, 0},
      {10, 256, 0, "char", 255, 0}, {26, -5, -3, "char", 50, 0}, {25, 7, 0, "char", 100, 0},
      {23, 4, 0, "datetime", 0, 0}, {24, 0, 0, "binary", 0, 0},  {27, 3, 0, "image", 0, 0},
      {28, 0, 0, "image", 0, 0},    {12, 40, 0, "text", 0, 0},   {99, 0, 0, "text", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CString column;
    int length = c.lengthIn, scale = c.scaleIn;
    // Length and scale go in and come out through the same variables: for type 10 a length of 1
    // becomes 50, 2 stays 2 and 256 is cut to 255; for type 26 a scale of -3 becomes 0.
    GetSqlServerColumnType(c.type, column, length, scale);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(scale, c.scale);
    EXPECT_NE(AdoTypeOfSqlServerColumnType(column), adEmpty);
  }
  EXPECT_EQ(AdoTypeOfSqlServerColumnType("BIT"), adBoolean);
  EXPECT_EQ(AdoTypeOfSqlServerColumnType("varchar2"), adEmpty);
}

TEST(ErrorReport, CodesAndTheirMeanings) {
  // The system's messages are in the interface's language, as on the system it speaks.
  EXPECT_EQ(ErrorCodeMeaning(kResultFail), CString::FromUtf8("未指定的错误"));
  EXPECT_EQ(ErrorCodeMeaning(kResultTypeMismatch), CString::FromUtf8("类型不匹配。"));
  // The low word 0xE4D is 3661; less 0x200 (512) that gives 3149.
  EXPECT_EQ(ErrorCodeMeaning(kResultAuthFailed), "IDispatch error #3149");
  EXPECT_EQ(ErrorCodeMeaning(0x80040100), "Unknown error 0x80040100");  // low word not above 0x200
  EXPECT_EQ(ErrorCodeMeaning(kResultNoCurrentRecord), "Unknown error 0x800A0BCD");
  CDbException e(kResultAuthFailed, "SQLite", "wrong");
  EXPECT_EQ(BuildErrorReport("CADORecordset", e),
            "CADORecordset Error\n\tCode = 80040e4d\n\tCode meaning = IDispatch error #3149\n\tSource = "
            "SQLite\n\tDescription = wrong\n");
}

}  // namespace
