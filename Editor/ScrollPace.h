#pragma once
// The pace of scrolling towards the mouse along one axis, shared by the editing
// window's auto-scroll and the middle-button panner: the farther the cursor is
// beyond its edge, the shorter the time per one-tile step.

// Milliseconds per step for a signed pixel distance: 1,440,000 / d², kept to
// 30 ... 1200.
int ScrollPacePeriod(int distance);

// The cursor is now `d` pixels beyond the edge (signed, 0 inside), `sinceLastTick`
// milliseconds after the last timer tick. A new direction restarts the countdown
// at that time; the same direction re-bases it to the new period, and steps that
// fall due then are returned (signed like d).
int MoveScrollPace(int d, int sinceLastTick, int& distance, int& period, int& countdown);

// A timer tick `elapsed` milliseconds after the last one: the signed steps due.
int TickScrollPace(int elapsed, int distance, int period, int& countdown);
