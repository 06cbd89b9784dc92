// Tattoo designs: line art recorded as shapes, rendered into the three forms the game loads
// (black-line colouring state, dark-line traced art, blue-line stencil).
#pragma once

#include "Gen.h"

#include <cairo.h>

#include <vector>

namespace gen {

constexpr int kDesignW = 662, kDesignH = 661;   // dark-line and black-line forms
constexpr int kBlueW = 523, kBlueH = 551;       // blue-line form, centred on the same point
// The design books draw the dark-line form at 0.3 of its size; they load this thumbnail of it instead.
constexpr int kThumbW = 199, kThumbH = 198;
constexpr double kDesignCx = 331, kDesignCy = 330.5;
// Half the side of the square the art stays in: the tracing target is 500 at the sticker's scale.
constexpr double kArtHalfSize = 256;
// A colourable area must be at least this thick (pixels) to be hit by a finger once zoomed in;
// thinner gaps are inked over.
constexpr int kMinRegionRadius = 6;
constexpr int kMinRegionArea = 250;

// Closed shapes drawn in order: each is filled white (hiding what lies below) and outlined in ink.
class Art {
 public:
  Art();
  ~Art();
  Art(const Art&) = delete;
  Art& operator=(const Art&) = delete;
  cairo_t* cr() { return cr_; }  // build a path on this, then push it
  void push(double lineWidth = 9, bool fill = true);
  void render(cairo_t* target, bool aliased) const;
  void extents(double& x0, double& y0, double& x1, double& y1) const;  // with line widths

 private:
  struct Shape {
    cairo_path_t* path;
    double lineWidth;
    bool fill;
  };
  cairo_surface_t* scratch_;
  cairo_t* cr_;
  std::vector<Shape> shapes_;
};

// Draws design `design` of category `category` (letters and digits: `style` >= 0 selects the
// three-number form) into `art`.
// `attempt` > 0 adds rings behind the motif, for motifs that close too few areas on their own.
void buildDesign(Art& art, int category, int design, int style, int attempt = 0);

// Writes "BlackLineSticker…", "DarkLineSticker…" (and its thumbnail "DarkLineThumb…") and
// "BlueLineSticker…" for the given suffix, unless
// the art closes fewer than `minRegions` colourable areas (then nothing is written).
bool writeDesignForms(const Art& art, const std::string& suffix, int minRegions);

}  // namespace gen
