#pragma once
// Pictures decoded once and kept while their files stay as they are. A window that
// shows a picture file asks for it in every paint; decoding it each time (a large JPEG,
// a metafile drawn anew) made every paint as slow as opening the file.
//
// A picture is kept under its path and read again once the file changes: another size,
// time of change or file (a picture chosen again under the same name). The most recently
// asked pictures are kept, up to a bound of decoded bytes. For the window thread.

#include <cstdint>
#include <memory>

#include "controls/picture_object.h"
#include "platform/base/cstring.h"

// The picture in the file at `path`, decoded at most once while the file is unchanged;
// nullptr when the file cannot be read or holds no picture. The caller shares the
// picture with the cache and may draw it (drawing changes nothing of it).
std::shared_ptr<CPictureObject> LoadCachedPicture(const CString& path);

// How many files LoadCachedPicture has read: what the tests count to show that a paint
// decodes nothing it decoded before.
std::uint64_t CachedPictureReads();
