// The OpenGL 3.3 core device layer: context, render target (FBO), textures with
// staging locks, the two-stage colour shader, batched client-array draws and
// present by framebuffer blit. Owns every GL object it creates; texture records
// outlive the device (they are orphaned, not freed, when it dies).
//
// Index: [SECTION] shaders, [SECTION] creation, [SECTION] render target,
//        [SECTION] frame, [SECTION] state, [SECTION] draws, [SECTION] textures
#include "platform/gl_device.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <EGL/egl.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>

#include "platform/clock.h"
#include "platform/gl_coverage.h"
#include "platform/log.h"
#include "platform/window.h"
#include "platform/x11_geometry.h"

namespace platform {

struct gl_texture {
  gl_device::impl* owner = nullptr;  // null once the device has died
  GLuint id = 0;
  int width = 0;
  int height = 0;
  int format = 0;
  bool locked = false;
  gl_rect lock_rect{};
  std::vector<uint8_t> staging;  // rows of the locked rectangle at the full texture pitch
};

namespace {

// [SECTION] shaders

// Every shader is compiled in variants (the #if switches below), one per
// combination of layout, stage 0 texture, stage 0 colour source and stage 1
// operation, made on first use: a software rasteriser pays for every branch
// and every sample, so the common sprite path is one sample and one multiply.

// Positions: xyz vertices go through v * world * view * projection (row vectors,
// the matrices' own convention); pre-transformed ones are render-target pixels.
// Both end as render-target pixels whose centres sit on whole numbers, so the
// +0.5 shift moves them onto OpenGL's centres (half-way between whole numbers).
// The target is stored with its top row first, so pixel y grows with window y.
// There is no depth buffer: z only has to stay inside the clip volume.
const char* const k_vertex_shader = R"(
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec4 a_colour;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec2 a_uv2;
uniform mat4 u_transform;
uniform vec2 u_target_size;
out vec4 v_colour;
out vec2 v_uv;
out vec2 v_uv2;
void main() {
#if PRETRANSFORMED
  float w = a_position.w > 0.0 ? 1.0 / a_position.w : 1.0;
  vec2 ndc = (a_position.xy + 0.5) * 2.0 / u_target_size - 1.0;
  gl_Position = vec4(ndc * w, 0.0, w);
#else
  vec4 p = vec4(a_position.xyz, 1.0) * u_transform;
  // Device x = (ndc + 1) * W / 2, device y = (1 - ndc) * H / 2, each + 0.5.
  gl_Position = vec4(p.x + p.w / u_target_size.x, -p.y + p.w / u_target_size.y, 0.0, p.w);
#endif
  v_colour = a_colour;
  v_uv = a_uv;
  v_uv2 = a_uv2;
}
)";

// Stage 0: colour = texture x diffuse (or diffuse alone), alpha = texture alpha
// x diffuse alpha; no texture samples as opaque white. Stage 1 (when on)
// combines its texture with stage 0's result.
const char* const k_fragment_shader = R"(
in vec4 v_colour;
in vec2 v_uv;
in vec2 v_uv2;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
out vec4 o_colour;
void main() {
#if HAS_TEXTURE0
  vec4 t0 = texture(u_texture0, v_uv);
#if TEXTURE_COLOUR
  vec4 c = t0 * v_colour;
#else
  vec4 c = vec4(v_colour.rgb, t0.a * v_colour.a);
#endif
#else
  vec4 c = v_colour;
#endif
#if STAGE1 == 1
  c *= texture(u_texture1, v_uv2);
#elif STAGE1 == 2
  c.rgb *= texture(u_texture1, v_uv2).rgb;
#elif STAGE1 == 3
  c.rgb = min(c.rgb + texture(u_texture1, v_uv2).rgb, vec3(1.0));
#endif
  o_colour = c;
}
)";

