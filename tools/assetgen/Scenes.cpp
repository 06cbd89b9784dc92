// Full-screen backgrounds, the shop's furniture, the design book, the season and level cards and
// the category tags.
#include "Gen.h"

#include <cmath>

namespace gen {
namespace {

// A backdrop of a squashed screen, drawn in layout coordinates (y down from layer y 1024); `draw` gets
// the layout's size and has to cover kTallPad more rows above and below it.
void tallPicture(const std::string& name, Draw draw) {
  // The lambda holds its own copy of draw, so nothing in it refers back to the caller's argument.
  picture(name, 768, kTallHeight, [draw](cairo_t* cr, double w, double) {
    // After this shift layout row 0 lies kTallPad rows down the picture, and the rows above it
    // have negative y. A drawing made for the 1024-row layout therefore needs no offsets of its
    // own.
    cairo_translate(cr, 0, kTallPad);
    // The height passed on is the layout's 1024 and not the picture's, so a drawing that must
    // reach the bottom edge adds kTallPad itself, as shopRoom does for its floor.
    draw(cr, w, 1024);
  });
}

// Fills the whole surface with the base colour, then lays a staggered 64-unit grid of hearts and
// stars over it. cairo_paint takes no notice of h or of a translation, so h limits the motifs
// alone; whatever stands below the wall has to be painted afterwards.
void wallpaper(cairo_t* cr, double w, double h, Rgb base, Rgb motif) {
  setColor(cr, base);
  cairo_paint(cr);
  setColor(cr, motif);
  // Starting at row -3 (y -192) puts motifs above layout row 0 as well, which matters when
  // tallPicture has shifted the origin down. The upper bound likewise runs past h by kTallPad and
  // one more row.
  for (int row = -3; row * 64 < h + kTallPad + 64; ++row)
    for (int col = 0; col * 64 < w + 64; ++col) {
      // Odd rows move half a step sideways. In C++ row % 2 is -1 for negative odd rows, so row -1
      // moves 32 to the left where row 1 moves 32 to the right; on a 64-unit grid both give the
      // same stagger.
      const double x = col * 64 + (row % 2) * 32, y = row * 64;
      // Every third motif along a row is a heart, one column earlier in each following row.
      // Testing against zero also works for negative sums: row -3 has its heart at column 0, row
      // -1 at column 1.
      if ((row + col) % 3 == 0) heartPath(cr, x, y, 20);
      else starPath(cr, x, y, 9, 4, 4, 0);
      cairo_fill(cr);
    }
}

// Here h is the y of the floor's lower edge, not its height: the planks fill from y0 down to h. A
// caller that draws in a tall picture passes h + kTallPad.
void floorBoards(cairo_t* cr, double y0, double w, double h, Rgb base) {
  cairo_rectangle(cr, 0, y0, w, h - y0);
  setColor(cr, base);
  cairo_fill(cr);
  setColor(cr, darker(base, 0.86));
  cairo_set_line_width(cr, 3);
  // Seams lie 48 apart, the first 40 below the top. With y0 = 330 they come at 370, 418, 466 and
  // so on.
  for (double y = y0 + 40; y < h; y += 48) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
  }
  // Stroking empties the path but keeps the colour and the line width, so the plank ends below use
  // the same pen.
  cairo_stroke(cr);
  int k = 0;
  // Plank ends are 180 apart and shift by 90 on every other row, as in a laid floor. Each mark is
  // 40 long and stops on its row's seam: with y0 = 330, row 0 runs 330-370 and row 1 runs 378-418.
  for (double y = y0; y < h; y += 48, ++k)
    for (double x = (k % 2) * 90; x < w; x += 180) {
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, y + 40);
    }
  cairo_stroke(cr);
}

// x, y, w and h give the outer edge of the wooden frame; the mat inside it is inset by 12 on each
// side.
void frameOnWall(cairo_t* cr, double x, double y, double w, double h, uint32_t glyph, Rgb back) {
  roundRect(cr, x, y, w, h, 8);
  outlined(cr, pal::lightWood, 6);
  roundRect(cr, x + 12, y + 12, w - 24, h - 24, 4);
  outlined(cr, back, 4);
  // The box offered to the glyph is 44 smaller than the frame, which leaves 22 on each side, 10 of
  // them inside the mat. A 110 x 140 frame gives 66 x 96. If the call returns false nothing is
  // filled and the frame hangs with a bare mat.
  if (glyphPathFit(cr, Font::Symbols, glyph, x + w / 2, y + h / 2, w - 44, h - 44)) {
    setColor(cr, pal::ink);
    cairo_fill(cr);
  }
}

