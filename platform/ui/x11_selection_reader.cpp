#include "platform/ui/x11_selection_reader.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// An answer larger than this is another program's attempt at the memory, not a paste.
constexpr std::size_t kMaxBytes = std::size_t{256} << 20;
// A property is read in pieces of this many 32-bit units (4 MiB).
constexpr std::uint32_t kPieceUnits = 1u << 20;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;

enum class Outcome { done, refused, timedOut, cancelled, broken };

class CSelectionConnection {
 public:
  CSelectionConnection(const std::string& display, std::chrono::milliseconds limit, int cancel)
      : m_limit(limit), m_cancel(cancel) {
    int screenNumber = 0;
    m_c = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    if (xcb_connection_has_error(m_c)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return;
    m_window = xcb_generate_id(m_c);
    // The answers arrive as properties of this window; their changes tell the pieces of
    // a long answer.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    m_ready = true;
  }
  ~CSelectionConnection() { xcb_disconnect(m_c); }
  CSelectionConnection(const CSelectionConnection&) = delete;
  CSelectionConnection& operator=(const CSelectionConnection&) = delete;

  bool Ready() const { return m_ready && !xcb_connection_has_error(m_c); }

  // The atoms of `names`, asked together (the X server answers at once).
  std::vector<xcb_atom_t> Atoms(const std::vector<std::string>& names) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const std::string& name : names)
      cookies.push_back(xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(names.size());
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
      XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_c, cookie, nullptr));
      atoms.push_back(reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE));
    }
    return atoms;
  }

  void Setup(xcb_atom_t selection, xcb_atom_t property, xcb_atom_t incr) {
    m_selection = selection;
    m_property = property;
    m_incr = incr;
  }

  // Asks the owner for `target` and reads its answer into `bytes`.
  Outcome Convert(xcb_atom_t target, std::string* bytes, xcb_atom_t* type) {
    bytes->clear();
    xcb_delete_property(m_c, m_window, m_property);
    xcb_convert_selection(m_c, m_window, m_selection, target, m_property, XCB_CURRENT_TIME);
    xcb_flush(m_c);
    Outcome why = Outcome::done;
    // The answer to this request: an owner's late answer to an earlier one (another target)
    // is passed over.
    const XcbPtr<xcb_generic_event_t> notify = Await<xcb_selection_notify_event_t>(
        XCB_SELECTION_NOTIFY,
        [this, target](const auto& n) {
          return n.requestor == m_window && n.selection == m_selection && n.target == target;
        },
        &why);
    if (notify == nullptr) return why;
    // An owner refuses a conversion by naming no property, or by naming one it never
    // wrote: either way another target may still be had.
    if (reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get())->property == XCB_ATOM_NONE)
      return Outcome::refused;
    if (!ReadProperty(bytes, type)) return Outcome::broken;
    if (*type == XCB_ATOM_NONE) return Outcome::refused;
    if (*type != m_incr) return Outcome::done;
    // A long answer comes in pieces, each written once the last was taken (its property
    // deleted, as ReadProperty does); an empty piece ends it.
    bytes->clear();
    for (;;) {
      const auto isPiece = [this](const auto& c) {
        return c.window == m_window && c.atom == m_property && c.state == XCB_PROPERTY_NEW_VALUE;
      };
      if (Await<xcb_property_notify_event_t>(XCB_PROPERTY_NOTIFY, isPiece, &why) == nullptr) return why;
      std::string piece;
      if (!ReadProperty(&piece, type)) return Outcome::broken;
      if (piece.empty()) return Outcome::done;
      if (bytes->size() + piece.size() > kMaxBytes) return Outcome::broken;
      bytes->append(piece);
    }
  }

 private:
  // The next event of `type` (an xcb event code) that `wanted` takes, within the limit;
  // null with the reason when none comes.
  template <typename Event, typename Wanted>
  XcbPtr<xcb_generic_event_t> Await(std::uint8_t type, const Wanted& wanted, Outcome* why) {
    const Clock::time_point deadline = Clock::now() + m_limit;
    for (;;) {
      XcbPtr<xcb_generic_event_t> event = Next(deadline, why);
      if (event == nullptr) return nullptr;
      if ((event->response_type & 0x7F) == type && wanted(*reinterpret_cast<const Event*>(event.get())))
        return event;
    }
  }

  // The next event, or null with the reason there is none before `deadline`.
  XcbPtr<xcb_generic_event_t> Next(Clock::time_point deadline, Outcome* why) {
    for (;;) {
      if (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) return XcbPtr<xcb_generic_event_t>(event);
      if (xcb_connection_has_error(m_c)) {
        *why = Outcome::broken;
        return nullptr;
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        *why = Outcome::timedOut;
        return nullptr;
      }
      pollfd watched[2] = {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {m_cancel, POLLIN, 0}};
      const int ready =
          poll(watched, m_cancel >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
      if (ready < 0 && errno != EINTR) {
        *why = Outcome::broken;
        return nullptr;
      }
      if (m_cancel >= 0 && watched[1].revents != 0) {
        *why = Outcome::cancelled;
        return nullptr;
      }
    }
  }

  // The property the owner wrote, read whole and deleted (which also asks an owner that
  // sends pieces for the next).
  bool ReadProperty(std::string* bytes, xcb_atom_t* type) {
    std::uint32_t offset = 0;
    for (;;) {
      const xcb_get_property_cookie_t cookie =
          xcb_get_property(m_c, 0, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, offset, kPieceUnits);
      XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_c, cookie, nullptr));
      if (reply == nullptr) return false;
      *type = reply->type;
      const int length = xcb_get_property_value_length(reply.get());
      if (bytes->size() + static_cast<std::size_t>(length) + reply->bytes_after > kMaxBytes) return false;
      bytes->append(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    static_cast<std::size_t>(length));
      if (reply->bytes_after == 0) break;
      offset += static_cast<std::uint32_t>(length) / 4;
    }
    xcb_delete_property(m_c, m_window, m_property);
    xcb_flush(m_c);
    return true;
  }

  xcb_connection_t* m_c = nullptr;
  xcb_window_t m_window = XCB_WINDOW_NONE;
  xcb_atom_t m_selection = XCB_ATOM_NONE;
  xcb_atom_t m_property = XCB_ATOM_NONE;
  xcb_atom_t m_incr = XCB_ATOM_NONE;
  std::chrono::milliseconds m_limit;
  int m_cancel;
  bool m_ready = false;
};

}  // namespace

