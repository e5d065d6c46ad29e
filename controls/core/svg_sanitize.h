#pragma once
// The SVG a metafile converter writes, rewritten so that drawing it reads nothing but
// itself. The converter copies text from the metafile into its output without escaping
// it, so a metafile can write markup of its own into the SVG: an image naming a local
// file or a FIFO, a style sheet, a document type with entities. What comes out is a new
// document built from an allow-list: only the elements and attributes a converter writes
// for drawing, text escaped anew, and no reference to anything outside the document.
// An image keeps its href by the renderer's own rule (Qt SVG's, case included): only when
// it begins with exactly "data:image/" followed by "png", "jpeg", "gif" or "bmp" and
// ";base64,", its payload is base64 and nothing else, and its bytes are that picture;
// every other href goes, for the renderer would read it as a file name. So does a
// `url(...)` that does not name a fragment of the document itself. Comments, processing
// instructions, document types, entity definitions and unknown entities are dropped.

#include <functional>
#include <string>
#include <string_view>

// Judges the decoded bytes of an embedded picture of media type image/`format` ("png",
// "jpeg", "gif" or "bmp", its first bytes already checked): TRUE when the renderer
// decodes them as that picture. The caller that draws supplies its renderer's decoder.
using EmbeddedPictureCheck = std::function<bool(std::string_view bytes, std::string_view format)>;

// The SVG in `svg` rewritten as above: well-formed XML whose root is the `svg` element;
// an empty string when `svg` has no `svg` element as its first element. Embedded pictures
// are kept only when `isPicture` (when given) accepts their bytes. Never reads anything
// but `svg`; its time and output are linear in the input's length (and `isPicture`'s).
std::string SanitizeSvg(std::string_view svg, const EmbeddedPictureCheck& isPicture = {});
