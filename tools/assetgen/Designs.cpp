/*
 * Draws numbered designs, letters and digits as vector art and writes each as a set of PNG
 * pictures. addDesignJobs queues one makeDesign call per picture set; that call has buildDesign
 * record closed shapes in an Art, and writeDesignForms renders the Art and saves it. Shapes are
 * painted in the order they were pushed, white inside and black on the outline, so a later shape
 * hides what lies under it and the order of pushes is part of every drawing. The hard-edged render
 * is classified first, and that map then steers the ink of the softer forms. When too few areas
 * are left to colour, the design is rebuilt with more rings behind its motif.
 */
#include "Designs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

namespace gen {

// ---- recording ----------------------------------------------------------------------------------
Art::Art() {
  // One pixel is enough, because this context only builds and measures paths; the painting happens
  // on the context given to render.
  scratch_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cr_ = cairo_create(scratch_);
}
Art::~Art() {
  for (auto& s : shapes_) cairo_path_destroy(s.path);
  cairo_destroy(cr_);
  cairo_surface_destroy(scratch_);
}
// Copies the current path into the list, which owns it until the destructor, and then clears it.
// Without the clearing, the next shape would contain this one as well.
void Art::push(double lineWidth, bool fill) {
  shapes_.push_back({cairo_copy_path(cr_), lineWidth, fill});
  cairo_new_path(cr_);
}
// Joins the stroked boxes of the shapes, so line widths count. It works on the scratch context and
// wipes its current path, so it must not be called between building a path and pushing it. With no
// shapes the box stays inside out, which makes the reach in render negative and leaves the scale
// alone.
void Art::extents(double& x0, double& y0, double& x1, double& y1) const {
  x0 = y0 = 1e9;
  x1 = y1 = -1e9;
  for (const auto& s : shapes_) {
    cairo_new_path(cr_);
    cairo_append_path(cr_, s.path);
    cairo_set_line_width(cr_, s.lineWidth);
    double a, b, c, d;
    cairo_stroke_extents(cr_, &a, &b, &c, &d);
    x0 = std::min(x0, a);
    y0 = std::min(y0, b);
    x1 = std::max(x1, c);
    y1 = std::max(y1, d);
  }
  cairo_new_path(cr_);
}

void Art::render(cairo_t* t, bool aliased) const {
  // Art that reaches past the tracing square is shrunk about the centre to fit it.
  double x0, y0, x1, y1;
  extents(x0, y0, x1, y1);
  // The farthest distance from the design centre to any side of the box. Art that leans to one
  // side is therefore shrunk by its longer side and stays centred.
  const double reach = std::max({kDesignCx - x0, x1 - kDesignCx, kDesignCy - y0, y1 - kDesignCy});
  if (reach > kArtHalfSize) {
    const double k = kArtHalfSize / reach;
    cairo_translate(t, kDesignCx, kDesignCy);
    // Art reaching twice kArtHalfSize gets k = 0.5. Line widths are set under this scale, so
    // outlines become half as thick too.
    cairo_scale(t, k, k);
    cairo_translate(t, -kDesignCx, -kDesignCy);
  }
  cairo_set_antialias(t, aliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GOOD);
  cairo_set_fill_rule(t, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_join(t, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(t, CAIRO_LINE_CAP_ROUND);
  // Each shape is filled and then stroked before the next one begins. Filling everything first
  // would let outlines show through the shapes in front of them.
  for (const auto& s : shapes_) {
    cairo_new_path(t);
    cairo_append_path(t, s.path);
    if (s.fill) {
      cairo_set_source_rgb(t, 1, 1, 1);
      // The path must survive the fill, since the stroke below uses it again.
      cairo_fill_preserve(t);
    }
    cairo_set_source_rgb(t, 0, 0, 0);
    cairo_set_line_width(t, s.lineWidth);
    cairo_stroke(t);
  }
}

namespace {

constexpr double Cx = kDesignCx, Cy = kDesignCy;
constexpr double kLine = 9;    // outline of frames
constexpr double kInner = 8;   // outline of glyphs and inner details

// Set by buildDesign at the start of every build and read by glyph(). Each thread has its own
// copy, so builds on different threads do not change each other's count.
thread_local int gExtraRings = 0;  // rings behind the motif, added when a first try closes too few areas

// A slot given by its centre and full size, not by a corner.
struct Box {
  double cx, cy, w, h;
};

double rad(double deg) { return deg * kPi / 180; }

// ---- the glyphs of each category (Symbola) -------------------------------------------------------
const std::map<int, std::vector<uint32_t>>& categoryGlyphs() {
  // Built once, on the first call. Categories that buildDesign draws by procedure have no row,
  // except 9 and 39, whose later designs fall back to these glyphs.
  static const std::map<int, std::vector<uint32_t>> table = {
      {2, {0x1F9E0, 0x1F480, 0x1F441, 0x270B, 0x1F442, 0x1F444, 0x1F4AA, 0x1F463, 0x2620, 0x1F443}},
      {3, {0x2693, 0x26F5, 0x1F6A2, 0x2638}},
      {4, {0x1F47C, 0x1F607, 0x1F54A, 0x1F9DA}},
      {5, {0x1F418, 0x1F40E, 0x1F992, 0x1F993, 0x1F43B, 0x1F98A, 0x1F407, 0x1F98C, 0x1F43F, 0x1F43C}},
      {6, {0x2652, 0x1F3FA, 0x1F30A, 0x1F4A7}},
      {7, {0x2648, 0x1F40F, 0x1F411}},
      {8, {0x1F52D, 0x2604, 0x1F30D, 0x1F320, 0x1F311, 0x1F30C, 0x1F6F0, 0x2B50}},
      {9, {0x1F397, 0x2665, 0x1F49C}},
      {11, {0x1F426, 0x1F427, 0x1F986, 0x1F413, 0x1F983, 0x1F54A, 0x1F985, 0x1F989, 0x1F424}},
      {12, {0x1F4D6, 0x1F4DA, 0x1F4D5, 0x1F4DC, 0x1F56E, 0x2712, 0x1F58B}},
      {13, {0x1F9D8, 0x2638, 0x1F549, 0x1F64F, 0x262F}},
      {14, {0x264B, 0x1F980}},
      {15, {0x1F697, 0x1F698, 0x1F699, 0x1F3CE, 0x1F695, 0x1F693, 0x1F690, 0x1F69A}},
      {16, {0x1F408, 0x1F431, 0x1F63A, 0x1F638, 0x1F63B}},
      {17, {0x2600, 0x263E, 0x2605, 0x263D, 0x1F31E, 0x1F31D, 0x2735, 0x273A}},
      {18, {0x1F352, 0x1F338, 0x1F4AE}},
      {19, {0x1F570, 0x23F0, 0x231A, 0x23F3, 0x231B, 0x1F55B}},
      {20, {0x271D, 0x271E, 0x271F, 0x2720, 0x2626, 0x2629, 0x1F547}},
      {21, {0x1F48E, 0x1F52E, 0x1F48D}},
      {22, {0x1F5E1, 0x2694, 0x1F52A, 0x2020, 0x2021}},
      {23, {0x1F608, 0x1F47F, 0x1F479, 0x1F47A, 0x1F47B, 0x1F9DB}},
      {24, {0x1F995, 0x1F996, 0x1F40A}},
      {25, {0x1F415, 0x1F436, 0x1F429}},
      {26, {0x1F54A, 0x262E, 0x1F426}},
      {27, {0x1F409, 0x1F432}},
      {29, {0x1F985}},
      {30, {0x1F441, 0x1F440}},
      {31, {0x1F525, 0x1F30B}},
      {32, {0x1F41F, 0x1F420, 0x1F421, 0x1F988, 0x1F42C, 0x1F3A3}},
      {33, {0x1F338, 0x1F33A, 0x1F33B, 0x1F33C, 0x1F337, 0x273F, 0x2740, 0x1F3F5, 0x1F490, 0x2698}},
      {34, {0x26BD, 0x1F3C8, 0x1F945, 0x1F3C9}},
      {36, {0x1F52B, 0x1F3AF, 0x1F4A3}},
      {37, {0x270B, 0x1F44B, 0x270C, 0x1F44C, 0x1F44D, 0x1F918, 0x1F590, 0x261D, 0x1F91E, 0x1F44A}},
      {38, {0x2764, 0x2665, 0x1F496, 0x1F498, 0x1F49D, 0x2763, 0x1F49E, 0x1F494}},
      {39, {0x221E}},
      {40, {0x1F41E, 0x1F41D, 0x1F98B, 0x1F41C, 0x1F997, 0x1F41B, 0x1F40C}},
      {42, {0x1F41F, 0x1F38F, 0x1F420}},
      {43, {0x1F981, 0x264C}},
      {46, {0x1F9DC, 0x1F41A, 0x1F531}},
      {47, {0x1F319, 0x263E, 0x1F31B, 0x1F31C, 0x1F315, 0x1F318, 0x263D}},
      {48, {0x1F98B}},
      {49, {0x1F3CD, 0x1F6F5, 0x1F6B2}},
      {50, {0x266A, 0x266B, 0x266C, 0x1D11E, 0x1F3B8, 0x1F3B5, 0x1F3B9, 0x1F3BA, 0x1F3BB, 0x1F3B7}},
      {51, {0x1F332, 0x1F333, 0x1F341, 0x1F340, 0x26F0, 0x1F3D4, 0x1F33F, 0x1F343, 0x1F335}},
      {53, {0x1F30A, 0x1F41A, 0x2693, 0x1F433, 0x1F40B, 0x1F3DD}},
      {54, {0x1F419, 0x1F991}},
      {55, {0x1F3B2, 0x1F511, 0x1F388, 0x1F4A1, 0x1F5DD, 0x1F381, 0x1F3C6, 0x1F451, 0x1F3AD, 0x2602}},
      {56, {0x1F989}},
      {57, {0x1F5FD, 0x1F985, 0x2605, 0x2691, 0x1F396, 0x1F3F3}},
      {58, {0x262E, 0x1F54A, 0x270C, 0x262F}},
      {61, {0x1F525, 0x1F985, 0x1F54A}},
      {62, {0x1F64F, 0x1F4FF, 0x1F56F, 0x271D}},
      {63, {0x1F98E, 0x1F40D, 0x1F422, 0x1F40A}},
      {64, {0x1F339, 0x2698, 0x1F940}},
      {65, {0x1F549, 0x2638, 0x2721, 0x1F52F, 0x262F, 0x2625, 0x1F441}},
      {66, {0x269B, 0x1F52C, 0x1F52D, 0x2697, 0x1F4A1, 0x2699}},
      {67, {0x1F982, 0x264F}},
      {69, {0x1F41A, 0x1F40C, 0x1F980}},
      {70, {0x26F5, 0x1F6A2, 0x1F6F3, 0x26F4, 0x1F6A4, 0x1F6F6, 0x2693}},
      {71, {0x1F480, 0x2620, 0x1F571}},
      {72, {0x1F680, 0x1F6F8, 0x1F6F0, 0x1F47D, 0x1F30C, 0x1F30D, 0x2604}},
      {73, {0x1F426, 0x1F424}},
      {74, {0x1F577, 0x1F578}},
      {75, {0x26BE, 0x1F3C0, 0x1F3BE, 0x1F3D0, 0x1F3D3, 0x26F3, 0x1F3C6, 0x1F94A, 0x1F3F8}},
      {76, {0x2605, 0x272A, 0x272F, 0x2736, 0x2737, 0x2739, 0x2742, 0x1F31F}},
      {77, {0x2600, 0x1F31E, 0x263C, 0x1F305, 0x273A}},
      {78, {0x1F3C4}},
      {79, {0x262F, 0x262E, 0x2625, 0x269B, 0x267B, 0x269C, 0x2618, 0x2695, 0x2721, 0x262A}},
      {80, {0x1F405, 0x1F42F}},
      {81, {0x2708, 0x1F30D, 0x1F5FA, 0x1F3D5, 0x1F682, 0x26FA, 0x1F392, 0x1F5FD}},
      {82, {0x1F332, 0x1F333, 0x1F334, 0x1F384, 0x1F335}},
      {84, {0x1F422}},
      {85, {0x1F30A}},
      {87, {0x1F43A}},
  };
  return table;
}

// Keeps the table's order but drops code points the symbol font lacks, so a different font can
// shift which glyph a design number selects. An unknown category gives an empty list.
std::vector<uint32_t> availableGlyphs(int category) {
  std::vector<uint32_t> out;
  auto it = categoryGlyphs().find(category);
  if (it == categoryGlyphs().end()) return out;
  for (uint32_t cp : it->second)
    if (fontHasChar(Font::Symbols, cp)) out.push_back(cp);
  return out;
}

// ---- frames: closed shapes around a slot for the motif ------------------------------------------
void circle(Art& a, double cx, double cy, double r, double lw = kLine) {
  // An arc is joined by a straight line to any current point; starting a new sub-path prevents
  // that.
  cairo_new_sub_path(a.cr());
  cairo_arc(a.cr(), cx, cy, r, 0, 2 * kPi);
  cairo_close_path(a.cr());
  a.push(lw);
}

// Only lays the path; the caller pushes it. The top edge sags between its corners: for h = 480 the
// control points lie 38.4 lower, which pulls the middle of the curve down by three quarters of
// that, 28.8.
void shieldPath(cairo_t* cr, double cx, double cy, double w, double h) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx - w / 2, cy - h / 2);
  cairo_curve_to(cr, cx - w / 6, cy - h / 2 + h * 0.08, cx + w / 6, cy - h / 2 + h * 0.08, cx + w / 2, cy - h / 2);
  cairo_curve_to(cr, cx + w / 2, cy + h * 0.1, cx + w * 0.3, cy + h * 0.35, cx, cy + h / 2);
  cairo_curve_to(cr, cx - w * 0.3, cy + h * 0.35, cx - w / 2, cy + h * 0.1, cx - w / 2, cy - h / 2);
  cairo_close_path(cr);
}

// A pointed lens with its base at (x, y) and its tip `len` away in direction angDeg. With y
// pointing down, positive angles turn clockwise. The curves reach three quarters of `wid` to each
// side, so wid = 22 gives a leaf 33 across.
void leaf(Art& a, double x, double y, double len, double wid, double angDeg, double lw = kInner) {
  cairo_t* cr = a.cr();
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, rad(angDeg));
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, len * 0.3, -wid, len * 0.7, -wid, len, 0);
  cairo_curve_to(cr, len * 0.7, wid, len * 0.3, wid, 0, 0);
  cairo_close_path(cr);
  // The transform has to be undone before the push: the path is copied in the coordinates then in
  // force, and copying it under the rotation would record the leaf unturned at the origin.
  cairo_restore(cr);
  a.push(lw);
}

