/*
 * Queues named drawing jobs, draws pictures with cairo and writes them as PNG files below one
 * output folder. A picture job makes its own canvas, lets a callback draw on it and saves it;
 * saving undoes cairo's premultiplied colour, picks a palette when the colours allow it, and
 * records the file's relative name under a lock. The output folder and the font index are
 * process-wide and must be set up before jobs draw, while font handles are kept per thread. Path
 * helpers only append to the context's current path, and the painting helpers then use that path
 * up, so the icons are layers of path followed by paint, back to front.
 */
#include "Gen.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace gen {

// ---- jobs ---------------------------------------------------------------------------------------
std::vector<Job>& jobs() {
  // A function-local static is built on first use, so jobs can also be added while other static
  // objects are still being initialised.
  static std::vector<Job> list;
  return list;
}
// Only queues the work; nothing is drawn until someone calls the stored function. The list has no
// lock, so add jobs from one thread.
void addJob(std::string name, std::function<void()> run) { jobs().push_back({std::move(name), std::move(run)}); }

// Everything is captured by value because the job runs after this call has returned. The canvas is
// created inside the job, so queued pictures hold no pixels and no two jobs share a surface.
void picture(const std::string& name, int w, int h, Draw draw) {
  addJob(name, [name, w, h, draw] {
    Canvas c(w, h);
    draw(c.cr, w, h);
    c.save(name);
  });
}

// ---- output -------------------------------------------------------------------------------------
static std::string gOutDir = ".";
// Hands out a reference to the global itself, so a later setOutDir changes what a kept reference
// reads.
const std::string& outDir() { return gOutDir; }
// Set this before any job runs: savePng and savePngRgba read the folder without a lock.
void setOutDir(const std::string& dir) { gOutDir = dir; }

namespace {

// Guards gWritten only. It is taken after a file has been closed, so pictures saved from several
// threads are encoded in parallel.
std::mutex gWrittenLock;
std::vector<std::string> gWritten;

// The colours of a picture in order of first appearance and each pixel's index among them, when there
// are at most 256; false otherwise. Line art and flat pieces have few colours and long runs of one.
bool paletteOf(const uint8_t* rgba, size_t pixels, std::vector<uint32_t>& colours, std::vector<uint8_t>& index) {
  constexpr size_t kSlots = 1024;  // open addressing, at most a quarter full
  uint32_t keys[kSlots];
  int16_t values[kSlots];
  // -1 marks a free slot. Keys need no initial value because a key is read only where the slot's
  // value is 0 or more.
  std::fill(values, values + kSlots, int16_t{-1});
  colours.clear();
  index.resize(pixels);
  // Remembers the previous pixel's colour so that a run of one colour skips the table lookup.
  uint32_t last = 0;
  int lastIndex = -1;
  for (size_t i = 0; i < pixels; ++i) {
    uint32_t c;
    std::memcpy(&c, rgba + i * 4, 4);
    // The lastIndex test matters for the first pixel: a clear black pixel is 0, equal to the
    // initial value of last, and would otherwise be given index -1.
    if (c != last || lastIndex < 0) {
      // Unsigned multiplication wraps at 32 bits, and shifting right by 22 leaves 0 to 1023,
      // exactly the range of kSlots. Changing the table size means changing this shift too.
      size_t slot = (c * 2654435761u) >> 22;  // the top 10 bits
      while (values[slot] >= 0 && keys[slot] != c) slot = (slot + 1) & (kSlots - 1);
      if (values[slot] < 0) {
        // The 257th distinct colour ends the search. Both output vectors are then only partly
        // filled and must not be used.
        if (colours.size() == 256) return false;
        keys[slot] = c;
        // The index is the position the colour is about to take in the list, so it must be read
        // before the push.
        values[slot] = static_cast<int16_t>(colours.size());
        colours.push_back(c);
      }
      last = c;
      lastIndex = values[slot];
    }
    index[i] = static_cast<uint8_t>(lastIndex);
  }
  return true;
}

}  // namespace

namespace {

// For each of `out` new cells along a line of `in` pixels: the pixels it covers and how much of each.
struct Span {
  // The source pixel that weights[0] belongs to; the weights after it are for the pixels that
  // follow.
  int first = 0;
  std::vector<double> weights;  // sum to 1
};

// Splits the line into equal cells, with edge pixels shared in proportion. For 5 pixels into 2
// cells the step is 2.5: the first cell takes pixels 0, 1, 2 with weights 0.4, 0.4, 0.2, and the
// second starts at pixel 2 with 0.2, 0.4, 0.4. Both sizes must be above zero.
std::vector<Span> spansOf(int in, int out) {
  std::vector<Span> spans(static_cast<size_t>(out));
  const double step = static_cast<double>(in) / out;
  for (int o = 0; o < out; ++o) {
    const double from = o * step, to = (o + 1) * step;
    Span& s = spans[static_cast<size_t>(o)];
    s.first = static_cast<int>(std::floor(from));
    // The test against the line's length stops rounding in the last cell's end from reaching one
    // pixel too far.
    for (int i = s.first; i < in && i < to; ++i)
      s.weights.push_back((std::min<double>(i + 1, to) - std::max<double>(i, from)) / step);
  }
  return spans;
}

}  // namespace

