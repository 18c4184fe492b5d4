// The player every scene object owns: walks the object's current animation
// one key-to-key segment at a time, timing each with a float timer, applies
// the eased blend of the two keys to the object every step, loops on request
// and reports to the object. It owns only its work key; keys and animations
// belong to the object. Seconds throughout; one step is dt = 0.01 s.
#pragma once

#include <memory>

#include "slide_show/float_timer.h"
#include "slide_show/scene_object_key.h"

namespace e_slide_show {

class SceneObject;
class SceneObjectPlayer;

// Object codes a player reports: 0 started, 1 stopped, 2 restarted (a pass
// begins again), 3 looped, 4 key reached, 5 updated, 6 paused, 7 resumed.
enum scene_player_code : int {
  player_started = 0,
  player_stopped = 1,
  player_restarted = 2,
  player_looped = 3,
  player_key_reached = 4,
  player_updated = 5,
  player_paused = 6,
  player_resumed = 7,
};

class SceneObjectPlayerListener {
 public:
  virtual void on_player_event(SceneObjectPlayer& player, int code) = 0;

 protected:
  ~SceneObjectPlayerListener() = default;
};

class SceneObjectPlayer : public orvant::time_process_listener<float> {
 public:
  // Pending notifications, sent in this order when a segment starts.
  enum : unsigned {
    pending_started = 0x01,
    pending_restarted = 0x02,
    pending_key = 0x04,
    pending_looped = 0x08,
    pending_finished = 0x10
  };

  SceneObjectPlayer();
  SceneObjectPlayer(const SceneObjectPlayer&) = delete;
  SceneObjectPlayer& operator=(const SceneObjectPlayer&) = delete;
  virtual ~SceneObjectPlayer();

  // [virtual operations, in slot order]
  void on_timer_event(orvant::time_process<float>& timer, int code) override;
  virtual void step(float dt);
  virtual void on_start();
  virtual void on_restart();
  virtual void on_update();
  virtual void on_pause();
  virtual void on_resume();
  virtual void on_end();
  virtual void on_stop();
  virtual void notify_started();
  virtual void notify_restarted();
  virtual void notify_key();
  virtual void notify_looped();
  virtual void notify_stopped();

  // [control]
  // A new work key of the object's kind; the object is both played and told.
  // Allocates: objects bind once, when constructed (every kind again in its own
  // constructor, so the work key is of its kind).
  void bind(SceneObject& object);
  // False, sending nothing, when already running, without a current animation,
  // with fewer than two keys or without a key at frame 0. True otherwise, also
  // when the first segment's duration is not above 0 and the timer cannot start.
  bool play(bool loop);
  void stop();
  // Stops, then shows the frame-0 key (the work key unchanged when there is none).
  void rewind();
  void pause();

  // [state]
  bool is_running() const { return timer_.is_running(); }
  bool is_paused() const { return timer_.is_paused(); }
  const orvant::time_process<float>& timer() const { return timer_; }
  const SceneObjectKey* from_key() const { return from_; }
  const SceneObjectKey* to_key() const { return to_; }
  const SceneObjectKey* work_key() const { return work_.get(); }
  SceneObject* object() const { return object_; }
  float animation_time() const { return animation_time_; }
  int loop_count() const { return loop_count_; }

 private:
  void send(int code);
  // The current segment's length: frame time length x frame distance of from and to.
  float segment_duration() const;

  SceneObjectKey* from_ = nullptr;  // owned by the animation; null when not playing
  SceneObjectKey* to_ = nullptr;
  std::unique_ptr<SceneObjectKey> work_;
  SceneObjectPlayerListener* listener_ = nullptr;
  SceneObject* object_ = nullptr;
  orvant::time_process<float> timer_;
  float animation_time_ = 0;  // seconds since the current pass started
  float time_base_ = 0;       // length of the pass's completed segments
  unsigned pending_ = 0;
  int loop_count_ = 0;
  bool loop_ = false;
};

}  // namespace e_slide_show