// The leaves stand with their bases on a circle of radius r0 and point outwards, so the tips reach
// r0 + len.
void petalRing(Art& a, double cx, double cy, int n, double r0, double len, double wid, double rotDeg) {
  for (int i = 0; i < n; ++i) {
    const double ang = rotDeg + i * 360.0 / n;
    leaf(a, cx + r0 * std::cos(rad(ang)), cy + r0 * std::sin(rad(ang)), len, wid, ang);
  }
}

void ribbon(Art& a, double cx, double cy, double w, double h) {
  cairo_t* cr = a.cr();
  // tails behind the band, with a notch
  for (int side = -1; side <= 1; side += 2) {
    // The tails start 10 units inside the band's ends, so the band, pushed after them, hides the
    // joint. For w = 340 the band ends at 170 from the centre, while a tail runs from 160 to 230.
    const double x0 = cx + side * (w / 2 - 10), x1 = cx + side * (w / 2 + 60);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0, cy - h / 2 + 18);
    cairo_line_to(cr, x1, cy - h / 2 + 18);
    cairo_line_to(cr, x1 - side * 26, cy + 18);
    cairo_line_to(cr, x1, cy + h / 2 + 18);
    cairo_line_to(cr, x0, cy + h / 2 + 18);
    cairo_close_path(cr);
    a.push(kLine);
  }
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx - w / 2, cy - h / 2);
  cairo_curve_to(cr, cx - w / 4, cy - h / 2 - 16, cx + w / 4, cy - h / 2 - 16, cx + w / 2, cy - h / 2);
  cairo_line_to(cr, cx + w / 2, cy + h / 2);
  cairo_curve_to(cr, cx + w / 4, cy + h / 2 - 16, cx - w / 4, cy + h / 2 - 16, cx - w / 2, cy + h / 2);
  cairo_close_path(cr);
  a.push(kLine);
}

