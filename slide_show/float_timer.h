// The segment timer of the slide-show player: time_process<T> counts one run
// of a given duration (seconds for the player) and reports start, steps, end,
// stop, pause and resume to one listener. Time advances only through step();
// the listener may start the timer again from inside its stop report.
#pragma once

namespace orvant {

template <class T>
class time_process;

// [listener] Codes: 0 start, 1 stop, 2 restart, 3 end, 4 update, 5 pause, 6 resume.
template <class T>
class time_process_listener {
 public:
  virtual void on_timer_event(time_process<T>& timer, int code) = 0;

 protected:
  ~time_process_listener() = default;
};

template <class T>
class time_process {
 public:
  enum : unsigned char { flag_running = 0x01, flag_paused = 0x02, flag_ended = 0x08 };
  enum : int {
    code_start = 0,
    code_stop = 1,
    code_restart = 2,
    code_end = 3,
    code_update = 4,
    code_pause = 5,
    code_resume = 6
  };

  time_process() = default;
  time_process(const time_process&) = delete;
  time_process& operator=(const time_process&) = delete;

  // [hooks] In slot order; each changes its flag, then reports its code.
  virtual void step(T dt) {
    if (!is_running() || is_paused()) return;
    time_ += dt;
    on_update(dt);
    // The time is not reduced at the end: a listener that starts the following
    // run from its stop report carries time - duration into it, so no time is lost.
    if (is_running() && time_ >= duration_) {
      on_end();
      stop();
    }
  }
  virtual void on_update(T) { report(code_update); }
  virtual void on_start() { report(code_start); }
  virtual void on_stop() { report(code_stop); }
  virtual void on_restart() {
    flags_ &= static_cast<unsigned char>(~flag_ended);
    report(code_restart);
  }
  virtual void on_end() {
    flags_ |= flag_ended;
    report(code_end);
  }
  virtual void on_pause() {
    flags_ |= flag_paused;
    report(code_pause);
  }
  virtual void on_resume() {
    flags_ &= static_cast<unsigned char>(~flag_paused);
    report(code_resume);
  }
  virtual ~time_process() = default;

  // [control]
  // A duration above 0 replaces the stored one; false (and nothing changes)
  // when the stored duration is then still not above 0.
  bool start(T duration) { return start_at(duration, T(0)); }

  // As start, from the given time; the restart report only for a time of at
  // most 0.0001 (a run that begins at its beginning).
  bool start_at(T duration, T time) {
    if (duration > T(0)) duration_ = duration;
    if (!(duration_ > T(0))) return false;
    flags_ |= flag_running;
    flags_ &= static_cast<unsigned char>(~flag_paused);
    time_ = time;
    on_start();
    if (time <= T(0.0001)) on_restart();
    return true;
  }

  // A paused timer resumes first, so the listener always sees resume before stop.
  void stop() {
    if (!is_running()) return;
    if (is_paused()) on_resume();
    flags_ &= static_cast<unsigned char>(~flag_running);
    on_stop();
  }

  // Resuming happens only inside stop().
  void pause() {
    if (is_running() && !is_paused()) on_pause();
  }

  // [state]
  T time() const { return time_; }
  T duration() const { return duration_; }
  unsigned char flags() const { return flags_; }
  bool is_running() const { return (flags_ & flag_running) != 0; }
  bool is_paused() const { return (flags_ & flag_paused) != 0; }
  bool is_ended() const { return (flags_ & flag_ended) != 0; }
  time_process_listener<T>* listener() const { return listener_; }
  void set_listener(time_process_listener<T>* listener) { listener_ = listener; }

 private:
  void report(int code) {
    if (listener_ != nullptr) listener_->on_timer_event(*this, code);
  }

  T time_ = T(0);      // seconds since the start of the current run
  T duration_ = T(0);  // seconds
  unsigned char flags_ = 0;
  time_process_listener<T>* listener_ = nullptr;
};

}  // namespace orvant