// Box-filters in two passes, first each row to outW cells, then the columns to outH. This needs
// far fewer reads than visiting the whole source rectangle for each output pixel. Input and output
// are straight RGBA, rows tightly packed.
std::vector<uint8_t> shrinkRgba(const uint8_t* rgba, int width, int height, int outW, int outH) {
  const std::vector<Span> across = spansOf(width, outW), down = spansOf(height, outH);
  // Colours are averaged premultiplied, so a clear pixel's colour counts for nothing.
  std::vector<double> rows(static_cast<size_t>(outW) * height * 4, 0.0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < outW; ++x) {
      const Span& s = across[static_cast<size_t>(x)];
      double* o = &rows[(static_cast<size_t>(y) * outW + x) * 4];
      for (size_t k = 0; k < s.weights.size(); ++k) {
        const uint8_t* p = rgba + (static_cast<size_t>(y) * width + s.first + k) * 4;
        // Coverage times opacity: the colour sums stay on a 0 to 255 scale but weighted by alpha,
        // while o[3] collects alpha itself on a 0 to 1 scale.
        const double a = p[3] / 255.0 * s.weights[k];
        o[0] += p[0] * a;
        o[1] += p[1] * a;
        o[2] += p[2] * a;
        o[3] += a;
      }
    }
  std::vector<uint8_t> out(static_cast<size_t>(outW) * outH * 4, 0);
  for (int y = 0; y < outH; ++y) {
    const Span& s = down[static_cast<size_t>(y)];
    for (int x = 0; x < outW; ++x) {
      double sum[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < s.weights.size(); ++k) {
        // The row buffer is already outW wide but still has the source's height, so rows are
        // indexed by source line and columns by output cell.
        const double* r = &rows[((s.first + k) * outW + x) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += r[c] * s.weights[k];
      }
      uint8_t* o = &out[(static_cast<size_t>(y) * outW + x) * 4];
      const long alpha = std::lround(sum[3] * 255.0);
      // The pixel stays at the zeros it was created with. Leaving here also avoids dividing by a
      // zero alpha sum below.
      if (alpha == 0) continue;
      // Dividing by the alpha sum turns the colour back to straight. Half opaque red and half
      // clear gives 127.5 / 0.5 = 255 red with alpha 128, not a darkened red.
      for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L));
      o[3] = static_cast<uint8_t>(std::min(alpha, 255L));
    }
  }
  return out;
}

// Expects straight, not premultiplied, RGBA with no padding between rows. The folder must exist
// already; savePng creates it before calling. A failure ends the whole program, so a run cannot
// finish with a picture missing.
void savePngRgba(const std::string& path, const uint8_t* rgba, int width, int height) {
  // A picture of few colours is written with a palette: it reads back as the same RGBA pixels, but there
  // is a quarter of the bytes to compress (the generator's main cost) and the file is smaller.
  std::vector<uint32_t> colours;
  // One byte per pixel, which is also the row format of an 8-bit palette image, so its rows go to
  // libpng as they are.
  std::vector<uint8_t> index;
  const bool paletted = paletteOf(rgba, static_cast<size_t>(width) * height, colours, index);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, where setjmp then returns non-zero. It
  // has to be set before the first call that can fail while writing.
  if (setjmp(png_jmpbuf(png))) {
    std::fprintf(stderr, "assetgen: PNG encoding failed for %s\n", path.c_str());
    std::exit(1);
  }
  png_init_io(png, f);
  // Flat colours and line art compress best (and fastest) unfiltered; measured against the other
  // filters on the design set.
  png_set_compression_level(png, 6);
  png_set_filter(png, 0, PNG_FILTER_NONE);
  if (paletted) {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte(colours.size());
    std::vector<png_byte> alpha(colours.size());
    // PNG lets the transparency table be shorter than the palette and treats the remaining entries
    // as opaque. If only entry 0 of three is translucent, one alpha byte is written; if none is,
    // the table is left out.
    int lastTranslucent = -1;
    for (size_t i = 0; i < colours.size(); ++i) {
      uint8_t c[4];
      // paletteOf packed the four bytes with memcpy, so copying them out the same way gives R, G,
      // B, A on any byte order.
      std::memcpy(c, &colours[i], 4);
      plte[i] = {c[0], c[1], c[2]};
      alpha[i] = c[3];
      if (c[3] != 255) lastTranslucent = static_cast<int>(i);
    }
    png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    if (lastTranslucent >= 0) png_set_tRNS(png, info, alpha.data(), lastTranslucent + 1, nullptr);
    // The palette and transparency must be set by now, since this writes every header chunk that
    // comes before the pixels.
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, index.data() + static_cast<size_t>(y) * width);
  } else {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgba + static_cast<size_t>(y) * width * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  namespace fs = std::filesystem;
  // Both paths are made canonical first, so that differently spelled paths to one folder still
  // give the same relative name, always with forward slashes.
  const std::string rel = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(gOutDir)).generic_string();
  std::lock_guard<std::mutex> lock(gWrittenLock);
  gWritten.push_back(rel);
}

// Returns a sorted copy: the order in which jobs finish has no influence on the list, and the
// caller can use it without the lock.
std::vector<std::string> writtenPictures() {
  std::lock_guard<std::mutex> lock(gWrittenLock);
  std::vector<std::string> names = gWritten;
  std::sort(names.begin(), names.end());
  return names;
}

// Expects a 32-bit ARGB image surface, as Canvas makes. The name is relative to the output folder
// and may contain subfolders.
void savePng(cairo_surface_t* surface, const std::string& name) {
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  // The stride is in bytes and chosen by cairo, so rows are located with it and not with the
  // width.
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      // Cairo stores a pixel as one native-endian 32-bit value with alpha in the top byte, so
      // shifts, not byte positions, pick out the channels.
      const uint32_t a = p >> 24;
      uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      // Alpha 0 would divide by zero and alpha 255 needs no change. Adding a / 2 rounds to
      // nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128.
      if (a != 0 && a != 255) {  // cairo keeps premultiplied colour
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      out[x * 4 + 0] = static_cast<uint8_t>(std::min<uint32_t>(r, 255));
      out[x * 4 + 1] = static_cast<uint8_t>(std::min<uint32_t>(g, 255));
      out[x * 4 + 2] = static_cast<uint8_t>(std::min<uint32_t>(b, 255));
      out[x * 4 + 3] = static_cast<uint8_t>(a);
    }
  }
  const std::filesystem::path path = std::filesystem::path(gOutDir) / name;
  std::filesystem::create_directories(path.parent_path());
  savePngRgba(path.string(), rgba.data(), w, h);
}

