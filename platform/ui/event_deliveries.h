#pragma once
// The count of events delivered inside a caller, kept by the roads of event_loops.h and
// read by the command route (cmd_target.h) to tell a close that it runs inside a command.

// How many of ProcessEvents, DeliverPostedEvents and SetProgressValue (event_loops.h) run
// on this thread now, one inside another: work they deliver runs inside the caller (a long
// operation between its steps) just as inside a nested event loop.
int NestedEventDeliveries();
