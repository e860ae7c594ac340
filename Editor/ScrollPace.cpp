/*
 * Turns the cursor's distance beyond an edge into signed steps; the caller owns distance, period
 * and countdown, which moves re-base and ticks run down.
 */
#include "Editor/ScrollPace.h"

#include <algorithm>

int ScrollPacePeriod(int distance) {
  const long long d = distance;
  // The square is taken in 64 bits because it can overflow int; a distance of 60 gives 1440000 /
  // 3600 = 400.
  return d == 0 ? 1200 : static_cast<int>(std::clamp(1440000LL / (d * d), 30LL, 1200LL));
}

int MoveScrollPace(int d, int sinceLastTick, int& distance, int& period, int& countdown) {
  int steps = 0;
  if (d != 0) {
    const int newPeriod = ScrollPacePeriod(d);
    if (distance == 0 || (distance < 0) != (d < 0)) {
      countdown = sinceLastTick;
    } else {
      // Closer to the edge slows the next step without losing steps already due.
      countdown += newPeriod - period;
      while (countdown <= 0) {
        ++steps;
        countdown += newPeriod;
      }
    }
    period = newPeriod;
  }
  distance = d;
  return d < 0 ? -steps : steps;
}

int TickScrollPace(int elapsed, int distance, int period, int& countdown) {
  if (distance == 0 || period <= 0)
    return 0;
  int steps = 0;
  if (elapsed >= countdown) {
    // With elapsed 250, countdown 100 and period 100, two steps are due and 50 ms remain.
    steps = (elapsed - countdown) / period + 1;
    countdown = period - (elapsed - countdown) % period;
  } else {
    countdown -= elapsed;
  }
  return distance < 0 ? -steps : steps;
}
