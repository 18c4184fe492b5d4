// The controller kind and its key.
#include "slide_show/scene_controller.h"

#include <cstring>

#include "slide_show/scene_values.h"

namespace e_slide_show {

namespace {

bool is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

// Names longer than this allocate once when first copied; slide ids are short.
constexpr size_t k_name_room = 31;

}  // namespace

void SceneControllerKey::set_defaults() {
  SceneObjectKey::set_defaults();
  command = 0;
  object_name.clear();
  object_name.reserve(k_name_room);
}

bool SceneControllerKey::copy(const SceneObjectKey* other) {
  if (!SceneObjectKey::copy(other)) return false;
  if (const auto* controller = dynamic_cast<const SceneControllerKey*>(other)) {
    command = controller->command;
    object_name.assign(controller->object_name);  // reuses the room it has
  }
  return true;
}

void SceneControllerKey::interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
  SceneObjectKey::interpolate(a, b, t);
  if (const auto* ca = dynamic_cast<const SceneControllerKey*>(&a)) {
    command = ca->command;
    object_name.assign(ca->object_name);
  }
}

bool SceneControllerKey::read_attribute(const char* name, const char* value) {
  if (SceneObjectKey::read_attribute(name, value)) return true;
  if (name == nullptr || value == nullptr) return false;
  if (is(name, "cntrl_cmd")) {
    command = read_unsigned_value(value);
    return true;
  }
  if (is(name, "cntrl_object")) {
    object_name = value;
    return true;
  }
  return false;
}

SceneController::SceneController() {
  SceneController::reset();
  bind_player();
}

SceneController::~SceneController() = default;

void SceneController::on_player_event(SceneObjectPlayer& player, int code) {
  SceneObject::on_player_event(player, code);
  if (&player != &this->player() || code != player_key_reached || target_ == nullptr) return;
  // The key was applied before its code was sent: command and target are the reached key's.
  if (command_ == command_play) {
    if (target_ != this) {
      target_->play(true);
      return;
    }
    // Naming itself, it plays only what lies below it: its own player is the
    // one reporting, and a key at the end of a pass is reported from the
    // player's stop, where a new play would start it twice and leave the
    // host counting one run too many.
    for (SceneObject* child = first_child(); child != nullptr; child = child->next_sibling()) {
      if (!child->is_slave()) child->play(true);
    }
  }
  if (command_ == command_stop) target_->stop(true);
}

std::unique_ptr<SceneObjectKey> SceneController::create_key() { return std::make_unique<SceneControllerKey>(); }

void SceneController::apply_key(const SceneObjectKey& key) {
  SceneObject::apply_key(key);
  const auto* controller = dynamic_cast<const SceneControllerKey*>(&key);
  if (controller == nullptr) return;
  command_ = controller->command;
  if (controller->object_name != target_name_) {
    target_name_.assign(controller->object_name);
    target_ = find_object(target_name_);
  }
}

void SceneController::reset() {
  SceneObject::reset();
  target_ = nullptr;
  target_name_.clear();
  target_name_.reserve(k_name_room);
  command_ = 0;
}

}  // namespace e_slide_show