// ---- colours --------------------------------------------------------------------------------------
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
// The factor is the share that is kept, so 0.65 leaves 65 percent of each channel and a smaller
// factor is darker.
Rgb darker(Rgb c, double f) { return {c.r * f, c.g * f, c.b * f}; }
// Runs the other way from darker: the factor is how far to go towards white, so 0 changes nothing
// and 1 is white.
Rgb lighter(Rgb c, double f) { return mix(c, pal::white, f); }
void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// A new ARGB32 surface starts fully transparent, so whatever a picture does not paint stays clear.
// Round joins and caps become the default that the outlines and icon strokes rely on.
Canvas::Canvas(int w, int h) : width(w), height(h) {
  surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cr = cairo_create(surface);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}
Canvas::~Canvas() {
  // The context holds its own reference to the surface, so both must be released before the pixels
  // are freed.
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// ---- fonts ----------------------------------------------------------------------------------------
std::string fontFileName(Font f) {
  // Several entries share a file, for example Ui and Rounded. A new font needs a case here and a
  // place in the list that indexSystemFonts checks, or its absence is noticed only when it is
  // first opened.
  switch (f) {
    case Font::Symbols: return "Symbola_hint.ttf";
    case Font::Ui: return "Comfortaa-Bold.ttf";
    case Font::UiHeavy: return "DejaVuSans-Bold.ttf";
    case Font::Title: return "LeckerliOne-Regular.ttf";
    case Font::Sans: return "DejaVuSans-Bold.ttf";
    case Font::Script: return "LeckerliOne-Regular.ttf";
    case Font::Serif: return "C059-Bold.otf";
    case Font::Rounded: return "Comfortaa-Bold.ttf";
    case Font::Calligraphy: return "Z003-MediumItalic.otf";
    case Font::Stencil: return "DejaVuSansMono-Bold.ttf";
  }
  return {};
}

// File name to full path. Filled by indexSystemFonts and looked up when a thread first opens a
// font.
static std::map<std::string, std::string>& fontIndex() {
  static std::map<std::string, std::string> index;
  return index;
}

// Must run before any text or glyph is drawn. It also checks up front that all the listed fonts
// are there, so a missing one stops the program before work has begun.
void indexSystemFonts() {
  // Debian installs fonts below these folders; the first file of a name wins, in a fixed order.
  const char* roots[] = {"/usr/share/fonts/truetype", "/usr/share/fonts/opentype", "/usr/share/fonts"};
  for (const char* root : roots) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) continue;
    std::vector<std::filesystem::path> found;
    // The error_code forms report an unreadable folder without throwing. The walk of this root
    // then ends with what it has found, and a font missed that way is caught by the check below.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (it->is_regular_file(ec)) found.push_back(it->path());
    }
    // Directory order is unspecified, so sorting makes the choice between two files of the same
    // name repeatable.
    std::sort(found.begin(), found.end());
    // emplace leaves an existing entry alone, which gives earlier roots priority and makes it
    // harmless that the last root contains the first two again.
    for (const auto& p : found) fontIndex().emplace(p.filename().string(), p.string());
  }
  for (Font f : {Font::Symbols, Font::Ui, Font::UiHeavy, Font::Title, Font::Sans, Font::Script, Font::Serif,
                 Font::Rounded, Font::Calligraphy, Font::Stencil}) {
    if (!fontIndex().count(fontFileName(f))) {
      std::fprintf(stderr, "assetgen: font %s is not installed (see scripts/packages.txt)\n",
                   fontFileName(f).c_str());
      std::exit(1);
    }
  }
}

namespace {
// One FreeType library with its open faces for each thread, because a library and its faces may
// not be used by several threads at once without locking. Faces are opened on first use and then
// kept.
struct ThreadFonts {
  FT_Library lib = nullptr;
  std::map<Font, FT_Face> faces;
  std::map<Font, cairo_font_face_t*> cairoFaces;
  ThreadFonts() { FT_Init_FreeType(&lib); }
  ~ThreadFonts() {
    for (auto& [k, cf] : cairoFaces) cairo_font_face_destroy(cf);
    // The FreeType faces go with the library; cairo may still hold cached scaled fonts for a moment,
    // so the library is left to the process exit.
  }
  // Opens the file found by indexSystemFonts. Without that index the path would be empty, the open
  // would fail and the program would exit.
  FT_Face face(Font f) {
    auto it = faces.find(f);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fontIndex()[fontFileName(f)].c_str(), 0, &face) != 0) {
      std::fprintf(stderr, "assetgen: cannot open font %s\n", fontFileName(f).c_str());
      std::exit(1);
    }
    faces[f] = face;
    return face;
  }
  cairo_font_face_t* cairoFace(Font f) {
    auto it = cairoFaces.find(f);
    if (it != cairoFaces.end()) return it->second;
    // The cairo face only wraps the FreeType face, which must stay open as long as cairo may use
    // it. Both caches therefore use the same key, and face() fills its own first.
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face(f), 0);
    cairoFaces[f] = cf;
    return cf;
  }
};
ThreadFonts& threadFonts() {
  // Built when a thread first asks for a font, so threads that draw no text open nothing.
  thread_local ThreadFonts tf;
  return tf;
}
}  // namespace

// The result belongs to the calling thread's cache: do not destroy it or pass it to another
// thread.
cairo_font_face_t* font(Font f) { return threadFonts().cairoFace(f); }
// FreeType returns glyph index 0 for a character the font does not have.
bool fontHasChar(Font f, uint32_t cp) { return FT_Get_Char_Index(threadFonts().face(f), cp) != 0; }

