// The host of one story slide: owns the root object, builds the object tree
// from a slide file, and gives its screen play, update, draw and the running
// state. A plain object the screen embeds and forwards its step and drawing
// to, not a GUI node. Counts the objects whose animations run or are paused.
#pragma once

#include <cstddef>
#include <memory>

#include "slide_show/scene_object.h"

class s_xml_document;
class s_xml_node;

namespace e_slide_show {

// Codes the widget sends its own listener.
enum anim_widget_code : int {
  widget_first_started = 0,  // the running count left 0
  widget_all_stopped = 1,    // the running count reached 0
  widget_object_started = 2,
  widget_object_stopped = 3,
  widget_object_restarted = 4,
  widget_object_key = 5,
  widget_object_looped = 6,
  widget_object_updated = 7,
  widget_object_paused = 8,
  widget_object_resumed = 9,
};

class c_anim_widget : public SceneObjectListener {
 public:
  c_anim_widget();
  c_anim_widget(const c_anim_widget&) = delete;
  c_anim_widget& operator=(const c_anim_widget&) = delete;

  // [virtual operations, in slot order]
  // Counts the objects' codes and passes them on as the widget's own codes.
  void on_object_event(SceneObject& object, int code) override;
  // Destroys the root and with it the whole slide (which reports nothing).
  virtual ~c_anim_widget();
  virtual void draw();
  // One step of `milliseconds` (10 for the game's step).
  virtual void update(int milliseconds);
  // The factory: "dummy", "sprite", "text", "polygon", "sound", "controller";
  // any other type (the empty one too) is a sprite.
  virtual std::unique_ptr<SceneObject> create_object(const char* type);

  // [loading] The root is reset first. False, with a log line naming the file
  // (and the line where known), when the file cannot be read, its root element
  // is not "body", or an element has no attribute; what was built before the
  // failure stays until the next load. On success every object shows its
  // frame-0 key and reports to this widget.
  bool load_scene(const char* path);
  // The same over text in memory; name labels the log lines.
  bool load_scene_from_memory(const void* bytes, size_t size, const char* name);

  // [state]
  // The root's animation runs, or some object's does.
  bool is_playing() const;
  bool is_root_stopped() const;
  SceneObject& root() { return root_; }
  const SceneObject& root() const { return root_; }
  void set_listener(SceneObjectListener* listener) { listener_ = listener; }
  int running_count() const { return running_count_; }
  int paused_count() const { return paused_count_; }

 private:
  class loader;

  bool load_document(const s_xml_document& document, bool readable, const char* name);
  void tell(SceneObject& object, int code);

  SceneObject root_;
  SceneObjectListener* listener_ = nullptr;
  int running_count_ = 0;
  int paused_count_ = 0;
};

}  // namespace e_slide_show