// Draws frame `kind` (0-9) and returns the slot where the motif goes.
Box frame(Art& a, int kind) {
  cairo_t* cr = a.cr();
  const double R = 238;
  // The outer shape of each frame is pushed before the inner one, since the white fill of the
  // outer would otherwise hide it. The slot is not clipped; it only tells the caller where to fit
  // the motif.
  switch (kind % 10) {
    case 0:  // round badge with a rim
      circle(a, Cx, Cy, R);
      circle(a, Cx, Cy, R - 40);
      return {Cx, Cy, 290, 290};
    case 1:  // shield
      shieldPath(cr, Cx, Cy, 430, 480);
      a.push(kLine);
      shieldPath(cr, Cx, Cy - 6, 350, 400);
      a.push(kLine);
      return {Cx, Cy - 20, 250, 250};
    case 2:  // diamond with corner studs
      polygonPath(cr, Cx, Cy, R, 4, 0);
      a.push(kLine);
      polygonPath(cr, Cx, Cy, R - 52, 4, 0);
      a.push(kLine);
      return {Cx, Cy, 230, 230};
    case 3:  // heart
      heartPath(cr, Cx, Cy + 10, 500);
      a.push(kLine);
      heartPath(cr, Cx, Cy + 6, 400);
      a.push(kLine);
      return {Cx, Cy - 10, 220, 210};
    case 4:  // disc with a banner across the bottom
      circle(a, Cx, Cy - 40, 190);
      // The disc reaches down to Cy + 150 and the band's upper corners lie at Cy + 125, so the
      // ribbon has to come second to cross in front of the disc.
      ribbon(a, Cx, Cy + 160, 340, 70);
      return {Cx, Cy - 50, 260, 260};
    case 5:  // sunburst
      starPath(cr, Cx, Cy, R, R - 48, 16);
      a.push(kLine);
      circle(a, Cx, Cy, R - 70);
      return {Cx, Cy, 250, 250};
    case 6:  // ring of petals
      // Ten petals, 36 degrees apart, run from radius 120 to 240. The circle of radius 150 pushed
      // next covers their bases and leaves the outer 90 units in sight.
      petalRing(a, Cx, Cy, 10, 120, 120, 34, -90);
      circle(a, Cx, Cy, 150);
      return {Cx, Cy, 210, 210};
    case 7:  // double hexagon
      polygonPath(cr, Cx, Cy, R, 6, 0);
      a.push(kLine);
      polygonPath(cr, Cx, Cy, R - 44, 6, 0);
      a.push(kLine);
      return {Cx, Cy, 270, 270};
    case 8: {  // laurel branches rising from a bow at the bottom
      for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 7; ++i) {
          // The angles run from 105 to 237 degrees, which with y down climbs from just left of the
          // bottom, past the far left, to the upper left. The first leaf stands at about (-52,
          // +193) from the centre; the other side negates x.
          const double th = rad(105 + i * 22);
          const double x = Cx - side * 0 + (side < 0 ? 1 : -1) * 0 + (side < 0 ? 200 * std::cos(th) : -200 * std::cos(th));
          const double y = Cy + 200 * std::sin(th);
          double dir = std::atan2(std::cos(th), -std::sin(th)) * 180 / kPi;  // along the branch, upwards
          if (side > 0) dir = 180 - dir;
          // Neighbouring leaves lean 28 degrees to opposite sides of the branch. The sign also
          // changes with the side, because a mirrored angle is 180 - (dir + tilt), which is the
          // mirrored direction minus the tilt.
          const double tilt = (i % 2 ? 28 : -28) * (side < 0 ? 1 : -1);
          leaf(a, x, y, 74, 22, dir + tilt);
        }
      }
      heartPath(cr, Cx, Cy + 215, 60);
      a.push(kInner);
      return {Cx, Cy - 10, 290, 290};
    }
    default: {  // scroll frame with round corners
      roundRect(cr, Cx - 200, Cy - 220, 400, 440, 40);
      a.push(kLine);
      roundRect(cr, Cx - 164, Cy - 184, 328, 368, 26);
      a.push(kLine);
      // i % 2 selects left or right and i / 2 top or bottom, putting one stud on each corner of
      // the outer rectangle.
      for (int i = 0; i < 4; ++i) circle(a, Cx + (i % 2 ? 200 : -200), Cy + (i / 2 ? 220 : -220), 28);
      return {Cx, Cy, 270, 300};
    }
  }
}