GLuint compile_shader(GLenum kind, const std::string& source) {
  const GLuint shader = glCreateShader(kind);
  const char* text_source = source.c_str();
  glShaderSource(shader, 1, &text_source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    log_line("GL", "shader does not compile: %s", text);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// [variant keys] bit 0 pre-transformed, bit 1 stage 0 texture, bit 2 colour
// from the texture (only with a texture), bits 3-4 the stage 1 operation.
constexpr int k_variant_count = 32;

int variant_key(bool pretransformed, bool has_texture0, bool texture_colour, int stage1) {
  return (pretransformed ? 1 : 0) | (has_texture0 ? 2 : 0) | (has_texture0 && texture_colour ? 4 : 0) | stage1 << 3;
}

GLuint link_program(int key) {
  const std::string defines = "#version 330 core\n#define PRETRANSFORMED " + std::to_string(key & 1) +
                              "\n#define HAS_TEXTURE0 " + std::to_string((key >> 1) & 1) +
                              "\n#define TEXTURE_COLOUR " + std::to_string((key >> 2) & 1) + "\n#define STAGE1 " +
                              std::to_string((key >> 3) & 3) + "\n";
  const GLuint vertex = compile_shader(GL_VERTEX_SHADER, defines + k_vertex_shader);
  const GLuint fragment = compile_shader(GL_FRAGMENT_SHADER, defines + k_fragment_shader);
  if (vertex == 0 || fragment == 0) {
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetProgramInfoLog(program, sizeof text, nullptr, text);
    log_line("GL", "shader program does not link: %s", text);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// One compiled variant and what it was last sent (uniforms are per program).
struct s_program {
  GLuint id = 0;
  bool failed = false;
  GLint u_transform = -1;
  GLint u_target_size = -1;
  uint64_t transform_sent = 0;  // version of the transform it holds; 0 none
  uint64_t target_sent = 0;     // version of the target size it holds
};

GLenum blend_factor(gl_blend_factor factor) {
  switch (factor) {
    case gl_blend_factor::zero: return GL_ZERO;
    case gl_blend_factor::one: return GL_ONE;
    case gl_blend_factor::src_alpha: return GL_SRC_ALPHA;
    case gl_blend_factor::inv_src_alpha: return GL_ONE_MINUS_SRC_ALPHA;
    case gl_blend_factor::src_colour: return GL_SRC_COLOR;
    case gl_blend_factor::dest_colour: return GL_DST_COLOR;
  }
  return GL_ONE;
}

int layout_stride(gl_layout layout) {
  switch (layout) {
    case gl_layout::xyz: return 24;
    case gl_layout::port: return 32;
    case gl_layout::rhw2: return 40;
  }
  return 24;
}

struct s_format_info {
  GLenum internal_format, format, type;
  int bytes_per_texel;
};

bool format_info(int format, s_format_info* out) {
  switch (format) {
    // Little-endian ARGB words are B, G, R, A bytes: BGRA with reversed packing
    // reads the words themselves, whatever the byte order.
    case k_gl_format_a8r8g8b8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4}; return true;
    // A 0xF000, R 0x0F00, G 0x00F0, B 0x000F: BGRA from the low nibble up.
    case k_gl_format_a4r4g4b4: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2}; return true;
    // R 0xF800, G 0x07E0, B 0x001F: RGB from the high bits down; alpha samples as 1.
    case k_gl_format_r5g6b5: *out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2}; return true;
    default: return false;
  }
}

// Mesa's driver objects ("*_dri.so", "libgallium*") are pinned once a context
// exists: the driver frees some of its start-up allocations only through
// globals of its own, so unloading it with the last context (as EGL does)
// turns them into leak reports, and the next context would pay the reload.
void pin_gl_driver() {
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name != nullptr && (std::strstr(name, "_dri.so") != nullptr || std::strstr(name, "libgallium") != nullptr)) {
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

// A batch is drawn and handed to the driver (glFlush) once it holds this many
// vertices (768 quads): the driver's thread and its rasterizer threads start on
// the first part of a frame while the rest is still being appended. Measured on
// Mesa's software rasterizer: 2,000 sprites 5.7 -> 3.9 ms a frame; much smaller
// batches cost more in per-draw setup than they win.
constexpr size_t k_batch_flush_vertices = 3072;

// What drawing makes the driver hold. Mesa's software rasterizer bins every
// triangle it is given into the tiles it touches and keeps a scene's bins
// until its threads have drawn them; the thread that bins runs far ahead of
// them when the triangles are large, and nothing else makes it wait inside a
// frame. A menu of 5,000 sprites over the whole 800 x 600 frame, one
// 2048 x 2048 image: 1.38 GB peak, the heap's growth all in 64 KB blocks of
// the driver's scenes (heaptrack), against 122 MB for a plain start.
// Waiting, once the draws handed over since the last wait cover 16 frames,
// for the work before that wait: 164 MB with nothing else bounded (at 4
// frames 157, at 64 frames 193). Draw calls are bounded alike: each holds its
// state in the scene (5,000 sprites alternating two images: +230 MB). The
// demo's busiest screen covers 8.8 frames in one frame (a board), its frames
// make 35-75 draw calls, and they never wait.
constexpr uint64_t k_queued_pixel_screens = 16;
constexpr uint64_t k_queued_draw_calls = 1024;
// A batch is handed over once it covers this many frames as well as at
// k_batch_flush_vertices, so that the wait above never sees one batch of 768
// quads each over the whole frame. Handing over more often bounds nothing by
// itself (every 4 frames, no wait: 1.42 GB), and at 4 the demo's boards paid
// an extra flush a frame: at 16 no demo frame reaches it.
constexpr uint64_t k_batch_pixel_screens = 16;

// A batch's bytes go to the driver in one glBufferData with the bytes: the
// driver then takes fresh storage instead of writing into the buffer the draw
// before is still using. Writing into it (an orphaning glBufferData without
// bytes, then glBufferSubData) made Mesa's software rasterizer finish the
// pending draws first: 2,500 sprites sent one by one 28 -> 50 ms a step, and
// 3 -> 34 ms of main-thread CPU without the threaded front end. An upload of
// more than this many bytes is more than that front end queues as one
// command: it waits for the front end's thread and then runs every command
// not yet handed over on the calling thread, draws included, unless they were
// handed over first (glFlush). The 32 x 32 pipe board with its many small
// batches, without and with that glFlush: 1.1 -> 0.4 ms of main-thread CPU a
// frame.
constexpr size_t k_queued_upload = 4096;

// The arenas start with room for the largest batch a flush sends (widest
// layout, a strip's or fan's three indices per vertex, the indices copied in
// behind the vertices): grown from empty, the first frames paid for about ten
// copies and for faulting in every fresh page, inside the frame.
constexpr size_t k_batch_index_room = 3 * k_batch_flush_vertices;
constexpr size_t k_batch_byte_room = k_batch_flush_vertices * 40 + k_batch_index_room * sizeof(uint32_t);

// A vector used as a growing arena: grown by doubling when a draw needs more
// room, never shrunk, so a steady frame allocates nothing per draw.
template <typename T>
T* room_for(std::vector<T>& arena, size_t used, size_t more) {
  if (used + more > arena.size()) arena.resize(std::max(arena.size() * 2, used + more));
  return arena.data() + used;
}

// The first texture refused for want of memory has a line; the atlas names
// each page that goes without, and every later bind would ask again.
void log_memory_failure(const char* call, int width, int height) {
  static std::atomic<bool> s_logged{false};
  if (s_logged.exchange(true)) return;
  log_line("GL", "%s: no memory for %dx%d texels: refused (later refusals get no line)", call, width, height);
}

}  // namespace

struct gl_device::impl {
  gl_device* self = nullptr;
  SDL_Window* sdl_window = nullptr;
  SDL_GLContext context = nullptr;
  s_program programs[k_variant_count];
  int current_program = -1;
  GLuint framebuffer = 0, target_texture = 0;
  GLuint vertex_arrays[3] = {};
  // One stream buffer per layout, holding a flush's vertices and then its
  // triangle list (each vertex array takes it as its element buffer too).
  GLuint vertex_buffers[3] = {};
  GLuint samplers[2] = {};  // stage 0 clamps, stage 1 repeats
  std::unordered_set<gl_texture*> textures;

  // [state as set]
  gl_blend_factor source = gl_blend_factor::src_alpha;
  gl_blend_factor dest = gl_blend_factor::inv_src_alpha;
  bool texture_colour = true;
  gl_texture* stage1_texture = nullptr;
  gl_stage1_op stage1_op = gl_stage1_op::off;
  float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  uint64_t transform_version = 1;  // raised at every change; programs catch up when used
  uint64_t target_version = 1;
  float target_size[2] = {1.0f, 1.0f};

  // [batch] Consecutive draws of one layout and one stage-0 texture under one
  // state (the setters flush before a change): their vertices back to back in
  // batch, the triangle list over them in indices. A flush sends both in one
  // buffer upload and one draw call. Both arrays keep their high-water size.
  // While every draw of the batch is a list its indices would only count
  // 0, 1, 2, ...: none are written, and the flush draws the vertices in order
  // (the same triangles, an eighth fewer bytes to upload for sprites).
  std::vector<uint8_t> batch;
  std::vector<uint32_t> indices;
  size_t batch_bytes = 0;
  size_t batch_vertices = 0;
  size_t index_count = 0;
  bool lists_only = true;  // no index written yet: the batch is its own triangle list
  gl_layout batch_layout = gl_layout::xyz;
  gl_texture* batch_texture = nullptr;
  bool batching = true;    // false: every draw is flushed by itself
  uint64_t batch_pixels = 0;  // covered pixels of the batch (gl_covered_pixels)
  // [queued work] Covered pixels handed to the driver since the last work
  // fence, and that fence (see k_queued_pixel_screens).
  uint64_t handed_pixels = 0;
  uint64_t handed_draws = 0;
  GLsync work_fence = nullptr;
  uint64_t draw_calls = 0;  // draw calls sent to OpenGL

  // [frames in flight] One fence after each present, oldest first; a present
  // that would make more than k_frames_in_flight waits for the oldest.
  GLsync frame_fences[k_frames_in_flight] = {};
  uint64_t fence_presents[k_frames_in_flight] = {};  // the present each fence follows
  int fence_count = 0;
  // Presents made so far, and the newest of them known to be finished: every
  // present up to it has its picture in the window (counted from 1).
  uint64_t presents = 0;
  uint64_t finished_present = 0;
  // [when a picture was shown] A GL timestamp taken after each swap, in a
  // ring of queries reused every k_timed_presents presents, and the tick
  // clock's time at the swap (no picture shows before it is handed over).
  static constexpr int k_timed_presents = 16;
  GLuint present_queries[k_timed_presents] = {};
  uint32_t swapped_at[k_timed_presents] = {};
  bool timed = false;  // the queries were made

  // [bindings as last made]
  GLuint bound_texture0 = ~0u, bound_texture1 = ~0u;
  int bound_layout = -1;

  // The variant for the key, compiled on first use; false when it cannot be made.
  bool use_program(int key) {
    s_program& p = programs[key];
    if (p.id == 0) {
      if (p.failed) return false;
      p.id = link_program(key);
      if (p.id == 0) {
        p.failed = true;
        return false;
      }
      p.u_transform = glGetUniformLocation(p.id, "u_transform");
      p.u_target_size = glGetUniformLocation(p.id, "u_target_size");
      glUseProgram(p.id);
      glUniform1i(glGetUniformLocation(p.id, "u_texture0"), 0);
      glUniform1i(glGetUniformLocation(p.id, "u_texture1"), 1);
      current_program = key;
    }
    if (current_program != key) {
      glUseProgram(p.id);
      current_program = key;
    }
    if (p.transform_sent != transform_version) {
      glUniformMatrix4fv(p.u_transform, 1, GL_FALSE, transform);
      p.transform_sent = transform_version;
    }
    if (p.target_sent != target_version) {
      glUniform2f(p.u_target_size, target_size[0], target_size[1]);
      p.target_sent = target_version;
    }
    return true;
  }

  void bind_unit(GLuint unit, GLuint id, GLuint& bound) {
    if (bound == id) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
    bound = id;
  }

  // Sends the state of the draw about to be issued: layout, stage 0 texture,
  // stage 1. False when its shader variant cannot be made.
  bool prepare(gl_layout layout, gl_texture* texture) {
    // An emptied stage 1 is off whatever its operation: adding an absent
    // texture must not whiten the picture.
    const int stage1 = stage1_texture != nullptr ? static_cast<int>(stage1_op) : 0;
    if (!use_program(variant_key(layout != gl_layout::xyz, texture != nullptr, texture_colour, stage1))) return false;
    const int layout_index = static_cast<int>(layout);
    if (bound_layout != layout_index) {
      glBindVertexArray(vertex_arrays[layout_index]);
      glBindBuffer(GL_ARRAY_BUFFER, vertex_buffers[layout_index]);
      bound_layout = layout_index;
    }
    if (texture != nullptr) bind_unit(0, texture->id, bound_texture0);
    if (stage1 != 0) bind_unit(1, stage1_texture->id, bound_texture1);
    return true;
  }

  void stream(const void* bytes, size_t size) {
    if (size > k_queued_upload) glFlush();  // see k_queued_upload
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), bytes, GL_STREAM_DRAW);
  }

  void drop_batch() {
    batch_pixels = 0;
    batch_bytes = 0;
    batch_vertices = 0;
    index_count = 0;
    lists_only = true;
  }

  // Writes the counting indices a lists-only batch has left implicit, before
  // a strip or fan appends indices of its own.
  void write_list_indices() {
    uint32_t* out = room_for(indices, 0, batch_vertices);
    for (size_t i = 0; i < batch_vertices; ++i) out[i] = static_cast<uint32_t>(i);
    index_count = batch_vertices;
    lists_only = false;
  }

  // Draws the pending batch. Draws only append on the CPU, so this is where
  // the context is first needed: without it the batch is dropped.
  void flush() {
    if (batch_vertices == 0) return;
    handed_pixels += batch_pixels;
    ++handed_draws;
    if (self->ensure_current() && prepare(batch_layout, batch_texture)) {
      if (lists_only) {
        stream(batch.data(), batch_bytes);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_vertices));
        ++draw_calls;
        drop_batch();
        return;
      }
      // The triangle list goes right behind the vertices (a multiple of 8
      // bytes from the start), so the flush is one upload.
      const size_t index_bytes = index_count * sizeof(uint32_t);
      std::memcpy(room_for(batch, batch_bytes, index_bytes), indices.data(), index_bytes);
      stream(batch.data(), batch_bytes + index_bytes);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(index_count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<uintptr_t>(batch_bytes)));
      ++draw_calls;
    }
    drop_batch();
  }

  // Called right after a swap: fences the frame just presented, then waits
  // (without spinning: the driver blocks on its own fence) until no more than
  // k_frames_in_flight are unfinished. A wait that runs out of time (a driver
  // stuck for a second) drops the fence rather than stall the game for good.
  void pace_frames() {
    ++presents;
    if (timed) {
      const size_t slot = static_cast<size_t>(presents % k_timed_presents);
      swapped_at[slot] = time_get_time();
      glQueryCounter(present_queries[slot], GL_TIMESTAMP);
    }
    if (fence_count == k_frames_in_flight) {
      glClientWaitSync(frame_fences[0], GL_SYNC_FLUSH_COMMANDS_BIT, k_frame_wait_ns);
      drop_oldest_fence();
    }
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (fence != nullptr) {
      frame_fences[fence_count] = fence;
      fence_presents[fence_count++] = presents;
      // A fence the driver never got cannot signal: polls do not flush.
      glFlush();
    } else {
      // Nothing to wait for: taken as finished, never as unfinished for good.
      finished_present = presents;
    }
  }

  // A fence waited for (or given up after the wait's limit) counts as finished.
  void drop_oldest_fence() {
    glDeleteSync(frame_fences[0]);
    finished_present = std::max(finished_present, fence_presents[0]);
    for (int i = 1; i < fence_count; ++i) {
      frame_fences[i - 1] = frame_fences[i];
      fence_presents[i - 1] = fence_presents[i];
    }
    --fence_count;
  }

  // Without waiting: drops every fence from the oldest on that has signalled.
  void poll_fences() {
    while (fence_count > 0) {
      GLint status = GL_UNSIGNALED;
      glGetSynciv(frame_fences[0], GL_SYNC_STATUS, 1, nullptr, &status);
      if (status != GL_SIGNALED) return;
      drop_oldest_fence();
    }
  }

  void delete_fences() {
    for (int i = 0; i < fence_count; ++i) glDeleteSync(frame_fences[i]);
    fence_count = 0;
    finished_present = presents;
    drop_work_fence();
  }

  void drop_work_fence() {
    if (work_fence != nullptr) glDeleteSync(work_fence);
    work_fence = nullptr;
    handed_pixels = 0;
    handed_draws = 0;
  }

  // Inside one frame: once the batches drawn since the last work fence cover
  // k_queued_pixel_screens targets or make k_queued_draw_calls draw calls,
  // waits for that fence (the work before it is done) and fences what was
  // drawn since, so the driver never holds much more than twice that much
  // unfinished work (see the constants).
  void bound_queued_work(uint64_t target_pixels) {
    if (handed_pixels <= k_queued_pixel_screens * target_pixels && handed_draws <= k_queued_draw_calls) return;
    if (!self->ensure_current()) return;
    if (work_fence != nullptr) {
      glClientWaitSync(work_fence, GL_SYNC_FLUSH_COMMANDS_BIT, k_frame_wait_ns);
      glDeleteSync(work_fence);
    }
    work_fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    handed_pixels = 0;
    handed_draws = 0;
  }

  static constexpr GLuint64 k_frame_wait_ns = 1000000000;  // 1 s
};

