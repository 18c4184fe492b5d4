// The plain scene object: tree upkeep, recursive play control, the
// inheritance of visibility and colour, the world matrix, and the handling
// of its own player's codes.
#include "slide_show/scene_object.h"

#include <cstring>
#include <utility>

#include "slide_show/scene_values.h"

namespace e_slide_show {

namespace {

bool is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

}  // namespace

// [SECTION] lifetime

SceneObject::SceneObject() {
  world_.set_identity();
  SceneObject::reset();
  bind_player();
}

SceneObject::~SceneObject() {
  if (parent_ != nullptr) parent_->child_left();
  remove_children();
  current_animation_ = nullptr;
  animations_.clear();
  // The player and the link go with the members and the base.
}

void SceneObject::remove_children() {
  while (SceneObject* child = children_.first()) delete child;  // its destructor unlinks it
}

// [SECTION] virtual operations

void SceneObject::on_player_event(SceneObjectPlayer& player, int code) {
  if (&player != &player_) return;
  if (slave_ && (code == player_started || code == player_stopped)) {
    running_ = code == player_started;
    // A slave's visibility follows running; a stop from outside applies no key,
    // so the subtree is marked for the next update here.
    set_dirty();
  }
  if (code >= player_started && code <= player_resumed && listener_ != nullptr) listener_->on_object_event(*this, code);
}

std::unique_ptr<SceneObjectKey> SceneObject::create_key() { return std::make_unique<SceneObjectKey>(); }

void SceneObject::apply_key(const SceneObjectKey& key) {
  position_x_ = key.position_x;
  position_y_ = key.position_y;
  center_x_ = key.center_x;
  center_y_ = key.center_y;
  scale_x_ = key.scale_x;
  scale_y_ = key.scale_y;
  angle_ = key.angle;
  std::memcpy(color_, key.color, sizeof color_);
  inherit_color_ = key.inherit_color;
  visible_ = key.visible;
  set_dirty();
}

void SceneObject::get_key(SceneObjectKey& key) const {
  key.position_x = position_x_;
  key.position_y = position_y_;
  key.center_x = center_x_;
  key.center_y = center_y_;
  key.scale_x = scale_x_;
  key.scale_y = scale_y_;
  key.angle = angle_;
  std::memcpy(key.color, color_, sizeof color_);
  key.inherit_color = inherit_color_;
  key.visible = visible_;
}

void SceneObject::reset() {
  // Stopping first: a running player points into this object's keys, and the
  // host counts running objects by their start and stop codes.
  stop(true);
  remove_children();
  current_animation_ = nullptr;
  animations_.clear();
  slave_ = false;
  running_ = false;
  draw_mode_ = 0;
  visibility_ = true;
  inherit_properties_ = true;
}

void SceneObject::animate_to_key(const SceneObjectKey& key) {
  if (current_animation_ == nullptr) return;
  player_.stop();
  current_animation_->drop_keys();
  get_key(*current_animation_->ensure_key(0));
  current_animation_->ensure_key(key.frame)->copy(&key);
  player_.rewind();
  player_.play(false);
}

bool SceneObject::read_attribute(const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return false;
  if (is(name, "id")) {
    set_id(value);
    return true;
  }
  if (is(name, "draw_mode")) {
    draw_mode_ = read_unsigned_value(value);
    return true;
  }
  if (is(name, "visibility")) {
    visibility_ = read_int_value(value) != 0;
    return true;
  }
  if (is(name, "inherit_prop") || is(name, "derived")) {
    inherit_properties_ = read_int_value(value) != 0;
    return true;
  }
  if (is(name, "particle") || is(name, "slave")) {
    slave_ = read_int_value(value) != 0;
    return true;
  }
  return false;
}

void SceneObject::finish_load() {
  for (SceneObject* child = children_.first(); child != nullptr; child = children_.next(*child)) child->finish_load();
}

void SceneObject::update(float dt) {
  player_.step(dt);
  if (dirty_ || has_host_color_) {
    update_inherited();
    update_matrix();
    dirty_ = false;
  }
}

void SceneObject::build_local_matrix(s_matrix_3x3& local) {
  // Each factor acts after the ones before it: a point is moved by minus the
  // centre, turned, scaled along the screen axes, then moved to the position.
  local.set_identity();
  local.translate(-center_x_, -center_y_);
  local.rotate(angle_);
  local.scale(scale_x_, scale_y_);
  local.translate(position_x_, position_y_);
}

void SceneObject::notify_matrix() {
  if (listener_ != nullptr) listener_->on_object_event(*this, object_matrix_changed);
}

void SceneObject::draw() {}

// [SECTION] inheritance and matrix

void SceneObject::update_inherited() {
  std::memcpy(effective_color_, color_, sizeof effective_color_);
  effective_visible_ = visible_ && visibility_;
  if (slave_) effective_visible_ = effective_visible_ && running_;
  if (parent_ == nullptr && !has_host_color_) return;
  if (!inherit_color_ && !inherit_properties_) return;
  const uint8_t* source = host_color_;
  if (!has_host_color_) {
    source = parent_->effective_color_;
    effective_visible_ = effective_visible_ && parent_->effective_visible_;
  }
  for (int i = 0; i < 4; ++i) effective_color_[i] = static_cast<uint8_t>(effective_color_[i] * source[i] / 255);
}

void SceneObject::update_matrix() {
  s_matrix_3x3 local;
  build_local_matrix(local);
  if (parent_ == nullptr) {
    world_ = local;
  } else {
    parent_->world_.multiply(world_, local);
  }
  notify_matrix();
}

// [SECTION] tree

SceneObject* SceneObject::add_child(std::unique_ptr<SceneObject> object) {
  if (object == nullptr) return nullptr;
  if (SceneObject* existing = find_child(object->id_)) return existing;  // `object` is destroyed on return
  SceneObject* child = object.release();
  children_.push_back(*child);
  child->parent_ = this;
  child_index_.emplace(child->id_, child);  // the index is fresh: find_child just ran
  return child;
}

SceneObject* SceneObject::find_child(const std::string& id) const {
  if (!child_index_valid_) {
    child_index_.clear();
    // emplace keeps the first child of each id, as a walk of the list finds it.
    for (SceneObject* child = children_.first(); child != nullptr; child = children_.next(*child)) {
      child_index_.emplace(child->id_, child);
    }
    child_index_valid_ = true;
  }
  const auto it = child_index_.find(id);
  return it == child_index_.end() ? nullptr : it->second;
}

void SceneObject::set_id(const std::string& id) {
  id_ = id;
  if (parent_ != nullptr) parent_->child_left();
}

SceneObject* SceneObject::find_object(const std::string& id) {
  if (id_ == id) return this;
  for (SceneObject* child = children_.first(); child != nullptr; child = children_.next(*child)) {
    if (SceneObject* found = child->find_object(id)) return found;
  }
  return nullptr;
}

void SceneObject::set_listener(SceneObjectListener* listener) {
  listener_ = listener;
  for (SceneObject* child = children_.first(); child != nullptr; child = children_.next(*child)) {
    child->set_listener(listener);
  }
}

void SceneObject::set_dirty() {
  dirty_ = true;
  for (SceneObject* child = children_.first(); child != nullptr; child = children_.next(*child)) child->set_dirty();
}

void SceneObject::update_tree(float dt) {
  update(dt);
  for (SceneObject* child = children_.first(); child != nullptr; child = children_.next(*child)) child->update_tree(dt);
}

void SceneObject::draw_tree() {
  // A hidden parent's children still draw when their own effective flag is set.
  if (effective_visible_) draw();
  for (SceneObject* child = children_.first(); child != nullptr; child = children_.next(*child)) child->draw_tree();
}

// [SECTION] playing

void SceneObject::play(bool with_children) {
  player_.play(current_animation_ != nullptr && current_animation_->loop);
  if (!with_children) return;
  for (SceneObject* child = children_.first(); child != nullptr; child = children_.next(*child)) {
    if (!child->slave_) child->play(true);
  }
}

void SceneObject::stop(bool with_children) {
  player_.stop();
  if (!with_children) return;
  for (SceneObject* child = children_.first(); child != nullptr; child = children_.next(*child)) child->stop(true);
}

void SceneObject::pause(bool with_children) {
  player_.pause();
  if (!with_children) return;
  for (SceneObject* child = children_.first(); child != nullptr; child = children_.next(*child)) child->pause(true);
}

void SceneObject::rewind(bool with_children) {
  player_.rewind();
  if (!with_children) return;
  for (SceneObject* child = children_.first(); child != nullptr; child = children_.next(*child)) child->rewind(true);
}

// [SECTION] animations

SceneAnimation& SceneObject::add_animation(const std::string& id) {
  animations_.push_back(std::make_unique<SceneAnimation>(*this));
  SceneAnimation& animation = *animations_.back();
  animation.id = id;
  if (current_animation_ == nullptr) current_animation_ = &animation;
  return animation;
}

bool SceneObject::select_animation(const std::string& id) {
  if (player_.is_running()) player_.stop();
  if (animations_.empty()) return false;
  if (id.empty()) {
    current_animation_ = animations_.front().get();
    return true;
  }
  for (const auto& animation : animations_) {
    if (animation->id == id) {
      current_animation_ = animation.get();
      return true;
    }
  }
  return false;
}

void SceneObject::set_host_color(const uint8_t color[4]) {
  has_host_color_ = true;
  std::memcpy(host_color_, color, sizeof host_color_);
}

}  // namespace e_slide_show
