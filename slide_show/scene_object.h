// The node of a story slide's object tree: the plain ("dummy") object, which
// draws nothing, and the base of every other kind. Owns its children (heap
// objects that joined through add_child), its animations and its player;
// computes the inherited visibility and colour and the world matrix. Logical
// 800 x 600 pixels, y down; angles radians; colours red, green, blue, alpha.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine_library/maths/matrix.h"
#include "slide_show/intrusive_list.h"
#include "slide_show/scene_animation.h"
#include "slide_show/scene_object_key.h"
#include "slide_show/scene_object_player.h"

namespace e_slide_show {

class SceneObject;

// The host's view of the tree: the player codes 0 to 7 of every object, and
// code 8 when an object's world matrix was recomputed.
enum : int { object_matrix_changed = 8 };

class SceneObjectListener {
 public:
  virtual void on_object_event(SceneObject& object, int code) = 0;

 protected:
  ~SceneObjectListener() = default;
};

class SceneObject : public INTRUSIVE::ilist_node_d<0>, public SceneObjectPlayerListener {
 public:
  // Starts with its defaults (reset) and its player bound. A kind's constructor
  // calls its own reset() and bind_player() again: virtual calls made here reach
  // only this class.
  SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // [virtual operations, in slot order]
  // Codes of the object's own player: a slave tracks running; codes 0 to 7 go on to the listener.
  void on_player_event(SceneObjectPlayer& player, int code) override;
  // Destroys the children, then the animations and the player; unlinks itself.
  // Reports nothing: the host may itself be going.
  virtual ~SceneObject();
  virtual std::unique_ptr<SceneObjectKey> create_key();
  // Current values := the key's; the object and its subtree become dirty.
  virtual void apply_key(const SceneObjectKey& key);
  virtual void get_key(SceneObjectKey& key) const;
  // Stops the players of the subtree first (each reports its stop), so no
  // player is left pointing into the keys and animations destroyed here.
  virtual void reset();
  // Replaces the current animation's keys by "now" at frame 0 and `key` at its frame, then plays once.
  virtual void animate_to_key(const SceneObjectKey& key);
  // `id`, `draw_mode`, `visibility`, `inherit_prop`/`derived`, `particle`/`slave`;
  // true when recognised and parsed (`type` belongs to the factory).
  virtual bool read_attribute(const char* name, const char* value);
  virtual void finish_load();
  // Advances the player by dt seconds; then, when dirty or hosted, inheritance and world matrix.
  virtual void update(float dt);
  // local := T(position) S(scale) R(angle) T(-centre).
  virtual void build_local_matrix(s_matrix_3x3& local);
  virtual void notify_matrix();
  virtual void draw();

  // [tree]
  // Appends `object` and takes it; when a direct child already has its id (two
  // children without an id count as equal) the new object is destroyed here,
  // with everything read into it, and the existing child is the result.
  SceneObject* add_child(std::unique_ptr<SceneObject> object);
  SceneObject* find_child(const std::string& id) const;  // direct children
  SceneObject* find_object(const std::string& id);       // this object or below, depth first
  void remove_children();
  void set_listener(SceneObjectListener* listener);  // the whole subtree
  void set_dirty();                                  // the whole subtree
  void update_tree(float dt);                        // parents before children
  void draw_tree();
  SceneObject* parent() const { return parent_; }
  SceneObject* first_child() const { return children_.first(); }
  SceneObject* next_sibling() const { return parent_ == nullptr ? nullptr : parent_->children_.next(*this); }

  // [playing] The player's operation, then with_children on every child
  // recursively; play skips slave children and their subtrees.
  void play(bool with_children);
  void stop(bool with_children);
  void pause(bool with_children);
  void rewind(bool with_children);

  // [animations] The first animation added becomes the current one.
  SceneAnimation& add_animation(const std::string& id);
  // Stops the player; an empty id selects the first animation; false when none fits.
  bool select_animation(const std::string& id);
  SceneAnimation* current_animation() const { return current_animation_; }
  size_t animation_count() const { return animations_.size(); }

  // [state]
  const std::string& id() const { return id_; }
  void set_id(const std::string& id);
  SceneObjectPlayer& player() { return player_; }
  const SceneObjectPlayer& player() const { return player_; }
  SceneObjectListener* listener() const { return listener_; }
  // The host gives the root its screen colour, so every inheriting object follows the screen's fades.
  void set_host_color(const uint8_t color[4]);
  void clear_host_color() { has_host_color_ = false; }
  bool is_slave() const { return slave_; }
  bool is_running() const { return running_; }
  bool effective_visible() const { return effective_visible_; }
  const uint8_t* effective_color() const { return effective_color_; }
  const s_matrix_3x3& world_matrix() const { return world_; }
  unsigned draw_mode() const { return draw_mode_; }
  bool is_dirty() const { return dirty_; }

 protected:
  void bind_player() { player_.bind(*this); }

  // [current values] As in the key. Until a key is applied the colour is 0, 0, 0, 0,
  // so an object without keys (and whatever inherits from it) draws nothing.
  float position_x_ = 0, position_y_ = 0;
  float center_x_ = 0, center_y_ = 0;
  float scale_x_ = 1, scale_y_ = 1;
  float angle_ = 0;
  uint8_t color_[4] = {0, 0, 0, 0};
  bool inherit_color_ = false;
  bool visible_ = true;

 private:
  void update_inherited();
  void update_matrix();

  INTRUSIVE::ilist<SceneObject, 0> children_;  // in the order they were added
  // The direct children by id, the first of each id in list order: add_child
  // and find_child look a sibling up here instead of comparing every one (a
  // slide of 100,000 siblings took minutes). A child that leaves or changes
  // its id marks it stale; the next lookup rebuilds it from the list.
  void child_left() { child_index_valid_ = false; }
  mutable std::unordered_map<std::string, SceneObject*> child_index_;
  mutable bool child_index_valid_ = true;
  SceneObject* parent_ = nullptr;
  bool has_host_color_ = false;
  uint8_t host_color_[4] = {255, 255, 255, 255};
  std::string id_;
  std::vector<std::unique_ptr<SceneAnimation>> animations_;  // file order
  SceneObjectPlayer player_;
  SceneObjectListener* listener_ = nullptr;
  unsigned draw_mode_ = 0;
  bool visibility_ = true;          // object attribute
  bool inherit_properties_ = true;  // object attribute
  bool running_ = false;            // slaves only: whether their animation runs
  bool effective_visible_ = false;
  uint8_t effective_color_[4] = {0, 0, 0, 0};
  bool dirty_ = true;
  s_matrix_3x3 world_;
  bool slave_ = false;
  SceneAnimation* current_animation_ = nullptr;
};

}  // namespace e_slide_show
