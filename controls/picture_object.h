#pragma once
// CPictureObject: a picture file shown in image objects of business windows and reports
// and in picture cells, drawn stretched, tiled, centred, scaled to cover or fitted. BMP
// and JPEG files are read by our own code (the bitmap reader and the JPEG decoder), GIF,
// PNG and ICO through Qt's image readers. Metafiles, Windows (placeable or plain) and
// enhanced, are kept as their bytes and drawn by the metafile helper program at the size
// they are shown (metafile_drawing.h), never stretched from another size; until the
// drawing arrives, and for one the helper cannot draw, the picture shows as an empty
// frame with the file name. Neither a window nor a printed page waits for a drawing: a
// print job asks for its pages' drawings first and waits once for them all.

#include <QImage>
#include <QString>
#include <cstddef>

#include "controls/metafile_drawing.h"
#include "platform/base/cstring.h"
#include "platform/ui/dc.h"

class CPictureObject {
 public:
  CPictureObject() = default;
  virtual ~CPictureObject() = default;
  CPictureObject(const CPictureObject&) = delete;
  CPictureObject& operator=(const CPictureObject&) = delete;

  // Forgets the picture: sizes and file size 0.
  void Free();
  // Reads the whole file and loads it; FALSE (sizes 0, no message) when the file cannot be
  // read or is no picture. The file size is that of the last file read.
  BOOL Load(const CString& path);
  // Loads a picture from bytes; FALSE, and no picture, when the bytes are none of the
  // formats above.
  BOOL LoadFromMemory(const BYTE* bytes, std::size_t length);
  bool HasPicture() const { return !m_image.isNull() || IsMetafile(); }
  bool IsMetafile() const { return static_cast<bool>(m_metafile.bytes); }

  int GetWidth() const { return m_width; }    // pixels, at 96 per inch
  int GetHeight() const { return m_height; }
  int GetHimetricWidth() const { return m_himetricWidth; }
  int GetHimetricHeight() const { return m_himetricHeight; }
  std::size_t GetFileSize() const { return m_fileSize; }
  // The memory the decoded picture takes (a metafile's bytes; its drawings are kept and
  // counted apart, metafile_drawing.h).
  std::size_t GetDecodedBytes() const {
    return static_cast<std::size_t>(m_image.sizeInBytes()) + (m_metafile.bytes ? m_metafile.bytes->size() : 0);
  }

  // The whole picture stretched into the rectangle. FALSE without a DC or picture.
  BOOL Render(CDC* dc, const CRect& rect);
  // Into `dest`, the largest part of the picture anchored at its top-left corner whose
  // proportions are those of `source`'s size (its position is not used).
  BOOL RenderPart(CDC* dc, const CRect& dest, const CRect& source);
  // Tiles at the picture's own size from the rectangle's top-left corner, cut at its right
  // and bottom edges.
  BOOL DrawTiled(CDC* dc, const CRect& rect);
  // Copies `tile` DC units large from the rectangle's top-left corner, cut at its edges;
  // only what the DC's clip box shows is drawn, in one tiled draw, so a tiny tile over a
  // huge rectangle costs no more than the visible part. FALSE without a picture or tile.
  BOOL DrawTiled(CDC* dc, const CRect& rect, const CSize& tile);
  // The part of the picture at (x, y), w x h in HIMETRIC units, stretched into `dest`.
  BOOL RenderHimetric(CDC* dc, const CRect& dest, double x, double y, double w, double h);
  // At its own size in the middle; a larger picture shows its middle part.
  BOOL DrawCentered(CDC* dc, const CRect& rect);
  // Covers the rectangle with its proportions kept, from the top-left corner (it may
  // reach beyond the right or bottom edge).
  BOOL DrawScaled(CDC* dc, const CRect& rect);
  // Whole, centred, proportions kept.
  BOOL DrawFit(CDC* dc, const CRect& rect);

 private:
  // Draws the part of the picture given in HIMETRIC units into `dest`.
  void DrawHimetric(CDC* dc, const CRect& dest, double x, double y, double w, double h);
  void SetSizes(int himetricWidth, int himetricHeight);
  // The empty frame with the file name.
  void DrawFrame(QPainter* painter, const QRectF& target) const;
  // The metafile drawn so that `deviceSize` (in the painter's device pixels) holds the
  // whole picture; null while the drawing is under way (a stand-in is noted for the
  // painter) or when it failed.
  QImage MetafileAt(QPainter* painter, QSizeF deviceSize) const;

  QImage m_image;
  MetafileBytes m_metafile;  // no bytes for other pictures
  QString m_name;
  int m_width = 0, m_height = 0;
  int m_himetricWidth = 0, m_himetricHeight = 0;
  std::size_t m_fileSize = 0;
};