// [SECTION] creation

gl_device::gl_device() : m(std::make_unique<impl>()) { m->self = this; }

std::unique_ptr<gl_device> gl_device::create(os_window& target_window, int width, int height) {
  auto* sdl_window = static_cast<SDL_Window*>(target_window.native_handle());
  if (sdl_window == nullptr) {
    log_line("GL", "no window to draw on");
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GLContext context = SDL_GL_CreateContext(sdl_window);
  if (context == nullptr) {
    log_line("GL", "cannot create an OpenGL 3.3 core context: %s", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<gl_device> device(new gl_device());
  impl& d = *device->m;
  d.sdl_window = sdl_window;
  d.context = context;
  SDL_GL_MakeCurrent(sdl_window, context);
  SDL_GL_SetSwapInterval(0);
  pin_gl_driver();

  // The sprite variant up front: a driver that cannot compile it fails here,
  // not at the first draw.
  if (!d.use_program(variant_key(false, true, true, 0))) return nullptr;

  d.batch.resize(k_batch_byte_room);
  d.indices.resize(k_batch_index_room);

  // Vertex arrays: position, colour (ARGB words read as BGRA bytes), u v, second u v.
  glGenVertexArrays(3, d.vertex_arrays);
  glGenBuffers(3, d.vertex_buffers);
  for (int i = 0; i < 3; ++i) {
    const gl_layout layout = static_cast<gl_layout>(i);
    const GLsizei stride = layout_stride(layout);
    glBindVertexArray(d.vertex_arrays[i]);
    glBindBuffer(GL_ARRAY_BUFFER, d.vertex_buffers[i]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.vertex_buffers[i]);
    const bool xyz = layout == gl_layout::xyz;
    const uintptr_t colour_at = xyz ? 12 : 16;
    const uintptr_t uv_at = xyz ? 16 : 24;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, xyz ? 3 : 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(uintptr_t{0}));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(colour_at));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(uv_at));
    if (layout == gl_layout::rhw2) {
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(uintptr_t{32}));
    }
  }
  glVertexAttrib2f(3, 0.0f, 0.0f);

  // Linear filtering, no mipmaps; stage 0 clamps, stage 1 repeats.
  glGenSamplers(2, d.samplers);
  for (int i = 0; i < 2; ++i) {
    const GLint wrap = i == 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glSamplerParameteri(d.samplers[i], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(d.samplers[i], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(d.samplers[i], GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(d.samplers[i], GL_TEXTURE_WRAP_T, wrap);
    glBindSampler(static_cast<GLuint>(i), d.samplers[i]);
  }

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DITHER);
  glEnable(GL_BLEND);
  // The target has no alpha of its own (as a 32-bit XRGB screen): its alpha
  // stays at the clear's 1.0.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);

  glGenQueries(impl::k_timed_presents, d.present_queries);
  d.timed = glGetError() == GL_NO_ERROR;

  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  device->m_max_texture_size = max_size;
  if (!device->resize_target(width, height)) return nullptr;
  return device;
}

gl_device::~gl_device() {
  if (m->context == nullptr) return;
  SDL_GL_MakeCurrent(m->sdl_window, m->context);
  for (gl_texture* texture : m->textures) {
    glDeleteTextures(1, &texture->id);
    texture->id = 0;
    texture->owner = nullptr;
  }
  m->delete_fences();
  if (m->timed) glDeleteQueries(impl::k_timed_presents, m->present_queries);
  glDeleteSamplers(2, m->samplers);
  glDeleteBuffers(3, m->vertex_buffers);
  glDeleteVertexArrays(3, m->vertex_arrays);
  if (m->framebuffer) glDeleteFramebuffers(1, &m->framebuffer);
  if (m->target_texture) glDeleteTextures(1, &m->target_texture);
  for (s_program& program : m->programs) {
    if (program.id) glDeleteProgram(program.id);
  }
  SDL_GL_MakeCurrent(m->sdl_window, nullptr);
  SDL_GL_DeleteContext(m->context);
}

bool gl_device::ensure_current() {
  if (SDL_GL_GetCurrentContext() == m->context) return true;
  // Another context (a peer renderer in the benchmarks) was made current. The
  // cached bindings stay valid: they are state of this context.
  if (SDL_GL_MakeCurrent(m->sdl_window, m->context) != 0) {
    log_line("GL", "cannot make the context current: %s", SDL_GetError());
    return false;
  }
  return true;
}

// [SECTION] render target

bool gl_device::resize_target(int width, int height) {
  if (width <= 0 || height <= 0 || width > m_max_texture_size || height > m_max_texture_size) {
    log_line("GL", "render target %dx%d is not possible", width, height);
    return false;
  }
  if (!ensure_current()) return false;
  m->flush();
  if (m->framebuffer) glDeleteFramebuffers(1, &m->framebuffer);
  if (m->target_texture) glDeleteTextures(1, &m->target_texture);
  glGenTextures(1, &m->target_texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m->target_texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  // Never left on a unit: the target must not be sampled while drawn into.
  glBindTexture(GL_TEXTURE_2D, 0);
  m->bound_texture0 = 0;
  glGenFramebuffers(1, &m->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m->framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m->target_texture, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log_line("GL", "render target %dx%d is incomplete", width, height);
    return false;
  }
  m_width = width;
  m_height = height;
  glViewport(0, 0, width, height);
  m->target_size[0] = static_cast<float>(width);
  m->target_size[1] = static_cast<float>(height);
  ++m->target_version;
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

// [SECTION] frame

bool gl_device::begin_frame() {
  if (!ensure_current()) return false;
  m->flush();
  glBindFramebuffer(GL_FRAMEBUFFER, m->framebuffer);
  glViewport(0, 0, m_width, m_height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return glGetError() == GL_NO_ERROR;
}

void gl_device::flush() {
  if (!ensure_current()) return;
  m->flush();
}

bool gl_device::drawable_size(int* width, int* height) {
  int w = 0, h = 0;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool x11 = driver != nullptr && std::strcmp(driver, "x11") == 0;
  if (x11) {
    // GLX draws on the X window itself.
    if (!x11::client_size(m->sdl_window, &w, &h)) SDL_GL_GetDrawableSize(m->sdl_window, &w, &h);
  } else {
    // The other drivers draw through EGL: its surface is the truth. Looked up
    // at each call, as SDL may load another EGL library for the next window.
    using get_display_fn = decltype(&eglGetCurrentDisplay);
    using get_surface_fn = decltype(&eglGetCurrentSurface);
    using query_fn = decltype(&eglQuerySurface);
    auto get_display = reinterpret_cast<get_display_fn>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
    auto get_surface = reinterpret_cast<get_surface_fn>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
    auto query = reinterpret_cast<query_fn>(SDL_GL_GetProcAddress("eglQuerySurface"));
    EGLint egl_w = 0, egl_h = 0;
    const EGLSurface surface = get_surface && ensure_current() ? get_surface(EGL_DRAW) : EGL_NO_SURFACE;
    if (get_display && query && surface != EGL_NO_SURFACE && query(get_display(), surface, EGL_WIDTH, &egl_w) &&
        query(get_display(), surface, EGL_HEIGHT, &egl_h)) {
      w = egl_w;
      h = egl_h;
    } else {
      SDL_GL_GetDrawableSize(m->sdl_window, &w, &h);
    }
  }
  if (width) *width = w;
  if (height) *height = h;
  return w > 0 && h > 0;
}

bool gl_device::present(int viewport_x, int viewport_y, int viewport_width, int viewport_height, int display_width,
                        int display_height) {
  if (!ensure_current()) return false;
  m->flush();
  int drawable_width = 0, drawable_height = 0;
  if (!drawable_size(&drawable_width, &drawable_height) || display_width <= 0 || display_height <= 0) return false;
  // Display pixels (top-left origin) to drawable pixels (bottom-left origin).
  const auto scale = [](int value, int to, int from) {
    return static_cast<GLint>(static_cast<int64_t>(value) * to / from);
  };
  const GLint x0 = scale(viewport_x, drawable_width, display_width);
  const GLint x1 = scale(viewport_x + viewport_width, drawable_width, display_width);
  const GLint top = drawable_height - scale(viewport_y, drawable_height, display_height);
  const GLint bottom = drawable_height - scale(viewport_y + viewport_height, drawable_height, display_height);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m->framebuffer);
  glViewport(0, 0, drawable_width, drawable_height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The target's first row is the picture's top: blitting it to the top edge flips it upright.
  const bool same_size = x1 - x0 == m_width && top - bottom == m_height;
  glBlitFramebuffer(0, 0, m_width, m_height, x0, top, x1, bottom, GL_COLOR_BUFFER_BIT,
                    same_size ? GL_NEAREST : GL_LINEAR);
  // Under a threaded GL front end a wait (the swap's, glFinish's) runs the
  // commands not yet handed over on the waiting thread: hand them over first.
  glFlush();
  SDL_GL_SwapWindow(m->sdl_window);
  m->pace_frames();
  // The frame's fence now bounds what this frame left unfinished.
  m->drop_work_fence();
  glBindFramebuffer(GL_FRAMEBUFFER, m->framebuffer);
  glViewport(0, 0, m_width, m_height);
  return glGetError() == GL_NO_ERROR;
}

void gl_device::finish() {
  if (!ensure_current()) return;
  m->flush();
  glFlush();  // see present: the driver's thread, not this one, runs the batch
  glFinish();
}

bool gl_device::read_target(std::vector<uint8_t>& rgba) {
  if (!ensure_current()) return false;
  m->flush();
  rgba.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, m->framebuffer);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

// [SECTION] state

void gl_device::set_blend(gl_blend_factor source, gl_blend_factor dest) {
  if (m->source == source && m->dest == dest) return;
  if (!ensure_current()) return;
  m->flush();
  m->source = source;
  m->dest = dest;
  glBlendFuncSeparate(blend_factor(source), blend_factor(dest), GL_ZERO, GL_ONE);
}

void gl_device::set_stage0_texture_colour(bool from_texture) {
  if (m->texture_colour == from_texture) return;
  m->flush();
  m->texture_colour = from_texture;
}

void gl_device::set_stage1(gl_texture* texture, gl_stage1_op op) {
  // Another device's texture has no name in this context: stage 1 stays empty.
  if (texture != nullptr && texture->owner != m.get()) texture = nullptr;
  if (m->stage1_texture == texture && m->stage1_op == op) return;
  m->flush();
  m->stage1_texture = texture;
  m->stage1_op = op;
}

void gl_device::set_stage1_texture(gl_texture* texture) { set_stage1(texture, m->stage1_op); }

void gl_device::set_transforms(const float world[16], const float view[16], const float projection[16]) {
  // Row-vector product W * V * P, every matrix column by column:
  // element (r, c) of a matrix is entry c * 4 + r.
  float wv[16], wvp[16];
  const auto multiply = [](const float* a, const float* b, float* out) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
        out[c * 4 + r] = sum;
      }
    }
  };
  multiply(world, view, wv);
  multiply(wv, projection, wvp);
  if (std::memcmp(wvp, m->transform, sizeof wvp) == 0) return;
  m->flush();
  // Uploaded as stored (column by column) and used as v * M in the shader.
  std::memcpy(m->transform, wvp, sizeof wvp);
  ++m->transform_version;
}

// [SECTION] draws

uint64_t gl_device::covered_pixels(gl_layout layout, gl_primitive primitive, const void* vertices, int count) const {
  return gl_covered_pixels(layout, primitive, vertices, count, m->transform, m_width, m_height);
}

int gl_device::draw(gl_layout layout, gl_primitive primitive, gl_texture* texture, const void* vertices, int count,
                    uint64_t covered) {
  if (vertices == nullptr || count < 0) return -1;
  impl& d = *m;
  if (texture != nullptr && texture->owner != m.get()) return -1;
  const size_t stride = static_cast<size_t>(layout_stride(layout));

  if (primitive == gl_primitive::line_strip) {
    d.flush();
    if (count < 2) return 0;
    if (!ensure_current() || !d.prepare(layout, texture)) return -1;
    d.stream(vertices, static_cast<size_t>(count) * stride);
    glDrawArrays(GL_LINE_STRIP, 0, count);
    ++d.draw_calls;
    return 0;
  }
  const int triangles = primitive == gl_primitive::list ? count / 3 : count - 2;
  if (triangles <= 0) return 0;
  const auto used = static_cast<size_t>(primitive == gl_primitive::list ? triangles * 3 : count);
  const uint64_t target_pixels = static_cast<uint64_t>(m_width) * static_cast<uint64_t>(m_height);
  const uint64_t pixels = covered != k_coverage_unknown ? covered : covered_pixels(layout, primitive, vertices, count);
  if (d.batch_vertices > 0 && (d.batch_layout != layout || d.batch_texture != texture)) d.flush();
  if (d.batch_vertices + used > k_batch_flush_vertices ||
      (d.batch_vertices > 0 && d.batch_pixels + pixels > k_batch_pixel_screens * target_pixels)) {
    d.flush();
    glFlush();
  }
  d.bound_queued_work(target_pixels);
  d.batch_layout = layout;
  d.batch_texture = texture;
  d.batch_pixels += pixels;
  // Strips and fans become indexed triangle lists over their own vertices, so
  // that consecutive draws of one texture and state go out as one draw call
  // and each vertex is shaded once. The vertices are copied as they are: the
  // pixels are those of the draw made alone.
  const size_t bytes = used * stride;
  std::memcpy(room_for(d.batch, d.batch_bytes, bytes), vertices, bytes);
  d.batch_bytes += bytes;
  if (primitive == gl_primitive::list && d.lists_only) {
    d.batch_vertices += used;
    if (!d.batching) d.flush();
    return 0;
  }
  if (d.lists_only) d.write_list_indices();
  const auto base = static_cast<uint32_t>(d.batch_vertices);
  const auto n = static_cast<uint32_t>(triangles);
  uint32_t* out = room_for(d.indices, d.index_count, static_cast<size_t>(n) * 3);
  switch (primitive) {
    case gl_primitive::list:
      for (uint32_t i = 0; i < n * 3; ++i) out[i] = base + i;
      break;
    case gl_primitive::strip:
      for (uint32_t i = 0; i < n; ++i, out += 3) {
        out[0] = base + i;
        out[1] = base + i + 1;
        out[2] = base + i + 2;
      }
      break;
    case gl_primitive::fan:
      for (uint32_t i = 0; i < n; ++i, out += 3) {
        out[0] = base;
        out[1] = base + i + 1;
        out[2] = base + i + 2;
      }
      break;
    case gl_primitive::line_strip:
      break;
  }
  d.batch_vertices += used;
  d.index_count += static_cast<size_t>(n) * 3;
  if (!d.batching) d.flush();
  return 0;
}

void gl_device::set_batching(bool on) {
  if (!on) m->flush();
  m->batching = on;
}

bool gl_device::batching() const { return m->batching; }

uint64_t gl_device::draw_calls() const { return m->draw_calls; }

int gl_device::frames_in_flight() const { return m->fence_count; }

uint64_t gl_device::presents() const { return m->presents; }

bool gl_device::present_finished(uint64_t present) {
  if (present <= m->finished_present) return true;
  if (!ensure_current()) return false;
  m->poll_fences();
  return present <= m->finished_present;
}

bool gl_device::present_shown_at(uint64_t present, uint32_t* ms) {
  // Only a finished present's timestamp is surely written, and only the last
  // k_timed_presents still have theirs.
  if (!m->timed || present == 0 || present > m->finished_present ||
      m->presents - present >= static_cast<uint64_t>(impl::k_timed_presents) || !ensure_current()) {
    return false;
  }
  const size_t slot = static_cast<size_t>(present % impl::k_timed_presents);
  GLint available = 0;
  glGetQueryObjectiv(m->present_queries[slot], GL_QUERY_RESULT_AVAILABLE, &available);
  if (available == 0) return false;
  GLuint64 finished_ns = 0;
  glGetQueryObjectui64v(m->present_queries[slot], GL_QUERY_RESULT, &finished_ns);
  // The GL's clock now against the tick clock now gives the tick time it finished at.
  GLint64 gl_now_ns = 0;
  glGetInteger64v(GL_TIMESTAMP, &gl_now_ns);
  const uint32_t now = time_get_time();
  if (glGetError() != GL_NO_ERROR) return false;
  const int64_t age_ns = std::max<int64_t>(0, gl_now_ns - static_cast<int64_t>(finished_ns));
  const uint32_t age_ms = static_cast<uint32_t>(std::min<int64_t>(age_ns / 1000000, int64_t{1} << 30));
  // Never before the swap that handed it over (clocks that disagree), never after now.
  const uint32_t swapped = m->swapped_at[slot];
  const uint32_t since_swap = now - swapped;
  *ms = now - std::min(age_ms, since_swap);
  return true;
}

// [SECTION] textures

gl_texture* gl_device::create_texture(int width, int height, int format) {
  s_format_info info{};
  if (!format_info(format, &info)) {
    log_line("GL", "texture format %d is not offered", format);
    return nullptr;
  }
  if (width <= 0 || height <= 0 || width > m_max_texture_size || height > m_max_texture_size) {
    log_line("GL", "texture %dx%d is not possible", width, height);
    return nullptr;
  }
  if (!ensure_current()) return nullptr;
  m->flush();
  // Out of memory (a script may have taken the address space) the texture is
  // refused like any other that cannot be made: the caller goes without it.
  std::unique_ptr<gl_texture> texture;
  try {
    texture = std::make_unique<gl_texture>();
    texture->owner = m.get();
    texture->width = width;
    texture->height = height;
    texture->format = format;
    glGenTextures(1, &texture->id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    m->bound_texture0 = texture->id;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    const std::vector<uint8_t> zeros(static_cast<size_t>(width) * static_cast<size_t>(height) *
                                     static_cast<size_t>(info.bytes_per_texel));
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(info.internal_format), width, height, 0, info.format,
                 info.type, zeros.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
      if (error == GL_OUT_OF_MEMORY) {
        log_memory_failure("create_texture", width, height);
      } else {
        log_line("GL", "cannot create a texture %dx%d in format %d", width, height, format);
      }
      glDeleteTextures(1, &texture->id);
      m->bound_texture0 = ~0u;
      return nullptr;
    }
    m->textures.insert(texture.get());
  } catch (const std::bad_alloc&) {
    log_memory_failure("create_texture", width, height);
    if (texture && texture->id != 0) glDeleteTextures(1, &texture->id);
    m->bound_texture0 = ~0u;
    return nullptr;
  }
  return texture.release();
}

int gl_device::lock_texture(gl_texture* texture, const gl_rect& rect, void** pixels) {
  if (pixels != nullptr) *pixels = nullptr;
  if (texture == nullptr || pixels == nullptr || texture->owner != m.get() || texture->locked) return 0;
  if (rect.left < 0 || rect.top < 0 || rect.right > texture->width || rect.bottom > texture->height ||
      rect.left >= rect.right || rect.top >= rect.bottom) {
    return 0;
  }
  // Whatever the caller does with the texture while it is locked, the draws
  // before the lock are drawn first.
  m->flush();
  s_format_info info{};
  format_info(texture->format, &info);
  const int pitch = texture->width * info.bytes_per_texel;
  try {
    texture->staging.assign(static_cast<size_t>(rect.bottom - rect.top) * static_cast<size_t>(pitch), 0);
  } catch (const std::bad_alloc&) {
    log_memory_failure("lock_texture", rect.right - rect.left, rect.bottom - rect.top);
    return 0;
  }
  texture->locked = true;
  texture->lock_rect = rect;
  *pixels = texture->staging.data() + static_cast<size_t>(rect.left) * static_cast<size_t>(info.bytes_per_texel);
  return pitch;
}

void gl_device::unlock_texture(gl_texture* texture) {
  if (texture == nullptr || !texture->locked || texture->owner != m.get()) return;
  texture->locked = false;
  if (ensure_current()) {
    // A batch drawn later must still see the texels it was drawn with.
    m->flush();
    s_format_info info{};
    format_info(texture->format, &info);
    const gl_rect& r = texture->lock_rect;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    m->bound_texture0 = texture->id;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, texture->width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, info.format, info.type,
                    texture->staging.data() + static_cast<size_t>(r.left) * static_cast<size_t>(info.bytes_per_texel));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  std::vector<uint8_t>().swap(texture->staging);
}

void gl_device::release_texture(gl_texture* texture) {
  if (texture == nullptr) return;
  if (impl* owner = texture->owner) {
    const bool current = owner->self->ensure_current();
    if (current) {
      owner->flush();
    } else if (owner->batch_texture == texture || owner->stage1_texture == texture) {
      // Without the context nothing can be drawn: the pending batch that uses
      // the texture is dropped rather than drawn later with a dead name.
      owner->drop_batch();
    }
    if (owner->batch_texture == texture) owner->batch_texture = nullptr;
    if (owner->stage1_texture == texture) owner->stage1_texture = nullptr;
    if (owner->bound_texture0 == texture->id) owner->bound_texture0 = ~0u;
    if (owner->bound_texture1 == texture->id) owner->bound_texture1 = ~0u;
    owner->textures.erase(texture);
    if (current) glDeleteTextures(1, &texture->id);
  }
  delete texture;
}

int gl_device::texture_width(const gl_texture* texture) { return texture ? texture->width : 0; }

int gl_device::texture_height(const gl_texture* texture) { return texture ? texture->height : 0; }

}  // namespace platform
