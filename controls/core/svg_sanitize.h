#pragma once
// The SVG a metafile converter writes, rewritten so that drawing it reads nothing but
// itself. The converter copies text from the metafile into its output without escaping
// it, so a metafile can write markup of its own into the SVG: an image naming a local
// file or a FIFO, a style sheet, a document type with entities. What comes out is a new
// document built from an allow-list: only the elements and attributes a converter writes
// for drawing, text escaped anew, and no reference to anything outside the document (an
// image keeps its picture only as a base64 `data:` URI whose bytes begin as a PNG, JPEG,
// GIF or bitmap; every other href goes, and so does a `url(...)` that does not name a
// fragment of the document itself). Comments, processing instructions, document types,
// entity definitions and unknown entities are dropped.

#include <string>
#include <string_view>

// The SVG in `svg` rewritten as above: well-formed XML whose root is the `svg` element;
// an empty string when `svg` has no `svg` element as its first element. Never reads
// anything but `svg`; its time and output are linear in the input's length.
std::string SanitizeSvg(std::string_view svg);