// ---- shapes ---------------------------------------------------------------------------------------
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limiting the radius to half the shorter side keeps the corner arcs from overlapping. At
  // exactly half, as in iconMenu's bars, the short ends become semicircles.
  r = std::min({r, w / 2, h / 2});
  // Starting a new sub-path prevents a line from the previous current point to the first arc.
  // Cairo itself adds the straight sides between the arcs.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rotDeg) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate at equal angles, 36 degrees apart for five points. Angle 0 points
    // right and grows clockwise because y runs down, so a rotation of -90 puts a tip at the top.
    const double a = rotDeg * kPi / 180 + i * kPi / points;
    const double r = (i % 2 == 0) ? rOut : rIn;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotDeg) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < sides; ++i) {
    // The first corner lies at rotDeg, measured as in starPath.
    const double a = rotDeg * kPi / 180 + i * 2 * kPi / sides;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
  // s is the heart's width; the point is at the bottom.
  const double h = s * 0.5;
  cairo_new_sub_path(cr);
  // Goes from the tip up the left lobe to the notch, then down the mirrored right side. At s =
  // 100, h is 50, the tip is 47.5 below the centre and the notch 25 above it, so both halves must
  // keep these shared points.
  cairo_move_to(cr, cx, cy + h * 0.95);
  cairo_curve_to(cr, cx - s * 0.55, cy + h * 0.35, cx - s * 0.55, cy - h * 0.85, cx - s * 0.25, cy - h * 0.9);
  cairo_curve_to(cr, cx - s * 0.1, cy - h * 0.93, cx, cy - h * 0.7, cx, cy - h * 0.5);
  cairo_curve_to(cr, cx, cy - h * 0.7, cx + s * 0.1, cy - h * 0.93, cx + s * 0.25, cy - h * 0.9);
  cairo_curve_to(cr, cx + s * 0.55, cy - h * 0.85, cx + s * 0.55, cy + h * 0.35, cx, cy + h * 0.95);
  cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // The scale applies only while the unit circle is being added; cairo keeps the finished path
  // across the restore, so a later stroke has even width. Neither radius may be 0, since cairo
  // rejects a scale that cannot be inverted.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

// Fills first and strokes on top, so half the line lies outside the path. The stroke clears the
// path, which lets callers start the next shape at once.
void outlined(cairo_t* cr, Rgb fill, double lw, Rgb line) {
  setColor(cr, fill);
  cairo_fill_preserve(cr);
  setColor(cr, line);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
}

// For open paths: a wide ink stroke with a narrower coloured one over it. The ink shows by
// (outerWidth - innerWidth) / 2 on each side, so the outer width must be the larger.
void inkEdgedStroke(cairo_t* cr, Rgb c, double outerWidth, double innerWidth) {
  cairo_set_line_width(cr, outerWidth);
  setColor(cr, pal::ink);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, innerWidth);
  setColor(cr, c);
  cairo_stroke(cr);
}

void buttonRect(cairo_t* cr, double x, double y, double w, double h, Rgb face, double radius) {
  // A negative radius asks for the default, 30 percent of the shorter side.
  if (radius < 0) radius = std::min(w, h) * 0.3;
  // At 200 by 60 this gives a lip of 6, a line of 3.6 and an inset of 2.8. The minimums keep small
  // buttons readable.
  const double lip = std::max(4.0, h * 0.1);
  const double lw = std::max(3.0, std::min(w, h) * 0.06);
  // Half the line plus one pixel, so that the outline stays inside the given box.
  const double inset = lw / 2 + 1;
  // lip
  roundRect(cr, x + inset, y + inset + lip, w - 2 * inset, h - 2 * inset - lip, radius);
  outlined(cr, darker(face, 0.65), lw);
  // face
  roundRect(cr, x + inset, y + inset, w - 2 * inset, h - 2 * inset - lip, radius);
  outlined(cr, face, lw);
  // gloss
  roundRect(cr, x + inset + lw * 1.6, y + inset + lw * 1.3, w - 2 * inset - lw * 3.2, (h - lip) * 0.28, radius * 0.6);
  setColor(cr, pal::white, 0.35);
  cairo_fill(cr);
}

void buttonRound(cairo_t* cr, double cx, double cy, double r, Rgb face) {
  // Face and lip are circles moved apart vertically, the face being smaller by half the lip. For r
  // = 50 the lip is 6: the face's outline ends 43 below the centre and the lip's 52, leaving a 9
  // pixel edge showing.
  const double lip = r * 0.12;
  const double lw = std::max(3.0, r * 0.09);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy + lip / 2, r - lw / 2 - 1, 0, 2 * kPi);
  outlined(cr, darker(face, 0.65), lw);
  cairo_arc(cr, cx, cy - lip / 2, r - lw / 2 - 1 - lip / 2, 0, 2 * kPi);
  outlined(cr, face, lw);
  ellipsePath(cr, cx - r * 0.05, cy - r * 0.42, r * 0.55, r * 0.22);
  setColor(cr, pal::white, 0.35);
  cairo_fill(cr);
}

void board(cairo_t* cr, double x, double y, double w, double h, Rgb face, Rgb rim, double radius) {
  // Shadow, rim and face are stacked in that order. The rim's outline stops 8 above the bottom of
  // the box, and the shadow shows 2 pixels below it.
  const double lw = 6;
  roundRect(cr, x + lw, y + lw + 8, w - 2 * lw, h - 2 * lw - 8, radius);
  setColor(cr, pal::ink, 0.25);
  cairo_fill(cr);
  roundRect(cr, x + lw / 2, y + lw / 2, w - lw, h - lw - 8, radius);
  outlined(cr, rim, lw);
  // Width of the rim between the board's edge and the face, 16 for a board 300 by 200. The face's
  // corner radius shrinks with it but not below 6.
  const double b = std::min(w, h) * 0.05 + 6;
  roundRect(cr, x + b, y + b, w - 2 * b, h - 2 * b - 8, std::max(6.0, radius - b / 2));
  outlined(cr, face, 4, darker(rim, 0.7));
}

