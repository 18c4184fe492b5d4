// Segment walking of the scene object player: which keys a segment joins,
// what is applied on each timer report, and the order of the object codes.
// Nothing here allocates after bind().
#include "slide_show/scene_object_player.h"

#include <algorithm>

#include "slide_show/scene_animation.h"
#include "slide_show/scene_object.h"

namespace e_slide_show {

namespace {

// A carried time below this counts as a segment that begins at its beginning.
constexpr float carried_time_epsilon = 0.0001f;

}  // namespace

SceneObjectPlayer::SceneObjectPlayer() { timer_.set_listener(this); }

SceneObjectPlayer::~SceneObjectPlayer() = default;

// [SECTION] timer reports

void SceneObjectPlayer::on_timer_event(orvant::time_process<float>&, int code) {
  switch (code) {
    case orvant::time_process<float>::code_start: on_start(); break;
    case orvant::time_process<float>::code_stop: on_stop(); break;
    case orvant::time_process<float>::code_restart: on_restart(); break;
    case orvant::time_process<float>::code_end: on_end(); break;
    case orvant::time_process<float>::code_update: on_update(); break;
    case orvant::time_process<float>::code_pause: on_pause(); break;
    case orvant::time_process<float>::code_resume: on_resume(); break;
    default: break;
  }
}

void SceneObjectPlayer::step(float dt) { timer_.step(dt); }

void SceneObjectPlayer::on_start() {
  if (from_ == nullptr || to_ == nullptr || work_ == nullptr) return;
  const float carried = timer_.time();
  if (carried >= carried_time_epsilon && from_->interpolation == SceneObjectKey::interpolate_mode) {
    // A long step can carry more time than the new segment lasts: the fraction
    // stops at 1, so the object lands on the to key and never overshoots it.
    const float t = std::min(carried / timer_.duration(), 1.0f);
    work_->interpolate(*from_, *to_, ease_fraction(t, from_->acc));
  } else {
    work_->copy(from_);
    work_->frame = from_->frame;
  }
  object_->apply_key(*work_);
  if (pending_ & pending_started) {
    pending_ &= ~pending_started;
    notify_started();
  }
  if (pending_ & pending_restarted) {
    pending_ &= ~pending_restarted;
    notify_restarted();
  }
  if (pending_ & pending_key) {
    pending_ &= ~pending_key;
    notify_key();
  }
}

void SceneObjectPlayer::on_restart() {}

void SceneObjectPlayer::on_update() {
  if (from_ == nullptr || to_ == nullptr) return;
  // A hold segment keeps what on_start applied: the from key's values.
  if (from_->interpolation == SceneObjectKey::interpolate_mode) {
    const float t = std::min(timer_.time() / timer_.duration(), 1.0f);
    work_->interpolate(*from_, *to_, ease_fraction(t, from_->acc));
    object_->apply_key(*work_);
  }
  animation_time_ = time_base_ + timer_.time();
  send(player_updated);
}

void SceneObjectPlayer::on_pause() { send(player_paused); }

void SceneObjectPlayer::on_resume() { send(player_resumed); }

void SceneObjectPlayer::on_end() {
  SceneAnimation* animation = object_ == nullptr ? nullptr : object_->current_animation();
  if (animation == nullptr || to_ == nullptr) return;
  time_base_ += timer_.duration();
  if (SceneObjectKey* following = animation->following_key(to_->frame)) {
    // The stop report that follows starts the segment from here.
    from_ = to_;
    to_ = following;
    return;
  }
  work_->copy(to_);
  work_->frame = to_->frame;
  object_->apply_key(*to_);
  pending_ |= pending_key;
  if (loop_) {
    from_ = animation->key_at(0);
    to_ = from_ == nullptr ? nullptr : animation->following_key(0);
    pending_ |= pending_looped;
    ++loop_count_;
  } else {
    from_ = nullptr;
    to_ = nullptr;
    pending_ |= pending_finished;
  }
}

void SceneObjectPlayer::on_stop() {
  if (pending_ & pending_key) {
    pending_ &= ~pending_key;
    notify_key();
  }
  if (pending_ & pending_looped) {
    pending_ &= ~pending_looped;
    notify_looped();
  }
  if ((pending_ & pending_finished) || from_ == nullptr || to_ == nullptr) {
    pending_ &= ~pending_finished;
    // The play is over; dropping the keys keeps no pointer into an animation
    // that its object may destroy next.
    from_ = nullptr;
    to_ = nullptr;
    notify_stopped();
    return;
  }
  pending_ |= pending_key;
  // What the last step ran past the previous segment's end belongs to this one.
  const float carried = timer_.time() - timer_.duration();
  timer_.start_at(segment_duration(), carried);
}

// [SECTION] notifications

void SceneObjectPlayer::notify_started() {
  pending_ &= ~pending_finished;
  send(player_started);
}

void SceneObjectPlayer::notify_restarted() {
  time_base_ = 0;
  animation_time_ = timer_.time();
  send(player_restarted);
}

void SceneObjectPlayer::notify_key() { send(player_key_reached); }

void SceneObjectPlayer::notify_looped() {
  if (loop_) pending_ |= pending_restarted;
  send(player_looped);
}

void SceneObjectPlayer::notify_stopped() { send(player_stopped); }

// [SECTION] control

void SceneObjectPlayer::bind(SceneObject& object) {
  work_.reset();
  work_ = object.create_key();
  object_ = &object;
  listener_ = &object;
}

bool SceneObjectPlayer::play(bool loop) {
  if (timer_.is_running() || object_ == nullptr) return false;
  SceneAnimation* animation = object_->current_animation();
  if (animation == nullptr || animation->key_count() < 2) return false;
  SceneObjectKey* first = animation->key_at(0);
  if (first == nullptr) return false;
  from_ = first;
  to_ = animation->following_key(0);
  animation_time_ = 0;
  time_base_ = 0;
  loop_ = loop;
  loop_count_ = 0;
  pending_ = pending_started | pending_restarted | pending_key;
  // True even when the duration is not above 0 and the timer stays idle: the
  // caller only learns whether the animation could be played at all.
  timer_.start(segment_duration());
  return true;
}

void SceneObjectPlayer::stop() {
  if (!timer_.is_running()) return;
  pending_ |= pending_finished;
  timer_.stop();  // resumes a paused timer first
}

void SceneObjectPlayer::rewind() {
  stop();
  SceneAnimation* animation = object_ == nullptr ? nullptr : object_->current_animation();
  if (animation == nullptr || animation->key_count() == 0 || work_ == nullptr) return;
  if (SceneObjectKey* first = animation->key_at(0)) {
    work_->copy(first);
    work_->frame = first->frame;
  }
  object_->apply_key(*work_);
  animation_time_ = 0;
}

void SceneObjectPlayer::pause() {
  if (timer_.is_running()) timer_.pause();
}

// [SECTION] helpers

void SceneObjectPlayer::send(int code) {
  if (listener_ != nullptr) listener_->on_player_event(*this, code);
}

float SceneObjectPlayer::segment_duration() const {
  const SceneAnimation* animation = object_->current_animation();
  if (animation == nullptr || from_ == nullptr || to_ == nullptr) return 0;
  return animation->frame_time_length * static_cast<float>(to_->frame - from_->frame);
}

}  // namespace e_slide_show