SelectionReadResult ReadX11Selection(const std::string& display, const std::string& selection,
                                     const std::vector<std::vector<std::string>>& wanted,
                                     std::chrono::milliseconds limit, int cancel) {
  SelectionReadResult result;
  result.pieces.resize(wanted.size());
  CSelectionConnection connection(display, limit, cancel);
  if (!connection.Ready()) return result;
  std::vector<std::string> names = {selection, "TARGETS", "INCR", "TAVELIN_PASTE"};
  for (const auto& group : wanted) names.insert(names.end(), group.begin(), group.end());
  const std::vector<xcb_atom_t> atoms = connection.Atoms(names);
  if (std::find(atoms.begin(), atoms.end(), XCB_ATOM_NONE) != atoms.end()) return result;
  connection.Setup(atoms[0], atoms[3], atoms[2]);

  const auto stop = [&result](Outcome outcome) {
    result.timedOut = outcome == Outcome::timedOut;
    result.cancelled = outcome == Outcome::cancelled;
    return outcome == Outcome::timedOut || outcome == Outcome::cancelled || outcome == Outcome::broken;
  };
  // What the owner offers; unknown when it does not say.
  std::optional<std::vector<xcb_atom_t>> offered;
  std::string bytes;
  xcb_atom_t type = XCB_ATOM_NONE;
  const Outcome asked = connection.Convert(atoms[1], &bytes, &type);
  if (stop(asked)) return result;
  if (asked == Outcome::done && type == XCB_ATOM_ATOM) {
    offered.emplace(bytes.size() / sizeof(xcb_atom_t));
    std::copy_n(bytes.data(), offered->size() * sizeof(xcb_atom_t), reinterpret_cast<char*>(offered->data()));
  }
  std::size_t at = 4;
  for (std::size_t g = 0; g < wanted.size(); ++g) {
    const std::size_t first = at;
    at += wanted[g].size();
    for (std::size_t t = first; t < at; ++t) {
      if (offered && std::find(offered->begin(), offered->end(), atoms[t]) == offered->end()) continue;
      const Outcome got = connection.Convert(atoms[t], &bytes, &type);
      if (stop(got)) return result;
      if (got != Outcome::done) continue;
      result.pieces[g] = {names[t], std::move(bytes)};
      break;
    }
  }
  return result;
}