// cx is the middle of the pot and base the y of its bottom; all the shapes scale with s, but the
// outlines stay 5 wide. The leaves come first so that the pot hides their lower ends.
void plant(cairo_t* cr, double cx, double base, double s) {
  for (int i = -2; i <= 2; ++i) {
    cairo_save(cr);
    // The leaves turn about a point 0.05 s below the pot's rim, and their lower tips reach 0.03 s
    // further down, so the pot covers the place where they meet.
    cairo_translate(cr, cx, base - s * 0.45);
    // The five leaves fan out from -0.7 to 0.7 radians, about 40 degrees to either side. Saving
    // and restoring around each one keeps the turns from adding up.
    cairo_rotate(cr, i * 0.35);
    ellipsePath(cr, 0, -s * 0.35, s * 0.13, s * 0.38);
    // i % 2 is -1 or 1 for the odd leaves and both count as true, so the shades alternate on
    // either side of the middle leaf.
    outlined(cr, i % 2 ? pal::green : darker(pal::green, 0.85), 5);
    cairo_restore(cr);
  }
  cairo_move_to(cr, cx - s * 0.28, base - s * 0.5);
  cairo_line_to(cr, cx + s * 0.28, base - s * 0.5);
  cairo_line_to(cr, cx + s * 0.2, base);
  cairo_line_to(cr, cx - s * 0.2, base);
  cairo_close_path(cr);
  outlined(cr, pal::coral, 5);
}

void logo(cairo_t* cr, double cx, double cy, double scale) {
  // "Ink Parlour" in the title face with a thick outline and a drop
  cairo_save(cr);
  // The words are placed around (cx, cy) and the scale acts on their offsets too: at 1.4 "Ink"
  // sits 98 above the centre and "Parlour" 84 below it.
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, scale, scale);
  text(cr, Font::Title, "Ink", 0, -70, 140, pal::gold, pal::ink, 9);
  text(cr, Font::Title, "Parlour", 0, 60, 120, pal::coral, pal::ink, 9);
  cairo_restore(cr);
}

// ---- backgrounds ----------------------------------------------------------------------------------
void shopRoom(cairo_t* cr, double w, double h) {
  // back wall (top), door at the top right where customers come in, floor below. Customers step out of
  // the door (x 679, y 857 from the bottom) and walk left to x 420 with their feet on the floor just
  // below the skirting, so the wall ends there and its pictures hang left of their path.
  wallpaper(cr, w, 256, hex(0xf6d7b0), hex(0xefc79a));
  cairo_rectangle(cr, 0, 226, w, 30);
  outlined(cr, pal::wood, 5);
  floorBoards(cr, 256, w, h + kTallPad, hex(0xe0a96d));
  // door, standing on the floor
  roundRect(cr, 615, 20, 130, 232, 12);
  outlined(cr, pal::deepTeal, 6);
  roundRect(cr, 632, 38, 96, 90, 8);
  outlined(cr, pal::sky, 5);
  cairo_arc(cr, 718, 150, 8, 0, 2 * kPi);
  outlined(cr, pal::gold, 3);
  // framed flash sheets on the wall, clear of the customers' way in
  frameOnWall(cr, 24, 40, 96, 120, 0x2693, pal::cream);
  frameOnWall(cr, 138, 26, 104, 104, 0x1F480, pal::cream);
  frameOnWall(cr, 258, 48, 92, 116, 0x1F339, pal::cream);
  // rug in the waiting area
  ellipsePath(cr, 210, 760, 220, 130);
  outlined(cr, pal::plum, 6);
  ellipsePath(cr, 210, 760, 180, 100);
  setColor(cr, lighter(pal::plum, 0.25));
  cairo_fill(cr);
  plant(cr, 40, 640, 120);
}