static void setFont(cairo_t* cr, Font f, double size) {
  cairo_set_font_face(cr, font(f));
  cairo_set_font_size(cr, size);
}

void text(cairo_t* cr, Font f, const std::string& s, double cx, double cy, double size, Rgb fill, Rgb outline,
          double outlineWidth, double maxWidth) {
  // Centres the ink of this particular string, not its baseline, so strings with and without
  // descenders sit on different baselines for the same cy.
  setFont(cr, f, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  // Shrinks only: a text 300 wide at size 40 with a limit of 200 is set at about 26.7. The extents
  // are then measured again because the centring below needs the new ones. The outline is not
  // counted, and a limit of 0 or less means none.
  if (maxWidth > 0 && e.width > maxWidth) {
    size *= maxWidth / e.width;
    setFont(cr, f, size);
    cairo_text_extents(cr, s.c_str(), &e);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
  cairo_text_path(cr, s.c_str());
  if (outlineWidth > 0) {
    setColor(cr, outline);
    // The stroke is centred on the letter's edge and the fill then covers its inner half, so
    // doubling the width leaves outlineWidth visible outside and the letters keep their full
    // weight.
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, fill);
  cairo_fill(cr);
}

static bool pathFit(cairo_t* cr, double cx, double cy, double w, double h,
                    const std::function<void(cairo_t*)>& makePath) {
  // Measure at a fixed size on a scratch surface, then redraw scaled into the box.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  // Path extents need no pixels, so a 1 by 1 surface is enough. makePath runs here on a bare
  // context and again on the real one, so it must set its own font and size and build the same
  // path both times.
  cairo_t* m = cairo_create(scratch);
  makePath(m);
  double x0, y0, x1, y1;
  cairo_path_extents(m, &x0, &y0, &x1, &y1);
  cairo_destroy(m);
  cairo_surface_destroy(scratch);
  // Blank results, such as a space, have no size to scale by. The caller's path is still untouched
  // at this point.
  if (x1 - x0 < 1e-6 || y1 - y0 < 1e-6) return false;
  // The smaller ratio keeps the proportions: a path 50 by 100 in a box 200 by 200 is scaled by 2,
  // not 4.
  const double k = std::min(w / (x1 - x0), h / (y1 - y0));
  cairo_save(cr);
  // Moves the scaled centre of the measured bounds onto (cx, cy). The translation comes before the
  // scale, so the offset has to be multiplied by k here.
  cairo_translate(cr, cx - (x0 + x1) / 2 * k, cy - (y0 + y1) / 2 * k);
  cairo_scale(cr, k, k);
  makePath(cr);
  cairo_restore(cr);
  return true;
}

bool glyphPathFit(cairo_t* cr, Font f, uint32_t cp, double cx, double cy, double w, double h) {
  FT_Face face = threadFonts().face(f);
  const unsigned index = FT_Get_Char_Index(face, cp);
  // Returns false with nothing added when the font lacks the character, so the caller can try
  // something else.
  if (index == 0) return false;
  cairo_font_face_t* cf = font(f);
  return pathFit(cr, cx, cy, w, h, [&](cairo_t* c) {
    cairo_set_font_face(c, cf);
    // The size does not affect the final scale, since pathFit fits whatever it measures; 100 just
    // gives coordinates of a handy magnitude.
    cairo_set_font_size(c, 100);
    // The index can be used directly because the cairo face wraps the same FreeType face it was
    // looked up in.
    cairo_glyph_t g{index, 0, 0};
    cairo_glyph_path(c, &g, 1);
  });
}

bool textPathFit(cairo_t* cr, Font f, const std::string& s, double cx, double cy, double w, double h) {
  // Unlike glyphPathFit, this does not check that the font has the characters; use fontHasChar
  // first where that matters. An empty string gives false.
  cairo_font_face_t* cf = font(f);
  return pathFit(cr, cx, cy, w, h, [&](cairo_t* c) {
    cairo_set_font_face(c, cf);
    cairo_set_font_size(c, 100);
    cairo_move_to(c, 0, 0);
    cairo_text_path(c, s.c_str());
  });
}

// ---- icons ----------------------------------------------------------------------------------------
void iconCoin(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy + r * 0.12, r, 0, 2 * kPi);
  // The lower disc shows as the coin's edge below the face. The minimum keeps small coins
  // outlined: at r = 10 the line would be 1.4 and becomes 2.
  outlined(cr, hex(0xc98a1b), std::max(2.0, r * 0.14));
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  outlined(cr, pal::gold, std::max(2.0, r * 0.14));
  cairo_arc(cr, cx, cy, r * 0.68, 0, 2 * kPi);
  setColor(cr, hex(0xf0a92a));
  cairo_set_line_width(cr, std::max(1.5, r * 0.1));
  cairo_stroke(cr);
  starPath(cr, cx, cy, r * 0.42, r * 0.2, 5);
  setColor(cr, hex(0xfff3b0));
  cairo_fill(cr);
}

void iconPlay(cairo_t* cr, double cx, double cy, double s, Rgb c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.3, cy - s * 0.4);
  cairo_line_to(cr, cx + s * 0.42, cy);
  cairo_line_to(cr, cx - s * 0.3, cy + s * 0.4);
  cairo_close_path(cr);
  outlined(cr, c, s * 0.08);
}

