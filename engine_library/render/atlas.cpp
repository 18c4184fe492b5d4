// Atlas descriptions: the XML description reader, the img/atl number reader and
// the page-size and set-choice rules. Reads only; the pages are built by the
// atlas store. Every failure logs one "TEXTURE:" line naming the file.
#include "engine_library/render/atlas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/number_text.h"
#include "engine_library/formats/xml_reader.h"
#include "platform/log.h"

namespace e_engine {

namespace {

// atof of the kept characters, then a cast toward zero; saturated because a
// description may hold any digits at all.
int32_t truncate_number(const std::string& text) {
  double value = text_to_double(text);
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// What reading one description carries from element to element: its name,
// the slots made so far against the file's budget, and whether a bad count
// has been reported (one line a file, however many elements have one).
struct s_description_reader {
  const char* file_name;
  s_content_budget_count entries;
  bool count_reported = false;
};

// The count attribute of an element, made sane: absent or negative gives 0,
// more than k_atlas_count_limit is capped. The first such count is logged.
int read_count(const s_xml_node* node, s_description_reader& reader) {
  int count = 0;
  node->attribute_int("cnt", &count);
  if (count >= 0 && count <= k_atlas_count_limit) return count;
  if (!reader.count_reported) {
    reader.count_reported = true;
    if (count < 0) {
      platform::log_line("TEXTURE", "%s: <%.*s> has a negative cnt %d, taken as 0", reader.file_name,
                         static_cast<int>(node->name().size()), node->name().data(), count);
    } else {
      platform::log_line("TEXTURE", "%s: <%.*s> cnt %d capped at %d", reader.file_name,
                         static_cast<int>(node->name().size()), node->name().data(), count,
                         k_atlas_count_limit);
    }
  }
  return count < 0 ? 0 : k_atlas_count_limit;
}

// Slots are only made for children that exist: a slot past the last child
// could never be filled, and a huge cnt must not cost memory.
size_t slot_count(const s_xml_document& document, const s_xml_node* node, int count) {
  size_t children = 0;
  for (const s_xml_node* child = document.first_child(node);
       child != nullptr && children < static_cast<size_t>(count); child = document.next_sibling(child)) {
    ++children;
  }
  return children;
}

// Allocates the slots of one level and walks the children: the i-th child fills
// slot i when it bears the expected name. False when the file's slots go past
// their budget (its line logged) or allocation fails.
template <class Storage, class Fill>
bool read_children(const s_xml_document& document, const s_xml_node* node, int count,
                   std::string_view child_name, s_description_reader& reader, Storage& storage, Fill fill) {
  size_t slots = slot_count(document, node, count);
  if (!reader.entries.add(slots)) return false;
  if (!storage.alloc(slots)) return false;
  size_t index = 0;
  for (const s_xml_node* child = document.first_child(node); child != nullptr && index < slots;
       child = document.next_sibling(child), ++index) {
    if (child->name() == child_name) {
      if (!fill(child, storage[index])) return false;
    }
  }
  return true;
}

bool read_page(const s_xml_document& document, const s_xml_node* node, s_description_reader& reader,
               s_atlas_texture& page) {
  page.page_name = std::string(node->attribute("bmp"));
  return read_children(document, node, read_count(node, reader), "tex", reader, page,
                       [](const s_xml_node* tex, s_atlas_piece& piece) {
                         read_atlas_rect(tex->attribute("img"), &piece.source);
                         read_atlas_rect(tex->attribute("atl"), &piece.page);
                         piece.name = std::string(tex->attribute("name"));
                         return true;
                       });
}

bool read_set(const s_xml_document& document, const s_xml_node* node, s_description_reader& reader,
              s_atlas_set& set) {
  int value = 0;
  if (node->attribute_int("w", &value)) set.page_width = value;
  value = 0;
  if (node->attribute_int("h", &value)) set.page_height = value;
  return read_children(document, node, read_count(node, reader), "atlas", reader, set,
                       [&](const s_xml_node* atlas, s_atlas_texture& page) {
                         return read_page(document, atlas, reader, page);
                       });
}

}  // namespace

// [img/atl numbers]

int read_atlas_numbers(std::string_view text, int32_t out[4]) {
  std::string number;
  int commas = 0;
  int stored = 0;
  for (char c : text) {
    if (c == ',') {
      if (commas < 3) {
        out[commas] = truncate_number(number);
        stored = commas + 1;
      }
      ++commas;
      number.clear();
    } else if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
      number.push_back(c);
    }
  }
  if (commas == 3) {
    out[3] = truncate_number(number);
    stored = 4;
  }
  return stored;
}

int read_atlas_rect(std::string_view text, s_atlas_rect* rect) {
  int32_t values[4] = {rect->x1, rect->y1, rect->x2, rect->y2};
  int stored = read_atlas_numbers(text, values);
  rect->x1 = values[0];
  rect->y1 = values[1];
  rect->x2 = values[2];
  rect->y2 = values[3];
  return stored;
}

// [description reader]

bool read_atlas_description(const s_xml_document& document, const char* file_name, s_atlas* atlas) {
  atlas->free();
  atlas->name = file_name;
  const s_xml_node* root = document.root();
  if (root == nullptr || root->name() != "a") {
    platform::log_line("TEXTURE", "%s: not an atlas description (no root <a>)", file_name);
    return false;
  }
  s_description_reader reader{file_name, {"TEXTURE", file_name, content_budgets::k_atlas_entries}};
  int count = read_count(root, reader);
  if (count == 0) {
    platform::log_line("TEXTURE", "%s: the atlas has no sets (cnt 0)", file_name);
    return false;
  }
  bool read = read_children(document, root, count, "atlas_set", reader, *atlas,
                            [&](const s_xml_node* node, s_atlas_set& set) {
                              return read_set(document, node, reader, set);
                            });
  if (!read) {
    atlas->free();
    // Over the budget the one line is out already.
    if (!reader.entries.exceeded()) {
      platform::log_line("TEXTURE", "%s: out of memory reading the atlas description", file_name);
    }
    return false;
  }
  return true;
}

bool load_atlas_description(const char* file_name, s_atlas* atlas) {
  s_xml_document document;
  // The XML reader names a file it cannot read or refuses.
  if (!document.load(file_name)) {
    atlas->free();
    return false;
  }
  return read_atlas_description(document, file_name, atlas);
}

bool read_atlas_description_from_memory(const void* bytes, size_t size, const char* name,
                                        s_atlas* atlas) {
  s_xml_document document;
  if (!document.load_from_memory(bytes, size, "", name)) {
    atlas->free();
    return false;
  }
  return read_atlas_description(document, name, atlas);
}

// [page size and set choice]

int atlas_page_limit(int device_max) {
  if (device_max >= 1024) return 1024;
  if (device_max < 512) return 256;
  return 512;
}

const s_atlas_set* choose_atlas_set(const s_atlas& atlas, int width_limit, int height_limit) {
  for (size_t i = atlas.count(); i-- > 0;) {
    const s_atlas_set& set = atlas[i];
    // An empty slot or a zero-sized set would build pages that hold nothing.
    if (set.page_width <= 0 || set.page_height <= 0) continue;
    if (set.page_width <= width_limit && set.page_height <= height_limit) return &set;
  }
  return nullptr;
}

}  // namespace e_engine