void glyph(Art& a, uint32_t cp, const Box& b, Font f = Font::Symbols) {
  if (gExtraRings > 0) {
    // Rings go in before the glyph so that they lie behind it, the widest first. A 250 by 250 slot
    // gives radius 155, then 125 for a second ring.
    const double r = std::min(b.w, b.h) * 0.62;
    for (int i = 0; i < gExtraRings; ++i) circle(a, b.cx, b.cy, r - i * 30, kInner);
  }
  // Nothing is pushed when the fit reports failure, so the frame is then left without a motif.
  if (glyphPathFit(a.cr(), f, cp, b.cx, b.cy, b.w, b.h)) a.push(kInner);
}

// Small four-point stars on the diagonals, outside the frame.
void sparkles(Art& a, int count, double r, double size, double rotDeg) {
  for (int i = 0; i < count; ++i) {
    const double ang = rad(rotDeg + i * 360.0 / count);
    starPath(a.cr(), Cx + r * std::cos(ang), Cy + r * std::sin(ang), size, size * 0.45, 4, 0);
    a.push(kInner);
  }
}

// ---- procedural categories ----------------------------------------------------------------------
void geometry(Art& a, int d) {
  cairo_t* cr = a.cr();
  const int sides = 3 + d % 5;
  const int rings = 2 + d % 3;
  if (d % 2 == 0) {
    // Polygons are pushed from the largest inwards, each turned half a corner step from the one
    // before. For d = 4 there are four heptagons with radii 235, 187.5, 140 and 92.5.
    for (int i = 0; i < rings + 1; ++i) {
      polygonPath(cr, Cx, Cy, 235 - i * (190.0 / (rings + 1)), sides, -90 + (d * 7 + i * 180.0 / sides));
      a.push(i == 0 ? kLine : kInner);
    }
  } else {
    circle(a, Cx, Cy, 232);
    // The small polygons sit 110 from the centre with radius 80, so they stay within 190, inside
    // the circle of 232. For d = 3 they are six squares; neighbours overlap, and each later one
    // hides part of the one before.
    for (int i = 0; i < sides; ++i) {
      const double ang = rad(-90 + i * 360.0 / sides);
      polygonPath(cr, Cx + 110 * std::cos(ang), Cy + 110 * std::sin(ang), 80, 3 + (d / 2) % 3, -90 + i * 360.0 / sides);
      a.push(kInner);
    }
    polygonPath(cr, Cx, Cy, 60, sides, -90);
    a.push(kInner);
  }
  if (d >= 5) {
    starPath(cr, Cx, Cy, 36, 16, 4, 0);
    a.push(kInner);
  }
}

// Works from the rim to the centre, and each circle closes off the ring of petals outside it. The
// outer petals end at 150 + 88 = 238, just within the rim of 240, and the inner ones at 58 + 82 =
// 140, within the circle of 150.
void mandala(Art& a, int d) {
  const int n = 8 + (d % 4) * 2;
  circle(a, Cx, Cy, 240);
  petalRing(a, Cx, Cy, n, 150, 88, 28 + d % 3 * 4, -90 + d * 5);
  circle(a, Cx, Cy, 150);
  petalRing(a, Cx, Cy, n / 2 + d % 3, 58, 82, 24, -90 + 180.0 / n);
  circle(a, Cx, Cy, 58);
  if (d % 2) {
    starPath(a.cr(), Cx, Cy, 44, 22, n / 2, -90);
    a.push(kInner);
  } else {
    circle(a, Cx, Cy, 26, kInner);
  }
}

// A blade with a flat root of width `wid` and a single tip at `len`, moved sideways by `curl`; a
// negative curl bends it the other way.
void tribalBlade(Art& a, double cx, double cy, double len, double wid, double angDeg, double curl) {
  cairo_t* cr = a.cr();
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, rad(angDeg));
  cairo_new_sub_path(cr);
  cairo_move_to(cr, 0, -wid / 2);
  cairo_curve_to(cr, len * 0.4, -wid * 0.9, len * 0.8, -wid * 0.2 - curl, len, -curl);
  cairo_curve_to(cr, len * 0.7, wid * 0.3 - curl * 0.4, len * 0.35, wid * 0.6, 0, wid / 2);
  cairo_close_path(cr);
  cairo_restore(cr);
  a.push(kLine);
}

// Blades share a root at the centre, which the circle pushed afterwards covers. For d = 1 there
// are four long arms from -81 degrees in steps of 90, with shorter blades halfway between them
// that bend the opposite way.
void tribal(Art& a, int d) {
  const int arms = 3 + d % 4;
  for (int i = 0; i < arms; ++i) {
    const double ang = -90 + i * 360.0 / arms + d * 9;
    tribalBlade(a, Cx, Cy, 220 - (d % 3) * 20, 70, ang, 40 + (d % 2) * 30);
    if (d % 3 == 1) tribalBlade(a, Cx, Cy, 150, 46, ang + 180.0 / arms, -30);
  }
  circle(a, Cx, Cy, 60 + (d % 2) * 12);
  if (d >= 5) circle(a, Cx, Cy, 28, kInner);
}