void iconHome(cairo_t* cr, double cx, double cy, double s, Rgb c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy - s * 0.42);
  cairo_line_to(cr, cx + s * 0.45, cy - s * 0.02);
  cairo_line_to(cr, cx + s * 0.3, cy - s * 0.02);
  cairo_line_to(cr, cx + s * 0.3, cy + s * 0.38);
  cairo_line_to(cr, cx + s * 0.08, cy + s * 0.38);
  cairo_line_to(cr, cx + s * 0.08, cy + s * 0.14);
  // These points cut the doorway out of the bottom edge, so house and door share one outline.
  cairo_line_to(cr, cx - s * 0.08, cy + s * 0.14);
  cairo_line_to(cr, cx - s * 0.08, cy + s * 0.38);
  cairo_line_to(cr, cx - s * 0.3, cy + s * 0.38);
  cairo_line_to(cr, cx - s * 0.3, cy - s * 0.02);
  cairo_line_to(cr, cx - s * 0.45, cy - s * 0.02);
  cairo_close_path(cr);
  outlined(cr, c, s * 0.07);
}

void iconGear(cairo_t* cr, double cx, double cy, double s, Rgb c) {
  cairo_new_path(cr);
  const int teeth = 8;
  for (int i = 0; i < teeth * 4; ++i) {
    // Four points per tooth, 11.25 degrees apart: the first two lie on the outer radius and the
    // next two on the inner, which makes flat tips and flat gaps.
    const double a = i * 2 * kPi / (teeth * 4);
    const double r = ((i / 2) % 2 == 0) ? s * 0.44 : s * 0.33;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  // Drawn against the direction of the teeth, so that under cairo's default winding rule the
  // centre stays an unfilled hole.
  cairo_arc_negative(cr, cx, cy, s * 0.13, 2 * kPi, 0);
  cairo_close_path(cr);
  outlined(cr, c, s * 0.07);
}

void iconCart(cairo_t* cr, double cx, double cy, double s, Rgb c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.45, cy - s * 0.3);
  cairo_line_to(cr, cx - s * 0.3, cy - s * 0.3);
  cairo_line_to(cr, cx - s * 0.18, cy + s * 0.15);
  cairo_line_to(cr, cx + s * 0.35, cy + s * 0.15);
  cairo_line_to(cr, cx + s * 0.45, cy - s * 0.18);
  cairo_line_to(cr, cx - s * 0.26, cy - s * 0.18);
  // Handle and basket are one open line, so they are stroked twice instead of filled. This clears
  // the path before the wheels are added.
  inkEdgedStroke(cr, c, s * 0.16, s * 0.07);
  for (double dx : {-0.12, 0.28}) {
    cairo_arc(cr, cx + s * dx, cy + s * 0.32, s * 0.08, 0, 2 * kPi);
    outlined(cr, c, s * 0.05);
  }
}

void iconMenu(cairo_t* cr, double cx, double cy, double s, Rgb c) {
  for (int i = -1; i <= 1; ++i) {
    // Three bars spaced 0.25 s apart and 0.16 s thick, leaving gaps of 0.09 s before outlines.
    roundRect(cr, cx - s * 0.36, cy + i * s * 0.25 - s * 0.08, s * 0.72, s * 0.16, s * 0.08);
    outlined(cr, c, s * 0.05);
  }
}

void iconArrow(cairo_t* cr, double cx, double cy, double s, double dirDeg, Rgb c) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The arrow is built pointing right; 90 turns it down and 180 left, as y runs down.
  cairo_rotate(cr, dirDeg * kPi / 180);
  cairo_new_path(cr);
  cairo_move_to(cr, s * 0.42, 0);
  cairo_line_to(cr, -s * 0.02, -s * 0.4);
  cairo_line_to(cr, -s * 0.02, -s * 0.16);
  cairo_line_to(cr, -s * 0.4, -s * 0.16);
  cairo_line_to(cr, -s * 0.4, s * 0.16);
  cairo_line_to(cr, -s * 0.02, s * 0.16);
  cairo_line_to(cr, -s * 0.02, s * 0.4);
  cairo_close_path(cr);
  cairo_restore(cr);
  outlined(cr, c, s * 0.07);
}

void iconCheck(cairo_t* cr, double cx, double cy, double s, Rgb c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.34, cy);
  cairo_line_to(cr, cx - s * 0.1, cy + s * 0.26);
  cairo_line_to(cr, cx + s * 0.36, cy - s * 0.26);
  inkEdgedStroke(cr, c, s * 0.26, s * 0.13);
}

void iconCross(cairo_t* cr, double cx, double cy, double s, Rgb c) {
  // Both bars are inked before either is coloured, so no ink line runs across the middle. The edge
  // is 0.07 s wide on each side.
  for (int pass = 0; pass < 2; ++pass) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.28, cy - s * 0.28);
    cairo_line_to(cr, cx + s * 0.28, cy + s * 0.28);
    cairo_move_to(cr, cx + s * 0.28, cy - s * 0.28);
    cairo_line_to(cr, cx - s * 0.28, cy + s * 0.28);
    cairo_set_line_width(cr, pass == 0 ? s * 0.3 : s * 0.16);
    setColor(cr, pass == 0 ? pal::ink : c);
    cairo_stroke(cr);
  }
}

void iconNote(cairo_t* cr, double cx, double cy, double s, Rgb c) {
  cairo_new_path(cr);
  ellipsePath(cr, cx - s * 0.2, cy + s * 0.28, s * 0.16, s * 0.12);
  ellipsePath(cr, cx + s * 0.26, cy + s * 0.2, s * 0.16, s * 0.12);
  outlined(cr, c, s * 0.06);
  // The heads are already painted. Stems and beam go on as a single line starting just inside each
  // head's right edge, which hides the joins.
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.06, cy + s * 0.28);
  cairo_line_to(cr, cx - s * 0.06, cy - s * 0.34);
  cairo_line_to(cr, cx + s * 0.4, cy - s * 0.42);
  cairo_line_to(cr, cx + s * 0.4, cy + s * 0.2);
  inkEdgedStroke(cr, c, s * 0.16, s * 0.07);
}

