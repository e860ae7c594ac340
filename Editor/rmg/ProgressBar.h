#pragma once
// What the generator reports its progress to. It declares a total once and then only
// advances by fixed amounts; it never reads the position back.

class type_progress_bar {
public:
  explicit type_progress_bar(int total) : m_total(total) {}
  virtual ~type_progress_bar() = default;

  // The base keeps the total; a display also sets its range to 0..total.
  virtual void set_total(int total) { m_total = total; }
  // A display adds the steps, keeps the position within 0..total and shows it.
  virtual void advance(int steps) = 0;

  int get_total() const { return m_total; }
  int get_position() const { return m_position; }

protected:
  // The clamp every display needs: the budget is nominal, so both a shortfall and an
  // excess must be taken.
  void move_position(int steps) {
    long long p = static_cast<long long>(m_position) + steps;
    if (p > m_total) p = m_total;
    if (p < 0) p = 0;
    m_position = static_cast<int>(p);
  }

  int m_total;
  int m_position = 0;
};

// Calls that skip a missing interface.
inline void progress_set_total(type_progress_bar* bar, int total) {
  if (bar) bar->set_total(total);
}
inline void progress_advance(type_progress_bar* bar, int steps) {
  if (bar) bar->advance(steps);
}