void barcode(Art& a, int d) {
  cairo_t* cr = a.cr();
  roundRect(cr, Cx - 230, Cy - 170, 460, 340, 30);
  a.push(kLine);
  // bars: white strips between thick ink bars; widths from the design number
  double x = Cx - 200;
  // The widths come from arithmetic on the design number rather than a random source, so the same
  // design is drawn alike on every run. Unsigned overflow in the step below wraps, as the language
  // defines.
  unsigned seed = 1234567u + d * 7919u;
  int bar = 0;
  // The last bar starts before Cx + 180 and is at most 32 wide, so it ends before Cx + 212, inside
  // the panel's edge at Cx + 230.
  while (x < Cx + 180) {
    seed = seed * 1103515245u + 12345u;
    const double w = 16 + (seed >> 16) % 3 * 8;
    // Every fifth bar is 210 tall and the others 190. The tallest ends at Cy + 70, which keeps the
    // space below free for the heart or the plate.
    roundRect(cr, x, Cy - 140, w, 210 - (bar % 5 == 0 ? 0 : 20), 3);
    a.push(kInner);
    x += w + 14;
    ++bar;
  }
  if (d % 2 == 0) {
    heartPath(cr, Cx, Cy + 120, 60);
    a.push(kInner);
  } else {
    roundRect(cr, Cx - 120, Cy + 96, 240, 50, 20);
    a.push(kInner);
  }
}

void infinity(Art& a, int d) {
  cairo_t* cr = a.cr();
  // For d = 0 the two rings are centred 110 from the middle with radius 99, leaving a gap of 22
  // between them. The smaller circles, 42 less in radius, must follow the large ones or be hidden.
  const double A = 220 - (d % 3) * 15;
  // The band: a stroked figure eight whose outline is drawn as a closed ring on each side.
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, Cx + side * A * 0.5, Cy, A * 0.45, 0, 2 * kPi);
    cairo_close_path(cr);
    a.push(kLine);
  }
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, Cx + side * A * 0.5, Cy, A * 0.45 - 42, 0, 2 * kPi);
    cairo_close_path(cr);
    a.push(kInner);
  }
  // crossing piece over the middle
  cairo_save(cr);
  // The piece is 140 long, enough to bridge the gap and lie over the inner edges of both rings.
  cairo_translate(cr, Cx, Cy);
  cairo_rotate(cr, rad(d % 2 ? 40 : -40));
  roundRect(cr, -70, -22, 140, 44, 20);
  cairo_restore(cr);
  a.push(kInner);
  const int extra = d % 5;
  if (extra == 1) {
    heartPath(cr, Cx + A * 0.5, Cy, 90);
    a.push(kInner);
  } else if (extra == 2) {
    starPath(cr, Cx - A * 0.5, Cy, 50, 22, 5);
    a.push(kInner);
  } else if (extra == 3) {
    for (int i = 0; i < 3; ++i) {
      circle(a, Cx - 60 + i * 60, Cy + 150, 20, kInner);
    }
  } else if (extra == 4) {
    leaf(a, Cx + 90, Cy - 120, 120, 30, -30);
    leaf(a, Cx - 90, Cy - 120, 120, 30, 210);
  }
  // buildDesign sends only designs 0 to 6 here, so the bar appears for 5 and 6. With d = 8 it
  // would cover the three small circles above, which lie between Cy + 130 and Cy + 170.
  if (d >= 5) {
    roundRect(cr, Cx - 150, Cy + 118, 300, 56, 24);
    a.push(kInner);
  }
}

void semicolon(Art& a, int d) {
  static const Font fonts[] = {Font::Sans, Font::Serif, Font::Rounded, Font::Script, Font::Calligraphy};
  const Font f = fonts[d % 5];
  // Odd designs take the heart; even ones take the odd frame numbers in turn, so d = 0, 2, 4, 6, 8
  // give 1, 3, 5, 7, 9. The heart also turns up at d = 2, but there it keeps the slot the frame
  // returned.
  Box b = frame(a, d % 2 ? 3 : (d / 2) % 5 * 2 + 1);
  if (d % 2) b = {Cx, Cy - 10, 200, 220};
  if (textPathFit(a.cr(), f, ";", b.cx, b.cy, b.w * 0.8, b.h * 0.9)) a.push(kInner);
}

void feather(Art& a, double x, double y, double len, double wid, double angDeg) {
  leaf(a, x, y, len, wid, angDeg, kInner);
}

void wings(Art& a, int d) {
  const int rows = 2 + d % 2;
  const int per = 5 + d % 3;
  for (int side = -1; side <= 1; side += 2) {
    // Rows run backwards so that row 0, the highest and longest, is pushed last and lies over the
    // shorter ones.
    for (int r = rows - 1; r >= 0; --r) {
      for (int i = 0; i < per; ++i) {
        const double t = i / double(per - 1);
        // The left angles are 180 minus the right ones: -50 to 30 on the right becomes 230 to 150
        // on the left. `per` is at least 5, so the division for t above cannot be by zero.
        const double baseAng = side > 0 ? -50 + t * 80 : 230 - t * 80;
        const double len = 150 - r * 35 + (1 - t) * 20;
        feather(a, Cx + side * (30 + r * 14), Cy - 40 + r * 30 + t * 60, len, 26, baseAng);
      }
    }
  }
  if (d % 3 == 0) {
    heartPath(a.cr(), Cx, Cy + 10, 120);
    a.push(kLine);
  } else if (d % 3 == 1) {
    circle(a, Cx, Cy, 50);
  } else {
    ellipsePath(a.cr(), Cx, Cy - 170, 80, 22);
    a.push(kInner);
    polygonPath(a.cr(), Cx, Cy + 10, 60, 4, -90);
    a.push(kLine);
  }
}

void dragonfly(Art& a, int d) {
  cairo_t* cr = a.cr();
  // Ranges from -24 to 24 degrees. It is added to both sides alike, so the four wings turn
  // together while the body stays upright; the body is pushed later and covers their roots.
  const double tilt = (d % 5 - 2) * 12;
  if (d >= 5) circle(a, Cx, Cy, 236);
  for (int side = -1; side <= 1; side += 2) {
    leaf(a, Cx, Cy - 40, 210 - d % 3 * 15, 46, side > 0 ? -20 + tilt : 200 + tilt);
    leaf(a, Cx, Cy - 10, 180 - d % 3 * 15, 40, side > 0 ? 25 + tilt : 155 + tilt);
  }
  ellipsePath(cr, Cx, Cy + 90, 20, 130);
  a.push(kLine);
  ellipsePath(cr, Cx, Cy - 40, 34, 40);
  a.push(kLine);
  circle(a, Cx, Cy - 95, 32);
}