void iconSpeaker(cairo_t* cr, double cx, double cy, double s, Rgb c) {
  cairo_new_path(cr);
  cairo_move_to(cr, cx - s * 0.4, cy - s * 0.14);
  cairo_line_to(cr, cx - s * 0.2, cy - s * 0.14);
  cairo_line_to(cr, cx + s * 0.05, cy - s * 0.38);
  cairo_line_to(cr, cx + s * 0.05, cy + s * 0.38);
  cairo_line_to(cr, cx - s * 0.2, cy + s * 0.14);
  cairo_line_to(cr, cx - s * 0.4, cy + s * 0.14);
  cairo_close_path(cr);
  outlined(cr, c, s * 0.06);
  for (int i = 1; i <= 2; ++i) {
    cairo_new_path(cr);
    // The two waves have radii 0.28 s and 0.42 s, centred on the cone's front, and open about 46
    // degrees to either side of the horizontal.
    cairo_arc(cr, cx + s * 0.05, cy, s * (0.14 + 0.14 * i), -0.8, 0.8);
    inkEdgedStroke(cr, c, s * 0.13, s * 0.06);
  }
}

void iconLock(cairo_t* cr, double cx, double cy, double s, Rgb body) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - s * 0.08, s * 0.24, kPi, 2 * kPi);
  cairo_line_to(cr, cx + s * 0.24, cy + s * 0.05);
  // The left leg starts as its own sub-path, since the arc ended on the right. Both legs run down
  // to 0.05 s, below the body's top at -0.02 s, and the body painted next covers their ends.
  cairo_move_to(cr, cx - s * 0.24, cy + s * 0.05);
  cairo_line_to(cr, cx - s * 0.24, cy - s * 0.08);
  inkEdgedStroke(cr, hex(0xc9c3be), s * 0.17, s * 0.09);
  roundRect(cr, cx - s * 0.36, cy - s * 0.02, s * 0.72, s * 0.5, s * 0.1);
  outlined(cr, body, s * 0.06);
  cairo_arc(cr, cx, cy + s * 0.18, s * 0.07, 0, 2 * kPi);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  cairo_rectangle(cr, cx - s * 0.03, cy + s * 0.2, s * 0.06, s * 0.14);
  cairo_fill(cr);
}

void iconClock(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  outlined(cr, pal::cream, r * 0.16);
  // Two hands from the centre, the long one up and the short one right: three o'clock.
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, cy - r * 0.6);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.45, cy);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, r * 0.16);
  cairo_stroke(cr);
}

void iconStar(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  starPath(cr, cx, cy, r, r * 0.48, 5);
  outlined(cr, c, std::max(2.0, r * 0.12));
  // A smaller star moved up and left, in translucent white, serves as the highlight.
  starPath(cr, cx - r * 0.05, cy - r * 0.05, r * 0.5, r * 0.24, 5);
  setColor(cr, pal::white, 0.35);
  cairo_fill(cr);
}

void iconVideo(cairo_t* cr, double cx, double cy, double s) {
  roundRect(cr, cx - s * 0.42, cy - s * 0.28, s * 0.6, s * 0.56, s * 0.1);
  outlined(cr, pal::coral, s * 0.07);
  cairo_new_path(cr);
  cairo_move_to(cr, cx + s * 0.18, cy - s * 0.08);
  cairo_line_to(cr, cx + s * 0.44, cy - s * 0.26);
  cairo_line_to(cr, cx + s * 0.44, cy + s * 0.26);
  cairo_line_to(cr, cx + s * 0.18, cy + s * 0.08);
  cairo_close_path(cr);
  outlined(cr, pal::coral, s * 0.07);
  // Centred on the camera body, which runs from -0.42 s to 0.18 s and so has its middle at -0.12
  // s.
  iconPlay(cr, cx - s * 0.12, cy, s * 0.32, pal::white);
}

void iconMachine(cairo_t* cr, double cx, double cy, double s, double rotDeg) {
  // A coil tattoo machine pointing down-left: frame, two coils, grip tube and the needle.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Without rotation the needle points straight down; a positive angle swings the tip to the left,
  // 45 giving down-left. Everything up to the restore is in these turned coordinates.
  cairo_rotate(cr, rotDeg * kPi / 180);
  const double lw = s * 0.03;
  // grip tube along the axis, needle at the far end (negative y is up, tip at +y)
  roundRect(cr, -s * 0.07, -s * 0.05, s * 0.14, s * 0.42, s * 0.05);
  outlined(cr, hex(0x5b5f6a), lw);
  for (int i = 0; i < 4; ++i) {
    // Four grip lines from 0.02 s to 0.26 s, within the tube's span of -0.05 s to 0.37 s.
    cairo_move_to(cr, -s * 0.07, s * (0.02 + i * 0.08));
    cairo_line_to(cr, s * 0.07, s * (0.02 + i * 0.08));
  }
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, lw * 0.7);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, -s * 0.04, s * 0.37);
  cairo_line_to(cr, s * 0.04, s * 0.37);
  cairo_line_to(cr, 0, s * 0.5);
  cairo_close_path(cr);
  outlined(cr, hex(0xd8d8e0), lw);
  // frame
  cairo_new_path(cr);
  cairo_move_to(cr, -s * 0.05, -s * 0.05);
  cairo_line_to(cr, -s * 0.05, -s * 0.42);
  cairo_line_to(cr, s * 0.3, -s * 0.42);
  cairo_line_to(cr, s * 0.3, -s * 0.3);
  inkEdgedStroke(cr, pal::red, s * 0.1, s * 0.06);
  // coils
  for (int i = 0; i < 2; ++i) {
    // Each coil is 0.11 s wide and they are 0.14 s apart, which leaves a gap of 0.03 s. They are
    // painted after the frame and so lie over it.
    roundRect(cr, s * (0.06 + i * 0.14), -s * 0.34, s * 0.11, s * 0.26, s * 0.03);
    outlined(cr, pal::mustard, lw);
  }
  cairo_restore(cr);
}