void addBackgrounds() {
  picture("Splash.png", 768, 1024, [](cairo_t* cr, double w, double h) {
    // The outer radius is 0.7 * 1024, about 717, and the farthest corners are about 682 from the
    // centre, so the blend runs on right into them.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.45, 60, w / 2, h * 0.45, h * 0.7);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.86, 0.62);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.95, 0.47, 0.36);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context keeps its own reference to its source, so ours can be dropped here without
    // freeing the pattern too early.
    cairo_pattern_destroy(g);
    for (int i = 0; i < 24; ++i) {
      const double a = i * 2 * kPi / 24;
      cairo_move_to(cr, w / 2, h * 0.45);
      // Each ray is 4.5 degrees wide in a step of 15. Its radius h is longer than the way to any
      // corner, so the curved end stays outside the picture.
      cairo_arc(cr, w / 2, h * 0.45, h, a, a + kPi / 40);
      cairo_close_path(cr);
    }
    setColor(cr, pal::white, 0.12);
    // All 24 rays are filled as one path; filled singly, their translucent white would build up
    // where they meet.
    cairo_fill(cr);
    iconMachine(cr, w / 2 + 40, h * 0.28, 300, 30);
    logo(cr, w / 2, h * 0.52, 1.4);
    text(cr, Font::Ui, "a tattoo studio game", w / 2, h * 0.7, 34, pal::white, pal::ink, 3);
  });
  picture("MS_Bg.png", 768, 1024, [](cairo_t* cr, double w, double h) {
    // The main screen stretches this picture back over its squeeze, so its rows are window rows.
    wallpaper(cr, w, h, hex(0xf6d7b0), hex(0xefc79a));
    // This picture is exactly 1024 high with no shift, so h alone is the floor's lower edge. The
    // rail follows the floor because it covers the floor's first 10 units (700-710).
    floorBoards(cr, 700, w, h, hex(0xe0a96d));
    cairo_rectangle(cr, 0, 680, w, 30);
    outlined(cr, pal::wood, 5);
    // neon sign frame behind the title (the screen squeezes its title into the top 40-300 px)
    roundRect(cr, 56, 36, 656, 272, 40);
    setColor(cr, pal::deepTeal, 0.85);
    // The path is kept so that the gold stroke can follow the same outline.
    cairo_fill_preserve(cr);
    setColor(cr, pal::gold);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    frameOnWall(cr, 40, 340, 120, 150, 0x2693, pal::cream);
    frameOnWall(cr, 610, 340, 120, 120, 0x1F339, pal::cream);
    // a mat under the privacy link (window row 794) so that its white text reads on the floor
    roundRect(cr, 8, 766, 284, 56, 28);
    outlined(cr, pal::plum, 5);
    // bottom right, clear of the privacy link (lower left) and the artist
    plant(cr, 700, 990, 140);
  });
  // Both shop pictures go through tallPicture, so the counter below shares the room's coordinates
  // and the two line up when laid over each other.
  tallPicture("TattooShop_bg.png", [](cairo_t* cr, double w, double h) { shopRoom(cr, w, h); });
  tallPicture("TattooShop_bg_part.png", [](cairo_t* cr, double w, double h) {
    // the artist's counter, drawn over the customers and the artist's legs
    (void)h;
    // The counter's right edge falls at 500 + 768 - 490 = 778, past the picture, so its rounded
    // right-hand corners are cut off and it seems to run on.
    roundRect(cr, 500, 440, w - 490, 130, 14);
    outlined(cr, pal::wood, 6);
    // The worktop spans y 430-458 and covers the rounded upper edge of the body, which starts at
    // 440.
    cairo_rectangle(cr, 500, 430, w - 490, 28);
    outlined(cr, pal::lightWood, 6);
    for (int i = 0; i < 3; ++i) {
      roundRect(cr, 530 + i * 80, 480, 60, 70, 8);
      outlined(cr, darker(pal::wood, 0.9), 4);
    }
  });
  // Nothing here is placed by layout coordinates, so the plain picture call is enough: h is the
  // full tall height and the glow is centred on the whole picture.
  picture("PlayArea_Bg.png", 768, kTallHeight, [](cairo_t* cr, double w, double h) {
    wallpaper(cr, w, h, hex(0xfbe3c8), hex(0xf4d3ae));
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 100, w / 2, h / 2, h * 0.7);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.4, 0.2, 0.1, 0.35);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
  });
  picture("TalkingPopup_Bg.png", 768, 1024, [](cairo_t* cr, double w, double h) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.18, 0.61, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.36, 0.42);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    setColor(cr, pal::white, 0.08);
    // One extra row and column run past the edges so that the shifted odd rows leave no gap at the
    // sides.
    for (int row = 0; row * 90 < h + 90; ++row)
      for (int col = 0; col * 90 < w + 90; ++col) {
        starPath(cr, col * 90 + (row % 2) * 45, row * 90, 20, 8, 5);
        cairo_fill(cr);
      }
  });
}