void jellyfish(Art& a, int d) {
  cairo_t* cr = a.cr();
  const int tentacles = 4 + d % 3;
  for (int i = 0; i < tentacles; ++i) {
    // Four to six tentacles are spread evenly over 240 units. They start at Cy, above the bell's
    // lower corners at Cy + 20, and are pushed first so that the bell hides their upper ends.
    const double x = Cx - 120 + i * 240.0 / (tentacles - 1);
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x - 16, Cy);
    const double sway = (i % 2 ? 40 : -40) * (d % 2 ? 1 : -1);
    cairo_curve_to(cr, x - 16 + sway, Cy + 80, x - 16 - sway, Cy + 160, x + sway * 0.5, Cy + 230);
    cairo_curve_to(cr, x + 16 - sway, Cy + 160, x + 16 + sway, Cy + 80, x + 16, Cy);
    cairo_close_path(cr);
    a.push(kInner);
  }
  cairo_new_sub_path(cr);
  cairo_move_to(cr, Cx - 190, Cy + 20);
  cairo_curve_to(cr, Cx - 200, Cy - 230, Cx + 200, Cy - 230, Cx + 190, Cy + 20);
  // Six scallops lead back from right to left. Each spans 380 / 6, about 63.3 units, so the last
  // ends almost exactly at the starting corner and the closing line has next to no length.
  for (int i = 0; i < 6; ++i) {
    const double x0 = Cx + 190 - i * 380.0 / 6;
    cairo_curve_to(cr, x0 - 10, Cy + 50, x0 - 53, Cy + 50, x0 - 63.3, Cy + 20);
  }
  cairo_close_path(cr);
  a.push(kLine);
  ellipsePath(cr, Cx, Cy - 70, 110 - d % 3 * 15, 60);
  a.push(kInner);
  if (d >= 5) {
    for (int i = 0; i < 3; ++i) circle(a, Cx - 80 + i * 80, Cy - 10, 14, kInner);
  }
}

void lotus(Art& a, int d) {
  const int layers = 2 + d % 2;
  // Later layers are shorter and fan out less, so they lie in front without hiding the tips
  // behind. Layer 0 of design 0 has five petals from -165 to -15 degrees, 37.5 apart.
  for (int l = 0; l < layers; ++l) {
    const int n = 5 + 2 * l + (d % 3 == 2 ? 2 : 0);
    for (int i = 0; i < n; ++i) {
      const double spread = 150 - l * 25;
      const double ang = -90 - spread / 2 + i * spread / (n - 1);
      leaf(a, Cx, Cy + 110 - l * 10, 250 - l * 50, 52 - l * 6, ang);
    }
  }
  // water line
  ellipsePath(a.cr(), Cx, Cy + 130, 180, 36);
  a.push(kLine);
  if (d >= 5) {
    circle(a, Cx, Cy - 150, 40, kInner);
  }
}

void peacock(Art& a, int d) {
  // fan of feathers, each with an eye
  const int n = 5 + d % 4;
  // The feathers fan from -160 to -20 degrees. Each eye lies on its feather's own line, 180 from
  // the root and 50 short of the tip, and is pushed after the feather so that it stays visible.
  for (int i = 0; i < n; ++i) {
    const double ang = -90 - 70 + i * 140.0 / (n - 1);
    const double len = 230;
    leaf(a, Cx, Cy + 150, len, 44, ang);
    const double ex = Cx + (len - 50) * std::cos(rad(ang)), ey = Cy + 150 + (len - 50) * std::sin(rad(ang));
    ellipsePath(a.cr(), ex, ey, 26, 26);
    a.push(kInner);
  }
  ellipsePath(a.cr(), Cx, Cy + 150, 60, 50);
  a.push(kLine);
  if (d % 2) circle(a, Cx, Cy + 150, 22, kInner);
}

void peony(Art& a, int d) {
  const int layers = 3;
  if (d % 2 == 0) {
    leaf(a, Cx, Cy + 40, 240, 60, 40);
    leaf(a, Cx, Cy + 40, 240, 60, 140);
  }
  // Layers shrink inwards with r = 150, 105 and 60, each covering the inner ends of the one
  // before. A petal's centre lies 0.35 r + 0.5 r from the middle, 127.5 for the first layer; the
  // ellipses themselves are not turned with the angle.
  for (int l = 0; l < layers; ++l) {
    const int n = 6 + l * 2 + d % 3;
    const double r = 150 - l * 45;
    for (int i = 0; i < n; ++i) {
      const double ang = i * 360.0 / n + l * 17 + d * 11;
      const double px = Cx + r * 0.35 * std::cos(rad(ang)), py = Cy + r * 0.35 * std::sin(rad(ang));
      ellipsePath(a.cr(), px + r * 0.5 * std::cos(rad(ang)), py + r * 0.5 * std::sin(rad(ang)), r * 0.42, r * 0.3);
      a.push(kInner);
    }
  }
  circle(a, Cx, Cy, 34, kInner);
}

void awarenessRibbon(Art& a, int d) {
  cairo_t* cr = a.cr();
  const double w = 56;
  // two crossing loops of a looped ribbon
  for (int side = -1; side <= 1; side += 2) {
    // Each strand bulges towards its own side and sends its tail down to the opposite one. The
    // right-hand strand is pushed second, so it passes in front where they cross.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, Cx, Cy - 60);
    cairo_curve_to(cr, Cx + side * 200, Cy - 330, Cx + side * 10, Cy - 360, Cx - side * 40, Cy - 150);
    cairo_line_to(cr, Cx - side * 170, Cy + 220);
    cairo_line_to(cr, Cx - side * 170 + side * w, Cy + 240);
    cairo_line_to(cr, Cx - side * 40 + side * w * 0.8, Cy - 140);
    cairo_curve_to(cr, Cx + side * 10, Cy - 260, Cx + side * 100, Cy - 240, Cx + side * 30, Cy - 40);
    cairo_close_path(cr);
    a.push(kLine);
  }
  if (d % 2) {
    heartPath(cr, Cx, Cy + 150, 90);
    a.push(kInner);
  }
  if (d >= 5) circle(a, Cx, Cy, 236);
}

// ---- letters and digits -------------------------------------------------------------------------
const Font kLetterFonts[5] = {Font::Sans, Font::Script, Font::Serif, Font::Rounded, Font::Calligraphy};
// The frame that goes with each style, in the order of kLetterFonts; both are indexed by the
// style, so they have to change together.
const int kLetterFrames[5] = {0, 3, 1, 9, 8};

