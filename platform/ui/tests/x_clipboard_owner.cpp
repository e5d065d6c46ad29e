// Another program holding the X11 clipboard, for the paste tests: a bare X client (no Qt)
// that takes the CLIPBOARD selection offering the formats given, writes "ready" on its
// standard output once it owns it, answers requests for those formats until its standard
// input ends, and then exits, so that the clipboard's owner is gone.
//
//   x_clipboard_owner [--hold] [--primary-too] [--pieces N] [TARGET FILE]...
//       offers each TARGET (an atom name such as UTF8_STRING or image/png) with FILE's
//       bytes. With --hold it answers nothing at first, writing "asked" for each request,
//       until a line "answer" on its input: then it answers what was asked and what is
//       asked later, until a line "hold" (each acknowledged with "answering" or
//       "holding"). With --primary-too it takes the selection the middle button pastes
//       (PRIMARY) as well. With --pieces N an answer longer than N bytes is sent in pieces
//       of N bytes (INCR), each once the asking program has taken the last. With
//       --refuse TARGET or --refuse-unwritten TARGET it offers TARGET too (first), but
//       refuses every request for it: by naming no property in its answer, or by naming
//       one it never writes. With --twice it answers every request twice, as an owner
//       that answers late and again would.
//   x_clipboard_owner --never-answer
//       holds the clipboard and answers no request, writing "asked" on its output for each
//
// Exit status: 0 after the input ended, 2 without a display, 3 when the selection could
// not be taken, 4 when a file could not be read.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Offers = std::vector<std::pair<Atom, std::string>>;

// An answer sent in pieces: the next goes when the asking program deletes the property.
struct Transfer {
  Window requestor;
  Atom property;
  Atom target;
  std::string bytes;
  std::size_t sent = 0;
};

struct Owner {
  Atom targets;
  Atom incr;
  Offers offers;
  std::size_t pieces = 0;  // 0: every answer whole
  // Offered and refused: with its answer naming the property it never wrote (true), or
  // naming none (false).
  std::vector<std::pair<Atom, bool>> refused;
  bool twice = false;
  std::vector<Transfer> transfers;
};

// Sends the next piece of `transfer`; false after the empty piece that ends it.
bool SendPiece(Display* display, Transfer& transfer, std::size_t pieces) {
  const std::size_t size = std::min(pieces, transfer.bytes.size() - transfer.sent);
  XChangeProperty(display, transfer.requestor, transfer.property, transfer.target, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(transfer.bytes.data() + transfer.sent),
                  static_cast<int>(size));
  XFlush(display);
  transfer.sent += size;
  return size > 0;
}

void Answer(Display* display, const XSelectionRequestEvent& request, Owner& owner) {
  const Atom targets = owner.targets;
  const Offers& offers = owner.offers;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = None;  // refused unless offered
  const Atom property = request.property != None ? request.property : request.target;
  if (request.target == targets) {
    std::vector<Atom> list{targets};
    for (const auto& refusal : owner.refused) list.push_back(refusal.first);
    for (const auto& offer : offers) list.push_back(offer.first);
    XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
    reply.property = property;
  } else if (const auto refusal =
                 std::find_if(owner.refused.begin(), owner.refused.end(),
                              [&](const auto& r) { return r.first == request.target; });
             refusal != owner.refused.end()) {
    if (refusal->second) reply.property = property;
  } else {
    for (const auto& [target, bytes] : offers) {
      if (target != request.target) continue;
      if (owner.pieces > 0 && bytes.size() > owner.pieces) {
        // The deletions of the property ask for the pieces.
        XSelectInput(display, request.requestor, PropertyChangeMask);
        const long size = static_cast<long>(bytes.size());
        XChangeProperty(display, request.requestor, property, owner.incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        owner.transfers.push_back({request.requestor, property, target, bytes});
      } else {
        XChangeProperty(display, request.requestor, property, target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      }
      reply.property = property;
    }
  }
  XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(display);
}

// A program that asked and went (its window destroyed) makes the answer fail: as any
// owner, this one lives on.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  XSetErrorHandler(IgnoreError);
  const bool silent = argc > 1 && std::string(argv[1]) == "--never-answer";
  int first = 1;
  bool holding = false, primaryToo = false;
  Owner owner;
  for (; first < argc; ++first) {
    const std::string option = argv[first];
    if (option == "--hold") {
      holding = true;
    } else if (option == "--primary-too") {
      primaryToo = true;
    } else if (option == "--pieces" && first + 1 < argc) {
      owner.pieces = std::stoul(argv[++first]);
    } else if (option == "--twice") {
      owner.twice = true;
    } else if ((option == "--refuse" || option == "--refuse-unwritten") && first + 1 < argc) {
      owner.refused.emplace_back(XInternAtom(display, argv[++first], False), option == "--refuse-unwritten");
    } else {
      break;
    }
  }
  for (int i = first; !silent && i + 1 < argc; i += 2) {
    std::ifstream file(argv[i + 1], std::ios::binary);
    if (!file) return 4;
    owner.offers.emplace_back(
        XInternAtom(display, argv[i], False),
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
  }
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  owner.targets = XInternAtom(display, "TARGETS", False);
  owner.incr = XInternAtom(display, "INCR", False);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window) return 3;
  if (primaryToo) {
    XSetSelectionOwner(display, XA_PRIMARY, window, CurrentTime);
    if (XGetSelectionOwner(display, XA_PRIMARY) != window) return 3;
  }
  std::puts("ready");
  std::fflush(stdout);
  pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  std::vector<XSelectionRequestEvent> held;
  std::string line;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
        for (auto it = owner.transfers.begin(); it != owner.transfers.end(); ++it) {
          if (it->requestor != event.xproperty.window || it->property != event.xproperty.atom) continue;
          if (!SendPiece(display, *it, owner.pieces)) owner.transfers.erase(it);
          break;
        }
      }
      if (event.type != SelectionRequest) continue;
      if (silent || holding) {
        if (!silent) held.push_back(event.xselectionrequest);
        std::puts("asked");
        std::fflush(stdout);
      } else {
        Answer(display, event.xselectionrequest, owner);
        if (owner.twice) Answer(display, event.xselectionrequest, owner);
      }
    }
    XFlush(display);
    // A flush may read events into Xlib's queue, where the socket no longer shows them: the
    // wait is short, so a request read that way is answered at the next turn, never after
    // the asking program has given up.
    if (poll(watched, 2, 50) < 0) break;
    if (watched[1].revents != 0) {
      char c;
      if (read(STDIN_FILENO, &c, 1) <= 0) break;
      if (c != '\n') {
        line += c;
        continue;
      }
      if (line == "answer") {
        holding = false;
        for (const XSelectionRequestEvent& request : held) Answer(display, request, owner);
        held.clear();
        std::puts("answering");
      } else if (line == "hold") {
        holding = true;
        std::puts("holding");
      }
      std::fflush(stdout);
      line.clear();
    }
  }
  XCloseDisplay(display);
  return 0;
}
