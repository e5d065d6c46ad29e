#pragma once
// Plain-text and CSV files read into a new table: one character field per column of the
// first line, one row per further line. Files come from anywhere, so the encoding is
// guessed (byte-order mark, else UTF-8 when every byte fits it, else GB18030) and the
// text is turned into code page 936 before it is split; the separator is one whole
// character, so a double-byte separator never splits inside another character.
//
// The file is streamed a block at a time: memory holds the table and one block.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"

class COTableDef;

enum class TextEncoding { kUtf8Bom, kUtf16LeBom, kUtf16BeBom, kUtf8, kGb18030 };

// The name shown for an encoding ("UTF-8 (BOM)", "UTF-8", "GB18030" ...).
const char* TextEncodingName(TextEncoding encoding);

// The encoding of `bytes` when they are the whole file: by its byte-order mark, else
// UTF-8 when the bytes are valid UTF-8, else GB18030.
TextEncoding DetectTextEncoding(std::string_view bytes);

// Streams the file to guess its encoding as DetectTextEncoding does. FALSE when the file
// cannot be read (nothing written to `encoding`).
BOOL DetectTextFileEncoding(const CString& path, TextEncoding* encoding);

// Calls visit(piece) for each piece of `line` (code page 936, without its line break),
// cut at every whole character equal to `separator` (one or two bytes). Consecutive
// separators give empty pieces; a separator at the end gives an empty last piece unless
// `dropEmptyLast`.
void SplitTextLine(std::string_view line, std::string_view separator, bool dropEmptyLast,
                   const std::function<void(std::string_view)>& visit);

// SplitTextLine for quoted cells (TextImportOptions::quotedCells): a piece that begins
// with a quotation mark ends at the closing one, its doubled quotation marks made single;
// text after the closing mark, up to the separator, joins the piece.
void SplitQuotedLine(std::string_view line, std::string_view separator, bool dropEmptyLast,
                     const std::function<void(std::string_view)>& visit);
// Whether a quoted cell is still open at the end of `text` (an odd number of quotation
// marks), so that the record goes on over the next line.
bool EndsInsideQuotes(std::string_view text);

// Field names for the pieces of a heading line: each trimmed, without the characters a
// field name refuses; "Col<n>" (n counted from 1) where nothing usable is left or the name
// would look like a hidden column; a name met before (ignoring case) gets the first free
// number appended ("a", "a2", "a3").
std::vector<CString> CleanHeadingNames(const std::vector<CString>& headings);

struct TextImportOptions {
  // One character of code page 936; an empty text stands for ",".
  CString separator = ",";
  // Guess the encoding as DetectTextEncoding does, or read the file in `encoding`.
  bool autoEncoding = true;
  TextEncoding encoding = TextEncoding::kUtf8;
  // Rows read at most (a preview); the rest of the file is not read.
  std::size_t maxRows = SIZE_MAX;
  // Cells in quotation marks, as comma-separated text writes them: a cell that begins
  // with a quotation mark runs to the closing one and may hold separators and line
  // breaks; "" inside it stands for one quotation mark. Off, quotation marks are text.
  bool quotedCells = false;
  // Called now and then with the bytes read so far and the file's size; answering false
  // stops the import (the result is then null).
  std::function<bool(std::uint64_t done, std::uint64_t total)> progress;
};

struct TextImportInfo {
  TextEncoding encoding = TextEncoding::kUtf8;  // the encoding the file was read in
  std::size_t rows = 0;                         // data rows stored
  bool truncated = false;                       // maxRows stopped the reading
  // Characters that code page 936 cannot hold (or bytes invalid in the encoding), each
  // stored as "?", and the line (from 1, the heading line included) of the first; the
  // count covers the lines read.
  std::size_t replaced = 0;
  std::size_t firstReplacedLine = 0;
  bool noLine = false;  // the file holds no line: no table, no error
  CString error;        // why the result is null
};

// The table named `tableName` (owned by the caller) with one character field per piece of
// the file's first line (CleanHeadingNames) and one row per further line, pieces beyond
// the last field dropped and missing ones left empty. Lines end at "\n" or "\r\n" and may
// be of any length. Null, with info->error set, when the file cannot be read, holds no
// line, or progress stopped the import.
std::unique_ptr<COTableDef> ImportTextTable(const CString& path, const CString& tableName,
                                            const TextImportOptions& options, TextImportInfo* info);