void letterDesign(Art& a, const std::string& ch, int style, int frameKind) {
  Box b = frame(a, frameKind);
  // Outside frames 8 and 9 the character may exceed the slot by 8 percent: the heart's 220 by 210
  // becomes about 238 by 227.
  const double k = (frameKind == 8 || frameKind == 9) ? 1.0 : 1.08;
  if (textPathFit(a.cr(), kLetterFonts[style % 5], ch, b.cx, b.cy, b.w * k, b.h * k)) a.push(kInner);
}

}  // namespace

void buildDesign(Art& a, int category, int d, int style, int attempt) {
  // Has to be set on every call, since the value stays on the thread from the design built before.
  // Only motifs drawn through glyph() react to it; letters and procedural designs come out the
  // same on each attempt.
  gExtraRings = attempt;
  if (category == 1 || category == 52) {
    const bool letter = category == 1;
    // A style from 0 to 4 selects a font with its fixed frame; a negative one means a numbered
    // design, which varies both by d. The style indexes the frame table unchecked here.
    if (style >= 0) {
      const std::string ch = letter ? std::string(1, char('A' + d)) : std::string(1, char('0' + d));
      letterDesign(a, ch, style, kLetterFrames[style]);
    } else {
      const std::string ch = letter ? std::string(1, char('A' + d)) : std::string(1, char('0' + d));
      // Since 3 and 10 share no factor, d = 0 to 9 visits each frame once: 1, 4, 7, 0, 3, 6, 9, 2,
      // 5, 8.
      letterDesign(a, ch, d % 5, (d * 3 + 1) % 10);
    }
    return;
  }
  switch (category) {
    case 10: barcode(a, d); return;
    case 28: dragonfly(a, d); return;
    case 35: geometry(a, d); return;
    case 41: jellyfish(a, d); return;
    case 44: lotus(a, d); return;
    case 45: mandala(a, d); return;
    case 59: peacock(a, d); return;
    case 60: peony(a, d); return;
    case 68: semicolon(a, d); return;
    case 83: tribal(a, d); return;
    case 86: wings(a, d); return;
    case 39:
      // Designs 7 to 9 leave the switch and are drawn as a framed glyph below; category 9 does the
      // same from design 4 on.
      if (d < 7) { infinity(a, d); return; }
      break;
    case 9:
      if (d < 4) { awarenessRibbon(a, d); return; }
      break;
    default: break;
  }
  std::vector<uint32_t> glyphs = availableGlyphs(category);
  // Keeps the list from being empty, which the modulo by its size below depends on.
  if (glyphs.empty()) glyphs = {0x2605};
  // Stepping by 7 gives the ten designs of a category ten different frames. Category 5 gets 5, 2,
  // 9, 6, 3, 0, 7, 4, 1, 8, so a glyph that repeats in a short list still gets another frame.
  const int kind = (d * 7 + category) % 10;
  Box b = frame(a, kind);
  glyph(a, glyphs[d % glyphs.size()], b);
  // A second, smaller motif on some designs keeps two designs with the same glyph apart.
  if (d >= 5 && kind != 8 && glyphs.size() > 1 && kind != 6) {
    // On a diagonal, 292 from the centre is about 206 along each axis, so the stars add little to
    // the reach that render measures. Two stars take opposite corners, four take all of them.
    sparkles(a, d % 2 ? 2 : 4, 292, 34, d % 2 ? -45 : 45);
  }
}

// ---- the three forms ------------------------------------------------------------------------------
namespace {

// What a pixel of the hard render is. kInkedGap marks a free area given up as too small: it is
// drawn as ink but kept apart from real outline, so inkForm can fill the same places in the softer
// forms.
enum : uint8_t { kOutside = 0, kInk = 1, kFree = 2, kInkedGap = 3 };

// Classifies the aliased render and inks over every free area too small or thin to colour.
std::vector<uint8_t> classify(cairo_surface_t* s, int& regionsKept) {
  regionsKept = 0;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  std::vector<uint8_t> cls(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24, r = (p >> 16) & 255;
      // The art is only black and white, so the red channel alone separates ink from fill once
      // alpha has ruled out the background.
      cls[y * w + x] = a < 128 ? kOutside : (r < 128 ? kInk : kFree);
    }
  }
  // chessboard distance of every free pixel to the nearest non-free one
  std::vector<int> dist(cls.size());
  // Two sweeps find the distances: this one looks at the left and upper neighbours, the next at
  // the right and lower ones. A free strip five pixels wide ends as 1, 2, 3, 2, 1, so the largest
  // value in an area is about half its width at the widest place.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int& d = dist[y * w + x];
      if (cls[y * w + x] != kFree) { d = 0; continue; }
      d = 1 << 20;
      // The picture's border counts as non-free, which also keeps the reads below inside the
      // array.
      if (x == 0 || y == 0) { d = 1; continue; }
      d = std::min({d, dist[y * w + x - 1] + 1, dist[(y - 1) * w + x] + 1, dist[(y - 1) * w + x - 1] + 1,
                    x + 1 < w ? dist[(y - 1) * w + x + 1] + 1 : 1});
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      int& d = dist[y * w + x];
      if (d == 0) continue;
      if (x == w - 1 || y == h - 1) { d = 1; continue; }
      // The value from the first sweep takes part in the minimum, so this sweep can only lower it.
      d = std::min({d, dist[y * w + x + 1] + 1, dist[(y + 1) * w + x] + 1, dist[(y + 1) * w + x + 1] + 1,
                    x > 0 ? dist[(y + 1) * w + x - 1] + 1 : 1});
    }
  std::vector<int> label(cls.size(), -1);
  // Serves both as the queue of the flood fill and, once that ends, as the list of the area's
  // pixels to ink over.
  std::vector<int> queue;
  int next = 0;
  for (int start = 0; start < w * h; ++start) {
    if (cls[start] != kFree || label[start] >= 0) continue;
    queue.clear();
    queue.push_back(start);
    label[start] = next;
    int maxDist = 0;
    // Goes by index because the vector grows inside the loop, which could invalidate iterators.
    for (size_t qi = 0; qi < queue.size(); ++qi) {
      const int p = queue[qi];
      maxDist = std::max(maxDist, dist[p]);
      const int x = p % w, y = p / w;
      // Only side neighbours are followed, so two areas that touch just at a corner are counted
      // and judged separately.
      const int nb[4] = {x > 0 ? p - 1 : -1, x + 1 < w ? p + 1 : -1, y > 0 ? p - w : -1, y + 1 < h ? p + w : -1};
      for (int q : nb)
        if (q >= 0 && cls[q] == kFree && label[q] < 0) {
          label[q] = next;
          queue.push_back(q);
        }
    }
    // Both limits must be met: a long thin sliver can have enough pixels and still fail on its
    // radius.
    if (maxDist < kMinRegionRadius || static_cast<int>(queue.size()) < kMinRegionArea)
      for (int p : queue) cls[p] = kInkedGap;
    else
      ++regionsKept;
    ++next;
  }
  return cls;
}

