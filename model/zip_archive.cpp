#include "model/zip_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "minizip/unzip.h"
#include "minizip/zip.h"
#include "platform/base/atomic_file.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The name part of a path, after the last "/" or "\" (CString's search steps over
// double-byte characters, whose second byte may be "\").
CString EntryName(const CString& path) {
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

// Closes an open zip file on every way out.
struct ZipCloser {
  zipFile zip;
  ~ZipCloser() {
    if (zip) zipClose(zip, nullptr);
  }
};

struct UnzipCloser {
  unzFile zip;
  ~UnzipCloser() {
    if (zip) unzClose(zip);
  }
};

// A file descriptor closed on every way out.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

int ZipFileToArchive(const CString& zipPath, const CString& sourcePath, AtomicFolder folder) {
  if (zipPath.IsEmpty() || sourcePath.IsEmpty()) return 0;
  Fd source;
  source.fd = ::open(ToFsName(sourcePath).c_str(), O_RDONLY | O_CLOEXEC);
  if (source.fd < 0) return 0;
  struct stat info {};
  if (::fstat(source.fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;

  // Made under a temporary name and put at `zipPath` whole, replacing what has the name
  // (a link itself), never written where a link points.
  bool ok = false;
  try {
    CAtomicFile archive(zipPath, AtomicPlacing::kReplaceName, folder);
    {
      ZipCloser zip{zipOpen64(archive.TemporaryPath().c_str(), APPEND_STATUS_CREATE)};
      if (!zip.zip) return 0;
      zip_fileinfo entryInfo{};
      const CString entry = EntryName(sourcePath);
      if (zipOpenNewFileInZip64(zip.zip, entry.GetString(), &entryInfo, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                                info.st_size >= 0xFFFFFFFFLL ? 1 : 0) == ZIP_OK) {
        ok = true;
        std::vector<char> buffer(kChunk);
        for (;;) {
          const ssize_t got = ::read(source.fd, buffer.data(), buffer.size());
          if (got < 0) ok = false;
          if (got <= 0) break;
          if (zipWriteInFileInZip(zip.zip, buffer.data(), static_cast<unsigned>(got)) != ZIP_OK) {
            ok = false;
            break;
          }
        }
        if (zipCloseFileInZip(zip.zip) != ZIP_OK) ok = false;
      }
      if (zipClose(zip.zip, nullptr) != ZIP_OK) ok = false;
      zip.zip = nullptr;
    }
    if (ok) archive.Commit();
  } catch (const CFileException&) {
    ok = false;
  }
  return ok ? 1 : 0;
}

int UnzipArchiveToFile(const CString& zipPath, const CString& destinationPath, AtomicFolder folder) {
  if (zipPath.IsEmpty() || destinationPath.IsEmpty()) return 0;
  UnzipCloser zip{unzOpen64(ToFsName(zipPath).c_str())};
  if (!zip.zip || unzGoToFirstFile(zip.zip) != UNZ_OK) return 0;
  if (unzOpenCurrentFile(zip.zip) != UNZ_OK) return 0;

  // Written beside the destination under a temporary name, then put in its place: a
  // damaged archive leaves the destination as it was, and a link standing at the
  // destination is replaced, never followed. A replaced file keeps its permissions; a new
  // one gets what the user's umask allows.
  bool ok = true;
  try {
    CAtomicFile out(destinationPath, AtomicPlacing::kReplaceName, folder);
    std::vector<char> buffer(kChunk);
    for (;;) {
      const int got = unzReadCurrentFile(zip.zip, buffer.data(), static_cast<unsigned>(buffer.size()));
      if (got < 0) ok = false;
      if (got <= 0) break;
      out.Write(buffer.data(), static_cast<std::size_t>(got));
    }
    // A check sum that does not match is reported when the entry is closed.
    if (unzCloseCurrentFile(zip.zip) != UNZ_OK) ok = false;
    if (ok) out.Commit();
  } catch (const CFileException&) {
    unzCloseCurrentFile(zip.zip);
    ok = false;
  }
  return ok ? 1 : 0;
}