// ---- tables ---------------------------------------------------------------------------------------
const char* const kCategoryNames[88] = {
    "",          "ALPHABET",  "ANATOMY",   "ANCHOR",      "ANGEL",     "ANIMAL",    "AQUARIUS",  "ARIS",
    "ASTRONOMY", "AWARENESS", "BARCODE",   "BIRD",        "BOOK",      "BUDDHA",    "CANCER",    "CAR",
    "CAT",       "CELESTIAL", "CHERRY",    "CLOCK",       "CROSS",     "CRYSTALGEMS", "DAGGER",  "DEMON",
    "DINOSAUR",  "DOG",       "DOVE",      "DRAGON",      "DRAGONFLY", "EAGLE",     "EYES",      "FIRE",
    "FISH",      "FLOWER",    "FOOTBALL",  "GEOMETRY",    "GUN",       "HAND",      "HEART",     "INFINITY",
    "INSECTS",   "JELLYFISH", "KOI",       "LION",        "LOTUS",     "MANDALA",   "MERMAID",   "MOON",
    "MOTH",      "MOTORCYCLES", "MUSIC",   "NATURE",      "NUMBER",    "OCEAN",     "OCTOPUS",   "OTHER",
    "OWL",       "PATRIOTIC", "PEACE",     "PEACOCK",     "PEONY",     "PHOENIX",   "PRAYING",   "REPTILE",
    "ROSE",      "SACRED",    "SCIENCE",   "SCORPION",    "SEMICOLON", "SHELLS",    "SHIPS",     "SKULL",
    "SPACE",     "SPARROW",   "SPIDER",    "SPORTS",      "STAR",      "SUN",       "SURFBOARD", "SYMBOLS",
    "TIGER",     "TRAVEL",    "TREE",      "TRIBAL",      "TURTLE",    "WAVE",      "WINGS",     "WOLF"};

// Counted from 0, unlike the other name tables here, whose entry 0 is an empty placeholder.
const char* const kCharacterNames[7] = {"Susanne", "Bruno", "Lola", "Stella", "Dexter", "Hunter", "Daziy"};

// Valid indices are 1 to 17. The position is the index, so inserting or reordering entries changes
// what existing numbers refer to.
const char* const kBodyPartNames[18] = {"",      "ANKLE", "ARMS",    "BACK",     "BICEP",   "CALF",
                                        "EAR",   "FOOT",  "FOREARM", "HAND",     "KNEE",    "LEG",
                                        "NECK",  "RIBCAGE", "SHOULDER", "STOMACH", "THIGH", "WRIST"};

// Valid indices are 1 to 8, and the rows of kShades follow the same order.
const char* const kColourNames[9] = {"", "BLUE", "GREEN", "ORANGE", "YELLOW", "PURPLE", "RED", "GREY", "PINK"};

// Indexed by colour, shade, then red, green and blue. Colours start at 1, with row 0 left as
// zeros, while shades start at 0. The bytes run to 255, so scale them before passing them to
// cairo, which takes 0 to 1.
const uint8_t kShades[9][10][3] = {
    {},
    {{156, 191, 230}, {9, 148, 213}, {0, 107, 198}, {0, 72, 180}, {0, 50, 173}, {0, 132, 156}, {0, 89, 124},
     {0, 59, 106}, {0, 32, 75}, {0, 30, 59}},
    {{191, 228, 27}, {160, 209, 22}, {124, 188, 16}, {77, 160, 10}, {39, 118, 2}, {41, 138, 0}, {28, 95, 0},
     {20, 67, 0}, {0, 39, 6}, {0, 22, 3}},
    {{64, 17, 0}, {118, 31, 0}, {139, 43, 9}, {186, 48, 0}, {255, 58, 17}, {255, 66, 0}, {152, 52, 4},
     {189, 84, 0}, {216, 117, 0}, {255, 138, 0}},
    {{255, 231, 114}, {255, 220, 49}, {230, 191, 0}, {255, 195, 0}, {255, 165, 0}, {255, 246, 0}, {216, 209, 9},
     {223, 136, 0}, {255, 210, 0}, {183, 135, 0}},
    {{241, 2, 255}, {191, 0, 202}, {156, 63, 152}, {136, 14, 213}, {88, 0, 144}, {83, 9, 121}, {129, 34, 148},
     {83, 4, 91}, {61, 0, 62}, {31, 1, 37}},
    {{255, 150, 156}, {238, 79, 89}, {237, 40, 49}, {224, 2, 14}, {193, 0, 11}, {172, 0, 6}, {123, 0, 6},
     {99, 2, 6}, {78, 0, 5}, {45, 1, 4}},
    {{254, 254, 254}, {224, 224, 224}, {198, 198, 198}, {166, 166, 166}, {138, 138, 138}, {113, 113, 113},
     {91, 91, 91}, {64, 64, 64}, {24, 24, 24}, {10, 10, 10}},
    {{255, 161, 235}, {255, 86, 219}, {255, 26, 206}, {213, 0, 167}, {175, 0, 137}, {255, 0, 234}, {209, 0, 192},
     {156, 0, 143}, {95, 0, 87}, {58, 0, 53}},
};

// The pattern must have exactly as many int conversions as there are numbers, since nothing checks
// it: "%02d_%d" with 3 and 12 gives "03_12" in the form below. Results longer than 255 characters
// are cut off.
std::string fmt(const char* pattern, int a) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}
std::string fmt(const char* pattern, int a, int b) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}
std::string fmt(const char* pattern, int a, int b, int c) {
  char buf[256];
  std::snprintf(buf, sizeof buf, pattern, a, b, c);
  return buf;
}

}  // namespace gen
