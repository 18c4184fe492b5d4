// The slide host: the object factory, the slide-file loader (body, objects,
// animations, keys) and the counting of the objects' codes. Every load failure
// is logged once, naming the file and the element's line.
#include "slide_show/anim_widget.h"

#include <string>
#include <string_view>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/file_pixels.h"
#include "engine_library/formats/content_origin.h"
#include "engine_library/formats/file.h"
#include "engine_library/formats/xml_reader.h"
#include "platform/log.h"
#include "slide_show/scene_controller.h"
#include "slide_show/scene_polygon.h"
#include "slide_show/scene_sound.h"
#include "slide_show/scene_sprite.h"
#include "slide_show/scene_text.h"

namespace e_slide_show {

// [SECTION] loader

// Walks one document into the widget's tree. Attribute names and values are
// views into the document; each is copied once into a terminated buffer.
class c_anim_widget::loader {
 public:
  loader(c_anim_widget& widget, const s_xml_document& document, const char* name)
      : m_widget(widget),
        m_document(document),
        m_name(name),
        m_objects("SLIDE", name, content_budgets::k_slide_objects),
        m_keys("SLIDE", name, content_budgets::k_slide_keys) {}

  bool read_body(const s_xml_node& body) {
    for (const s_xml_node* child = m_document.first_child(&body); child; child = m_document.next_sibling(child)) {
      if (child->name() == "object" && !read_object(*child, m_widget.root_, true)) return false;
    }
    return true;
  }

 private:
  bool fail(const s_xml_node& node, const char* what) {
    const std::string element(node.name());
    platform::log_line("SLIDE", "%s:%d: <%s> %s; the slide is not loaded", m_name, m_document.line_of(&node),
                       element.c_str(), what);
    return false;
  }

  // Calls read(name, value) for every attribute but `type`.
  template <class Read>
  void each_attribute(const s_xml_node& node, Read read) {
    for (const s_xml_attribute& attribute : node.attributes()) {
      if (attribute.name == "type") continue;
      m_attribute_name.assign(attribute.name);
      m_attribute_value.assign(attribute.value);
      read(m_attribute_name.c_str(), m_attribute_value.c_str());
    }
  }

  // An element under `body` configures `parent` (the root) itself; others make
  // a new object of their type under it.
  bool read_object(const s_xml_node& node, SceneObject& parent, bool is_root) {
    if (node.attributes().empty()) return fail(node, "has no attribute");
    // A texture that does not load names this slide and element.
    const s_content_origin_scope origin(m_name, &m_document, &node);
    SceneObject* object = &parent;
    if (!is_root) {
      // Past a budget the slide is refused; the count's line is the only one.
      if (!m_objects.add()) return false;
      const std::string type(node.attribute("type"));
      std::unique_ptr<SceneObject> made = m_widget.create_object(type.c_str());
      SceneObject* raw = made.get();
      each_attribute(node, [raw](const char* name, const char* value) { raw->read_attribute(name, value); });
      // A repeated sibling id: add_child has already destroyed the new object
      // with what was read into it, so the rest of the element goes unread
      // (it would otherwise land in the sibling that holds the id).
      object = parent.add_child(std::move(made));
      if (object != raw) {
        platform::log_line("SLIDE", "%s:%d: a second object with id \"%s\" among siblings is left out", m_name,
                           m_document.line_of(&node), object->id().c_str());
        return true;
      }
    } else {
      each_attribute(node, [object](const char* name, const char* value) { object->read_attribute(name, value); });
    }
    for (const s_xml_node* child = m_document.first_child(&node); child; child = m_document.next_sibling(child)) {
      const std::string_view name = child->name();
      if (name == "animation") {
        if (!read_animation(*child, *object)) return false;
      } else if (name == "animations") {
        for (const s_xml_node* a = m_document.first_child(child); a; a = m_document.next_sibling(a)) {
          if (a->name() == "animation" && !read_animation(*a, *object)) return false;
        }
      } else if (name == "childs") {
        for (const s_xml_node* o = m_document.first_child(child); o; o = m_document.next_sibling(o)) {
          if (o->name() == "object" && !read_object(*o, *object, false)) return false;
        }
      }
    }
    object->select_animation("");
    return true;
  }

  bool read_animation(const s_xml_node& node, SceneObject& object) {
    SceneAnimation& animation = object.add_animation("");
    if (node.attributes().empty()) return fail(node, "has no attribute");
    each_attribute(node, [&animation](const char* name, const char* value) { animation.read_attribute(name, value); });
    for (const s_xml_node* child = m_document.first_child(&node); child; child = m_document.next_sibling(child)) {
      if (child->name() != "key") continue;
      if (child->attributes().empty()) return fail(*child, "has no attribute");
      if (!m_keys.add()) return false;
      std::unique_ptr<SceneObjectKey> key = object.create_key();
      SceneObjectKey* raw = key.get();
      each_attribute(*child, [raw](const char* name, const char* value) { raw->read_attribute(name, value); });
      // A later key at the same frame replaces the earlier one's values.
      animation.ensure_key(key->frame)->copy(raw);
    }
    return true;
  }

