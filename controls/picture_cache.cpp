#include "controls/picture_cache.h"

#include <sys/stat.h>

#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Decoded pictures kept beyond the one asked last: a large metafile is drawn at up to
// 4096 x 4096 pixels, 64 MB.
constexpr std::size_t kMaxKeptBytes = std::size_t{256} << 20;
constexpr std::size_t kMaxKeptPictures = 64;

// What identifies a file's contents without reading them.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
  }
};

bool StampOf(const std::string& path, FileStamp* stamp) {
  struct stat info;
  // Only regular files: a FIFO or a device named as a picture must not hold up painting.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  *stamp = FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  return true;
}

std::size_t DecodedBytes(const std::shared_ptr<CPictureObject>& picture) {
  return picture ? picture->GetDecodedBytes() : 0;
}

class CPictureCache {
 public:
  std::shared_ptr<CPictureObject> Load(const CString& path) {
    const std::string key = path.ToUtf8();
    FileStamp stamp;
    const bool exists = StampOf(key, &stamp);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_entries.find(key);
    if (found != m_entries.end()) {
      if (exists && found->second.stamp == stamp) {
        m_order.splice(m_order.begin(), m_order, found->second.place);  // used last
        return found->second.picture;
      }
      Forget(found);
    }
    if (!exists) return nullptr;
    ++m_reads;
    auto picture = std::make_shared<CPictureObject>();
    if (!picture->Load(path)) picture.reset();
    m_order.push_front(key);
    m_entries.emplace(key, Entry{stamp, picture, m_order.begin()});
    m_bytes += DecodedBytes(picture);
    // The picture just read stays, however large.
    while (m_entries.size() > 1 && (m_bytes > kMaxKeptBytes || m_entries.size() > kMaxKeptPictures))
      Forget(m_entries.find(m_order.back()));
    return picture;
  }

  std::uint64_t Reads() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reads;
  }

 private:
  struct Entry {
    FileStamp stamp;
    std::shared_ptr<CPictureObject> picture;  // null for a file that is no picture
    std::list<std::string>::iterator place;   // in m_order
  };

  void Forget(std::unordered_map<std::string, Entry>::iterator entry) {
    m_bytes -= DecodedBytes(entry->second.picture);
    m_order.erase(entry->second.place);
    m_entries.erase(entry);
  }

  mutable std::mutex m_mutex;
  std::unordered_map<std::string, Entry> m_entries;
  std::list<std::string> m_order;  // paths, the one used last first
  std::size_t m_bytes = 0;
  std::uint64_t m_reads = 0;
};

CPictureCache& Cache() {
  static CPictureCache cache;
  return cache;
}

}  // namespace

std::shared_ptr<CPictureObject> LoadCachedPicture(const CString& path) {
  if (path.IsEmpty()) return nullptr;
  return Cache().Load(path);
}

std::uint64_t CachedPictureReads() { return Cache().Reads(); }
