// The program's icon, for the desktop's menus and the window: the studio's heart tattoo and its coil
// machine on the splash screen's warm ground, drawn afresh at each size so the outlines stay crisp.
#include "Gen.h"

#include <cstdio>

namespace gen {

namespace {

void drawIcon(cairo_t* cr, double size) {
  cairo_scale(cr, size / 256.0, size / 256.0);
  // a rounded tile with the splash's glow and rays
  roundRect(cr, 8, 8, 240, 240, 54);
  cairo_pattern_t* glow = cairo_pattern_create_radial(118, 110, 20, 128, 128, 190);
  cairo_pattern_add_color_stop_rgb(glow, 0, 1.0, 0.86, 0.62);
  cairo_pattern_add_color_stop_rgb(glow, 1, 0.95, 0.47, 0.36);
  cairo_set_source(cr, glow);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(glow);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_new_path(cr);
  for (int i = 0; i < 16; ++i) {
    const double a = i * 2 * kPi / 16;
    cairo_move_to(cr, 118, 110);
    cairo_arc(cr, 118, 110, 260, a, a + kPi / 28);
    cairo_close_path(cr);
  }
  setColor(cr, pal::white, 0.14);
  cairo_fill(cr);
  cairo_restore(cr);
  roundRect(cr, 8, 8, 240, 240, 54);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);

  // the heart tattoo with its shine
  heartPath(cr, 112, 122, 150);
  outlined(cr, pal::red, 11);
  cairo_new_path(cr);
  ellipsePath(cr, 78, 98, 15, 10);
  setColor(cr, pal::white, 0.75);
  cairo_fill(cr);

  // the machine leaning in from the right, its needle on the heart's edge
  iconMachine(cr, 174, 150, 144, 35);
}

}  // namespace

void addIconJobs() {
  // 192 and 512 are the sizes a phone asks of a web app for its home screen and start-up screen.
  for (int size : {48, 128, 192, 256, 512}) {
    char name[64];
    std::snprintf(name, sizeof name, "icons/%dx%d/ink-parlour.png", size, size);
    picture(name, size, size, [](cairo_t* cr, double w, double) { drawIcon(cr, w); });
  }
}

}  // namespace gen