  c_anim_widget& m_widget;
  const s_xml_document& m_document;
  const char* m_name;
  std::string m_attribute_name;
  std::string m_attribute_value;
  s_content_budget_count m_objects;
  s_content_budget_count m_keys;
};

// [SECTION] widget

c_anim_widget::c_anim_widget() = default;

c_anim_widget::~c_anim_widget() = default;

void c_anim_widget::draw() { root_.draw_tree(); }

void c_anim_widget::update(int milliseconds) { root_.update_tree(static_cast<float>(milliseconds) * 0.001f); }

std::unique_ptr<SceneObject> c_anim_widget::create_object(const char* type) {
  const std::string_view kind = type != nullptr ? type : "";
  if (kind == "dummy") return std::make_unique<SceneObject>();
  if (kind == "text") return std::make_unique<SceneText>();
  if (kind == "polygon") return std::make_unique<ScenePolygon>();
  if (kind == "sound") return std::make_unique<SceneSound>();
  if (kind == "controller") return std::make_unique<SceneController>();
  return std::make_unique<SceneSprite>();
}

bool c_anim_widget::load_scene(const char* path) {
  root_.reset();
  s_xml_document document;
  const char* name = path != nullptr ? path : "(no name)";
  // The size first: past the budget nothing of the file is read.
  s_file file;
  if (path != nullptr && file.open(path, s_file::mode_read)) {
    const size_t bytes = file.size();
    file.close();
    if (!content_budget_allows("SLIDE", name, content_budgets::k_slide_file_bytes, bytes)) return false;
  }
  const bool readable = path != nullptr && document.load(path);
  return load_document(document, readable, name);
}

bool c_anim_widget::load_scene_from_memory(const void* bytes, size_t size, const char* name) {
  root_.reset();
  s_xml_document document;
  if (name == nullptr) name = "memory";
  if (!content_budget_allows("SLIDE", name, content_budgets::k_slide_file_bytes, size)) return false;
  const bool readable = document.load_from_memory(bytes, size, "", name);
  return load_document(document, readable, name);
}

bool c_anim_widget::load_document(const s_xml_document& document, bool readable, const char* name) {
  const s_xml_node* body = readable ? document.root() : nullptr;
  if (body == nullptr) {
    platform::log_line("SLIDE", "%s: the slide cannot be read", name);
    return false;
  }
  if (body->name() != "body") {
    const std::string element(body->name());
    platform::log_line("SLIDE", "%s:%d: the root element is <%s>, not <body>; the slide is not loaded", name,
                       document.line_of(body), element.c_str());
    return false;
  }
  loader reader(*this, document, name);
  // Past its pixel budget a slide is refused like any other failed slide, and
  // what it had loaded goes with it.
  const s_file_pixels_scope pixels("SLIDE", name);
  if (!reader.read_body(*body) || pixels.refused()) {
    if (pixels.refused()) root_.reset();
    return false;
  }
  root_.rewind(true);
  root_.set_listener(this);
  return true;
}

bool c_anim_widget::is_playing() const { return root_.player().is_running() || running_count_ > 0; }

bool c_anim_widget::is_root_stopped() const { return !root_.player().is_running(); }

void c_anim_widget::tell(SceneObject& object, int code) {
  if (listener_ != nullptr) listener_->on_object_event(object, code);
}

void c_anim_widget::on_object_event(SceneObject& object, int code) {
  switch (code) {
    case player_started:
      if (running_count_ == 0) tell(object, widget_first_started);
      tell(object, widget_object_started);
      ++running_count_;
      break;
    case player_stopped:
      --running_count_;
      if (object.player().is_paused()) --paused_count_;
      tell(object, widget_object_stopped);
      if (running_count_ == 0) tell(object, widget_all_stopped);
      break;
    case player_restarted: tell(object, widget_object_restarted); break;
    case player_looped: tell(object, widget_object_looped); break;
    case player_key_reached: tell(object, widget_object_key); break;
    case player_updated: tell(object, widget_object_updated); break;
    case player_paused:
      ++paused_count_;
      tell(object, widget_object_paused);
      break;
    case player_resumed:
      --paused_count_;
      tell(object, widget_object_resumed);
      break;
    default: break;  // the matrix code
  }
}

}  // namespace e_slide_show