// Ink coverage of an antialiased render of white fills and black strokes on transparency.
void inkForm(cairo_surface_t* s, const std::vector<uint8_t>& cls, int clsW, int clsH, int offX, int offY,
             const uint8_t rgb[3], std::vector<uint8_t>& out) {
  // Pending drawing has to reach the pixel memory before it is read directly.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  out.assign(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const int a = p >> 24, white = (p >> 16) & 255;  // premultiplied: white share of the coverage
      // Coverage that is not white is ink. An outline's outer edge with alpha 128 and no white
      // gives 128; an inner edge with alpha 255 and white 100 gives 155.
      int ink = std::clamp(a - white, 0, 255);
      // Moves the pixel into the classification map, whose origin differs from this canvas by the
      // offset. Pixels that land outside the map keep their computed ink.
      const int cx = x + offX, cy = y + offY;
      if (cx >= 0 && cy >= 0 && cx < clsW && cy < clsH && cls[cy * clsW + cx] == kInkedGap) ink = 255;
      uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
      o[0] = rgb[0];
      o[1] = rgb[1];
      o[2] = rgb[2];
      o[3] = static_cast<uint8_t>(ink);
      if (ink == 0) o[0] = o[1] = o[2] = 0;
    }
  }
}

}  // namespace

// Returns false, with nothing written, when fewer than minRegions areas can be coloured; a minimum
// of 0 accepts any art.
bool writeDesignForms(const Art& art, const std::string& suffix, int minRegions) {
  // black-line: the colouring state, drawn without antialiasing so every outline pixel is pure ink
  cairo_surface_t* hard = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kDesignW, kDesignH);
  {
    cairo_t* cr = cairo_create(hard);
    art.render(cr, true);
    cairo_destroy(cr);
  }
  cairo_surface_flush(hard);
  int regions = 0;
  const std::vector<uint8_t> cls = classify(hard, regions);
  cairo_surface_destroy(hard);
  if (regions < minRegions) return false;
  std::vector<uint8_t> rgba(static_cast<size_t>(kDesignW) * kDesignH * 4, 0);
  // The buffer starts as zeros, so the background stays transparent and ink needs only its alpha
  // to become opaque black.
  for (size_t i = 0; i < cls.size(); ++i) {
    uint8_t* o = &rgba[i * 4];
    if (cls[i] == kInk || cls[i] == kInkedGap) o[3] = 255;
    else if (cls[i] == kFree) o[0] = o[1] = o[2] = o[3] = 255;
  }
  savePngRgba(outDir() + "/BlackLineSticker" + suffix, rgba.data(), kDesignW, kDesignH);

  // dark-line: the traced art. Its ink stays below 10 in every channel: where it lies over the
  // black-line picture the game still reads outline.
  static const uint8_t darkInk[3] = {6, 5, 9};
  static const uint8_t blueInk[3] = {52, 84, 214};
  cairo_surface_t* soft = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kDesignW, kDesignH);
  {
    cairo_t* cr = cairo_create(soft);
    art.render(cr, false);
    cairo_destroy(cr);
  }
  inkForm(soft, cls, kDesignW, kDesignH, 0, 0, darkInk, rgba);
  cairo_surface_destroy(soft);
  savePngRgba(outDir() + "/DarkLineSticker" + suffix, rgba.data(), kDesignW, kDesignH);
  // The thumbnail has to be made before the stencil below, which reuses the same buffer with
  // another size.
  const std::vector<uint8_t> thumb = shrinkRgba(rgba.data(), kDesignW, kDesignH, kThumbW, kThumbH);
  savePngRgba(outDir() + "/DarkLineThumb" + suffix, thumb.data(), kThumbW, kThumbH);

  // blue-line: the stencil, smaller canvas on the same centre
  cairo_surface_t* blue = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBlueW, kBlueH);
  // whole pixels, so that the stencil's pixels fall on the traced art's
  const double dx = std::round(kDesignCx - kBlueW / 2.0), dy = std::round(kDesignCy - kBlueH / 2.0);
  {
    cairo_t* cr = cairo_create(blue);
    // Shifts the design so that its centre falls near the middle of the smaller canvas. inkForm
    // gets the same offsets with the opposite sign, to find each pixel's place in the map.
    cairo_translate(cr, -dx, -dy);
    art.render(cr, false);
    cairo_destroy(cr);
  }
  inkForm(blue, cls, kDesignW, kDesignH, static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)),
          blueInk, rgba);
  cairo_surface_destroy(blue);
  savePngRgba(outDir() + "/BlueLineSticker" + suffix, rgba.data(), kBlueW, kBlueH);
  return true;
}

namespace {

// A motif that closes too few areas (a line-drawn glyph, say) gets a ring of its own behind it on the
// next attempt.
void makeDesign(int category, int design, int style, const std::string& suffix) {
  // Each attempt begins with an empty Art, or the rejected shapes would remain underneath. The
  // first two need three areas to colour; the third, with two rings, asks for none, so the loop
  // ends there at the latest.
  for (int attempt = 0;; ++attempt) {
    Art art;
    buildDesign(art, category, design, style, attempt);
    if (writeDesignForms(art, suffix, attempt < 2 ? 3 : 0)) return;
  }
}

}  // namespace

void addDesignJobs() {
  for (int c = 1; c <= 87; ++c)
    for (int d = 0; d < 10; ++d)
      addJob(fmt("design %d_%d", c, d), [c, d] {
        // The numbers are captured by value because the loop variables may be gone by the time the
        // job runs.
        makeDesign(c, d, -1, fmt("%d_%d.png", c, d));
      });
  // Letters and digits in the five styles get three-part names, such as 1_4_2.png for the letter E
  // in style 2, so they do not collide with the two-part names of the numbered designs.
  for (int s = 0; s < 5; ++s) {
    for (int l = 0; l < 26; ++l)
      addJob(fmt("letter %d_%d_%d", 1, l, s), [l, s] {
        makeDesign(1, l, s, fmt("%d_%d_%d.png", 1, l, s));
      });
    for (int n = 0; n < 10; ++n)
      addJob(fmt("digit %d_%d_%d", 52, n, s), [n, s] {
        makeDesign(52, n, s, fmt("%d_%d_%d.png", 52, n, s));
      });
  }
}

}  // namespace gen
