// The controller kind: when one of its keys is reached it plays (command 1) or
// stops (command 2) another object's animation, with that object's children.
// The target is named by the key and searched among the controller itself and
// its descendants; it is looked up again only when a key names another object.
#pragma once

#include <memory>
#include <string>

#include "slide_show/scene_object.h"

namespace e_slide_show {

class SceneControllerKey : public SceneObjectKey {
 public:
  SceneControllerKey() { SceneControllerKey::set_defaults(); }

  void set_defaults() override;
  bool copy(const SceneObjectKey* other) override;
  // Command and object name from a.
  void interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) override;
  // `cntrl_cmd`, `cntrl_object`.
  bool read_attribute(const char* name, const char* value) override;

  unsigned command = 0;
  std::string object_name;
};

class SceneController : public SceneObject {
 public:
  enum : unsigned { command_play = 1, command_stop = 2 };

  SceneController();
  ~SceneController() override;

  // On a reached key: the key's command on the key's target.
  void on_player_event(SceneObjectPlayer& player, int code) override;
  std::unique_ptr<SceneObjectKey> create_key() override;
  void apply_key(const SceneObjectKey& key) override;
  void reset() override;

  // [state]
  SceneObject* target() const { return target_; }
  const std::string& target_name() const { return target_name_; }
  unsigned command() const { return command_; }

 private:
  SceneObject* target_ = nullptr;  // this object or a descendant; never owned
  std::string target_name_;
  unsigned command_ = 0;
};

}  // namespace e_slide_show
