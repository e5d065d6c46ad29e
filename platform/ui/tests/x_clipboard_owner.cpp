// Another program holding the X11 clipboard, for the paste tests: a bare X client (no Qt)
// that takes the CLIPBOARD selection offering the formats given, writes "ready" on its
// standard output once it owns it, answers requests for those formats until its standard
// input ends, and then exits, so that the clipboard's owner is gone.
//
//   x_clipboard_owner [TARGET FILE]...   offers each TARGET (an atom name such as
//                                         UTF8_STRING or image/png) with FILE's bytes
//   x_clipboard_owner --never-answer      holds the clipboard and answers no request,
//                                         writing "asked" on its output for each
//
// Exit status: 0 after the input ended, 2 without a display, 3 when the selection could
// not be taken, 4 when a file could not be read.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using Offers = std::vector<std::pair<Atom, std::string>>;

void Answer(Display* display, const XSelectionRequestEvent& request, Atom targets, const Offers& offers) {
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
    for (const auto& offer : offers) list.push_back(offer.first);
    XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
    reply.property = property;
  } else {
    for (const auto& [target, bytes] : offers) {
      if (target != request.target) continue;
      XChangeProperty(display, request.requestor, property, target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      reply.property = property;
    }
  }
  XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 2;
  const bool silent = argc > 1 && std::string(argv[1]) == "--never-answer";
  Offers offers;
  for (int i = 1; !silent && i + 1 < argc; i += 2) {
    std::ifstream file(argv[i + 1], std::ios::binary);
    if (!file) return 4;
    offers.emplace_back(XInternAtom(display, argv[i], False),
                        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
  }
  const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
  const Atom targets = XInternAtom(display, "TARGETS", False);
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, clipboard, window, CurrentTime);
  if (XGetSelectionOwner(display, clipboard) != window) return 3;
  std::puts("ready");
  std::fflush(stdout);
  pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != SelectionRequest) continue;
      if (silent) {
        std::puts("asked");
        std::fflush(stdout);
      } else {
        Answer(display, event.xselectionrequest, targets, offers);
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
    }
  }
  XCloseDisplay(display);
  return 0;
}
