#pragma once
// Reading another X client's selection (the clipboard, or the selection the middle button
// pastes) on an X connection of its own. The owner of a selection is another program: it
// answers when it likes, or never (hung, stopped in a debugger). Read here, on whatever
// thread calls, its silence holds that thread only, and for no longer than a limit.
// No Qt: plain xcb, so that it can run on a thread of its own.

#include <chrono>
#include <string>
#include <vector>

// What a read brought: for each group of targets asked, the target the owner gave and its
// bytes (an empty target when it gave none of the group).
struct SelectionReadResult {
  struct Piece {
    std::string target;
    std::string bytes;
  };
  std::vector<Piece> pieces;
  // The owner did not answer within the limit.
  bool timedOut = false;
  // The read was cancelled through its file descriptor.
  bool cancelled = false;
};

// Reads `selection` ("CLIPBOARD" or "PRIMARY") of the X display `display` (empty: the
// one $DISPLAY names). `wanted` holds groups of target names (atom names such as
// UTF8_STRING or a MIME type), each in order of preference: of each group the first the
// owner offers is read (the owner's TARGETS tell which; an owner that does not tell is
// asked for each in turn). `limit` is how long the owner may take over each answer and
// over each piece of an answer sent in pieces (INCR); a read that makes progress goes
// on, one that does not ends with `timedOut`. `cancel`, a file descriptor (-1: none),
// ends the read with `cancelled` as soon as it becomes readable. Without a display, or
// with no owner, the result has only empty pieces. Answers beyond 256 MiB are dropped.
SelectionReadResult ReadX11Selection(const std::string& display, const std::string& selection,
                                     const std::vector<std::vector<std::string>>& wanted,
                                     std::chrono::milliseconds limit, int cancel);
