// The segment timer's reports and times, and the intrusive list's links.
#include "slide_show/float_timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "slide_show/intrusive_list.h"

namespace {

using timer = orvant::time_process<float>;

struct report {
  int code;
  float time;
};

class recording_listener : public orvant::time_process_listener<float> {
 public:
  // The time recorded is the one at the moment of the report, so end and stop show how far the run
  // went past its duration.
  void on_timer_event(timer& t, int code) override { reports.push_back({code, t.time()}); }
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const report& r : reports) out.push_back(r.code);
    return out;
  }
  std::vector<report> reports;
};

struct timer_fixture {
  timer t;
  recording_listener listener;
  // The listener is attached before any start, so the start reports are recorded too.
  timer_fixture() { t.set_listener(&listener); }
};

// [timer]

TEST(FloatTimer, StepsReportUpdatesThenEndAndStopWithTheFullTime) {
  timer_fixture f;
  ASSERT_TRUE(f.t.start(1.0f));
  for (int i = 0; i < 4; ++i) f.t.step(0.3f);
  // start 0, restart 2; updates at 0.3, 0.6, 0.9, 1.2; 1.2 >= 1 ends (3) and stops (1).
  EXPECT_EQ(f.listener.codes(), (std::vector<int>{0, 2, 4, 4, 4, 4, 3, 1}));
  // Start and restart report time 0. The end and stop reports carry 1.2, not the 1.0 duration,
  // because the time is not clamped.
  const float expected_times[] = {0, 0, 0.3f, 0.6f, 0.9f, 1.2f, 1.2f, 1.2f};
  ASSERT_EQ(f.listener.reports.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(f.listener.reports[i].time, expected_times[i], 1e-5f) << i;
  EXPECT_FALSE(f.t.is_running());
  EXPECT_TRUE(f.t.is_ended());
  f.t.step(0.3f);
  EXPECT_EQ(f.listener.reports.size(), 8u) << "a stopped timer does not advance";
}

TEST(FloatTimer, StartCodesByDurationAndStartingTime) {
  struct start_case {
    const char* what;
    float earlier_duration;  // 0: never started before
    float duration;
    float time;  // < 0: start() instead of start_at()
    bool started;
    std::vector<int> codes;
  };
  // A start with duration 0 fails unless an earlier run set a duration, which is then reused. Both
  // start_at rows start at a nonzero time: only the one close enough to 0 also reports a restart
  // (2).
  const start_case cases[] = {
      {"duration 0, none before", 0, 0, -1, false, {}},
      {"negative duration, none before", 0, -1, -1, false, {}},
      {"duration 0 keeps the earlier 3", 3, 0, -1, true, {0, 2}},
      {"start_at at 0.00005 restarts", 0, 2, 0.00005f, true, {0, 2}},
      {"start_at at 0.01 only starts", 0, 2, 0.01f, true, {0}},
  };
  for (const start_case& c : cases) {
    timer_fixture f;
    // The earlier run is started, stopped and its reports cleared, so only the new start's codes
    // are compared.
    if (c.earlier_duration > 0) {
      f.t.start(c.earlier_duration);
      f.t.stop();
      f.listener.reports.clear();
    }
    const bool started = c.time < 0 ? f.t.start(c.duration) : f.t.start_at(c.duration, c.time);
    EXPECT_EQ(started, c.started) << c.what;
    EXPECT_EQ(f.t.is_running(), c.started) << c.what;
    EXPECT_EQ(f.listener.codes(), c.codes) << c.what;
    if (c.earlier_duration > 0) {
      EXPECT_EQ(f.t.duration(), c.earlier_duration) << c.what;
    }
  }
}

TEST(FloatTimer, PausedTimerHoldsAndStopResumesFirst) {
  timer_fixture f;
  f.t.start(1.0f);
  f.t.step(0.25f);
  f.t.pause();
  f.t.pause();  // a second pause reports nothing
  f.t.step(0.5f);
  // The step taken while paused is ignored, and the time stays at 0.25.
  EXPECT_EQ(f.t.time(), 0.25f);
  EXPECT_TRUE(f.t.is_paused());
  f.t.stop();
  f.t.stop();  // nothing when not running
  // These are start 0, restart 2, the 0.25 update 4 and pause 5. The first stop reports a resume
  // (6) before stopping (1), and the second stop adds nothing.
  EXPECT_EQ(f.listener.codes(), (std::vector<int>{0, 2, 4, 5, 6, 1}));
  EXPECT_FALSE(f.t.is_paused());
  EXPECT_FALSE(f.t.is_running());
}

TEST(FloatTimer, ListenerMayStartTheNextRunFromItsStopReport) {
  // The next run begins with what the last step ran past the end: 0.75 - 0.5.
  struct chaining_listener : orvant::time_process_listener<float> {
    int runs = 0;
    float started_at = -1;
    void on_timer_event(timer& t, int code) override {
      // This restarts only on the first stop, at the overshoot 0.75 - 0.5 = 0.25, so the new run
      // begins partway in and stays running.
      if (code == timer::code_stop && runs++ == 0) t.start_at(t.duration(), t.time() - t.duration());
      // This records the time the chained start reports, which shows the start_at time is set
      // before the start report is sent.
      if (code == timer::code_start) started_at = t.time();
    }
  } listener;
  timer t;
  t.set_listener(&listener);
  t.start(0.5f);
  t.step(0.75f);
  EXPECT_TRUE(t.is_running());
  EXPECT_EQ(listener.started_at, 0.25f);
  EXPECT_EQ(t.time(), 0.25f);
}

TEST(FloatTimer, HooksChangeFlagsWithoutListener) {
  timer t;
  EXPECT_TRUE(t.start(0.5f));
  t.pause();
  // Pausing adds flag_paused while flag_running stays set.
  EXPECT_EQ(t.flags(), timer::flag_running | timer::flag_paused);
  t.stop();
  EXPECT_EQ(t.flags(), 0);
  t.start(0.5f);
  t.step(0.5f);
  // Reaching the duration clears running and leaves only flag_ended.
  EXPECT_EQ(t.flags(), timer::flag_ended);
  t.start_at(0.5f, 0.2f);  // no restart report: the ended flag stays
  EXPECT_EQ(t.flags(), timer::flag_running | timer::flag_ended);
}

// [intrusive list]

struct item : INTRUSIVE::ilist_node_d<0> {
  explicit item(int v) : value(v) {}
  int value;
};

std::vector<int> values(const INTRUSIVE::ilist<item>& list) {
  std::vector<int> out;
  // The walk stops when next() returns null after the last node, not at the head.
  for (item* i = list.first(); i != nullptr; i = list.next(*i)) out.push_back(i->value);
  return out;
}

TEST(IntrusiveList, LinksUnlinksAndErasesRanges) {
  item a(1), b(2), c(3), d(4);
  INTRUSIVE::ilist<item> list;
  EXPECT_TRUE(list.is_empty());
  for (item* i : {&a, &b, &c, &d}) list.push_back(*i);
  list.push_back(b);  // already linked: stays where it is
  EXPECT_EQ(values(list), (std::vector<int>{1, 2, 3, 4}));
  b.unlink();
  // Unlinking a node that is not in a list does nothing.
  b.unlink();
  EXPECT_FALSE(b.is_linked());
  EXPECT_EQ(values(list), (std::vector<int>{1, 3, 4}));
  // Erase from a up to, not including, d.
  EXPECT_EQ(INTRUSIVE::ilist<item>::erase(&a, &d), &d);
  EXPECT_EQ(values(list), (std::vector<int>{4}));
  for (item* i : {&a, &c}) {
    // Each erased node is left pointing at itself, which is the unlinked state is_linked() checks.
    EXPECT_EQ(i->next(), i);
    EXPECT_EQ(i->prev(), i);
  }
  list.clear();
  EXPECT_TRUE(list.is_empty());
  EXPECT_FALSE(d.is_linked());
  // An empty list's head links back to itself.
  EXPECT_EQ(list.head().next(), &list.head());
}

TEST(IntrusiveList, DestroyedNodeLeavesTheList) {
  INTRUSIVE::ilist<item> list;
  item a(1), c(3);
  list.push_back(a);
  {
    item b(2);
    list.push_back(b);
    list.push_back(c);
  }
  // b's destructor unlinked it at the end of the block, and a and c closed the gap.
  EXPECT_EQ(values(list), (std::vector<int>{1, 3}));
  // The remaining nodes are unlinked here, before a and c go out of scope.
  list.clear();
}

}  // namespace