// ---- furniture ----------------------------------------------------------------------------------
void addFurniture() {
  picture("Playarea_Sofa.png", 130, 150, [](cairo_t* cr, double w, double h) {
    // an armchair seen from the front
    roundRect(cr, 12, 8, w - 24, 90, 26);
    outlined(cr, pal::coral, 6);
    roundRect(cr, 4, 62, 30, 70, 14);
    outlined(cr, darker(pal::coral, 0.85), 6);
    roundRect(cr, w - 34, 62, 30, 70, 14);
    outlined(cr, darker(pal::coral, 0.85), 6);
    roundRect(cr, 26, 78, w - 52, 48, 14);
    outlined(cr, lighter(pal::coral, 0.2), 6);
    cairo_rectangle(cr, 14, 130, 10, h - 134);
    cairo_rectangle(cr, w - 24, 130, 10, h - 134);
    outlined(cr, pal::wood, 4);
  });
  picture("Playarea_PC.png", 160, 130, [](cairo_t* cr, double w, double h) {
    // The cash register on its stand at the end of the artist's counter. It stands in the picture's
    // right half: a customer served at the counter stands just left of it, head clear of the till.
    const double x = 78;
    roundRect(cr, x + 14, 70, w - x - 28, h - 74, 6);  // stand
    outlined(cr, pal::wood, 5);
    roundRect(cr, x + 2, 34, w - x - 6, 42, 10);
    outlined(cr, pal::deepTeal, 5);
    roundRect(cr, x + 12, 6, 52, 32, 6);
    outlined(cr, hex(0x3b2a4a), 5);
    roundRect(cr, x + 17, 11, 42, 22, 3);
    setColor(cr, pal::green);
    cairo_fill(cr);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) {
        roundRect(cr, x + 12 + c * 20, 44 + r * 14, 14, 9, 3);
        outlined(cr, pal::cream, 2);
      }
    iconCoin(cr, w - 12, 18, 10);
  });
  picture("Playarea_Port.png", 372, 80, [](cairo_t* cr, double w, double h) {
    // a low planter between the two rows of chairs
    roundRect(cr, 6, 34, w - 12, h - 40, 12);
    outlined(cr, pal::wood, 6);
    for (int i = 0; i < 9; ++i) {
      cairo_arc(cr, 30 + i * 39, 34, 22, kPi, 2 * kPi);
      cairo_close_path(cr);
      outlined(cr, i % 2 ? pal::green : darker(pal::green, 0.85), 5);
    }
  });
  picture("Playarea_Table.png", 300, 90, [](cairo_t* cr, double w, double h) {
    // a coffee table with magazines
    ellipsePath(cr, w / 2, 36, w / 2 - 8, 28);
    outlined(cr, pal::lightWood, 6);
    cairo_rectangle(cr, 40, 50, 12, h - 54);
    cairo_rectangle(cr, w - 52, 50, 12, h - 54);
    outlined(cr, pal::wood, 4);
    roundRect(cr, 90, 22, 60, 22, 4);
    outlined(cr, pal::teal, 3);
    roundRect(cr, 160, 18, 50, 24, 4);
    outlined(cr, pal::mustard, 3);
  });
}

// ---- book, seasons, levels, categories -----------------------------------------------------------
void addBook() {
  picture("LevelBook_pageRight.png", 330, 660, [](cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 2, 3, w - 6, h - 6);
    outlined(cr, pal::paper, 4);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 40, 0);
    // Both stops share one colour and differ in alpha, so the shadow fades out from the page's
    // left edge without a change of tint.
    cairo_pattern_add_color_stop_rgba(g, 0, 0.3, 0.2, 0.1, 0.3);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.3, 0.2, 0.1, 0);
    cairo_rectangle(cr, 4, 5, 40, h - 10);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    setColor(cr, hex(0xe8dcc8));
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, 24, 24, w - 48, h - 48);
    cairo_stroke(cr);
  });
  picture("LevelBook_backCover.png", 700, 720, [](cairo_t* cr, double w, double h) {
    roundRect(cr, 4, 4, w - 8, h - 8, 24);
    outlined(cr, pal::plum, 6);
    roundRect(cr, 26, 26, w - 52, h - 52, 12);
    setColor(cr, darker(pal::plum, 0.85));
    cairo_fill(cr);
    cairo_rectangle(cr, w / 2 - 6, 10, 12, h - 20);
    setColor(cr, darker(pal::plum, 0.6));
    cairo_fill(cr);
  });
  // The two pages are the same drawing under two names, so the lambda doesn't need i.
  for (int i = 1; i <= 2; ++i) {
    picture(fmt("LevelBook_BookPage%d.png", i), 210, 210, [](cairo_t* cr, double w, double h) {
      roundRect(cr, 4, 4, w - 8, h - 8, 16);
      outlined(cr, hex(0xfff8ea), 4, pal::lightWood);
      roundRect(cr, 14, 14, w - 28, h - 28, 10);
      setColor(cr, pal::lightWood);
      cairo_set_line_width(cr, 2);
      // cairo copies the dash lengths, so the temporary array may end with this statement.
      cairo_set_dash(cr, (const double[]){8, 6}, 2, 0);
      cairo_stroke(cr);
    });
  }
}

// Seasons count from 1, so entry 0 here and in the glyph table is filler that lets s index both
// directly. A new season needs an entry in each table and a higher loop bound in addSeasons.
const Rgb kSeasonColours[5] = {{}, hex(0x6dbb5a), hex(0xf5b83d), hex(0xf2765b), hex(0x5b8fd9)};
const uint32_t kSeasonGlyphs[5] = {0, 0x1F338, 0x2600, 0x1F341, 0x2744};

void addSeasons() {
  for (int s = 1; s <= 4; ++s) {
    picture(fmt("MainLevelScreen%d.png", s), 440, 620, [s](cairo_t* cr, double w, double h) {
      board(cr, 0, 0, w, h, lighter(kSeasonColours[s], 0.55), kSeasonColours[s], 40);
      cairo_arc(cr, w / 2, 260, 150, 0, 2 * kPi);
      outlined(cr, pal::white, 6);
      // A 200 x 200 box has a half diagonal of about 141, so it fits inside the disc of radius
      // 150. If no glyph can be laid out, the disc stays plain.
      if (glyphPathFit(cr, Font::Symbols, kSeasonGlyphs[s], w / 2, 260, 200, 200)) outlined(cr, kSeasonColours[s], 5);
      text(cr, Font::UiHeavy, "SEASON", w / 2, 470, 54, pal::white, pal::ink, 4);
      text(cr, Font::Title, fmt("%d", s), w / 2, 545, 70, pal::gold, pal::ink, 5);
    });
    picture(fmt("CategoryTitle%d.png", s), 420, 90, [s](cairo_t* cr, double w, double h) {
      buttonRect(cr, 0, 0, w, h, kSeasonColours[s], 36);
      text(cr, Font::UiHeavy, fmt("SEASON %d", s), w / 2, h / 2 - 5, 44, pal::white, pal::ink, 3);
    });
    for (int j = 1; j <= 15; ++j) {
      // Each season owns a block of 22 names, of which the first 15 get a tag: season 1 reads
      // entries 1-15, season 2 reads 23-37 and season 4 reads 67-81. kCategoryNames therefore has
      // to reach at least index 81.
      const int n = (s - 1) * 22 + j;
      picture(fmt("CategoryName%d_%d.png", s, j), 180, 60, [n, s](cairo_t* cr, double w, double h) {
        buttonRect(cr, 0, 0, w, h, mix(kSeasonColours[s], pal::cream, 0.15), 22);
        text(cr, Font::UiHeavy, kCategoryNames[n], w / 2, h / 2 - 4, 24, pal::white, pal::ink, 2.5, w - 26);
      });
    }
  }
  for (int l = 1; l <= 20; ++l) {
    picture(fmt("SubLevelScreen%d.png", l), 130, 130, [l](cairo_t* cr, double w, double h) {
      buttonRect(cr, 0, 0, w, h, l % 2 ? pal::mustard : pal::coral, 30);
      text(cr, Font::Title, fmt("%d", l), w / 2, h / 2 - 8, 62, pal::white, pal::ink, 4);
    });
  }
  picture("Title_Android.png", 620, 300, [](cairo_t* cr, double w, double h) { logo(cr, w / 2, h / 2, 1.2); });
}

}  // namespace

// The one function here visible outside the file. The four groups share no data among themselves;
// a new picture needs a picture call in one of them.
void addSceneJobs() {
  addBackgrounds();
  addFurniture();
  addBook();
  addSeasons();
}

}  // namespace gen
