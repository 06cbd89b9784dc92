// Contact sheets for review: grids of generated pictures with their names, written to
// contact-sheets/ in the asset folder.
#include "Designs.h"
#include "Gen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace gen {
namespace {

// Queues jobs that read finished pictures back from the asset folder and paste them into overview
// PNGs. Plain grids go through sheet and cell, designSheet colours the closed regions of each
// design before showing it, and mockups rebuilds two game screens with place. All of them get
// their surfaces from load, which returns null for a picture it cannot read: grids then show red,
// mock-ups leave the picture out. The pictures must therefore be on disk before these jobs run,
// and addContactSheetJobs must be called once writtenPictures() lists what the general sheet
// should show.
cairo_surface_t* load(const std::string& name) {
  cairo_surface_t* s = cairo_image_surface_create_from_png((outDir() + "/" + name).c_str());
  // Cairo reports a failed read through the surface's status, not with a null pointer, so the
  // error surface is released here and turned into null. A surface that is returned belongs to the
  // caller, who must destroy it.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

void checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  // The 16-pixel squares overrun an area that is not a multiple of 16: a width of 146 takes ten
  // columns, 160 pixels, and the clip cuts off the last 14. The restore at the end lifts the clip
  // again.
  cairo_clip(cr);
  for (int j = 0; j * 16 < h; ++j)
    for (int i = 0; i * 16 < w; ++i) {
      setColor(cr, (i + j) % 2 ? hex(0xdddddd) : hex(0xf4f4f4));
      cairo_rectangle(cr, x + i * 16, y + j * 16, 16, 16);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

// Draws the picture scaled to fit the cell, on a checkerboard so transparency shows.
void cell(cairo_t* cr, const std::string& name, double x, double y, double w, double h, bool label = true) {
  const double labelH = label ? 16 : 0;
  checker(cr, x, y, w, h - labelH);
  if (cairo_surface_t* s = load(name)) {
    const double sw = cairo_image_surface_get_width(s), sh = cairo_image_surface_get_height(s);
    // The smaller ratio wins, so the whole picture fits with its proportions kept and at least 2
    // pixels free on each side. Small pictures are enlarged, since k may exceed 1. A letter cell
    // of 146 x 162 loses 16 rows to the label and leaves 142 x 142 for the picture.
    const double k = std::min((w - 4) / sw, (h - labelH - 4) / sh);
    cairo_save(cr);
    cairo_translate(cr, x + (w - sw * k) / 2, y + (h - labelH - sh * k) / 2);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
  } else {
    // A missing picture stands out as a red cell and the rest of the sheet is still drawn.
    setColor(cr, pal::red);
    cairo_rectangle(cr, x, y, w, h - labelH);
    cairo_fill(cr);
  }
  if (label) {
    // Drops the extension, so names are expected to end in four characters such as ".png".
    std::string shown = name.substr(0, name.size() - 4);
    text(cr, Font::Sans, shown, x + w / 2, y + h - 8, 11, pal::ink, pal::ink, 0, w - 4);
  }
}

void sheet(const std::string& file, const std::vector<std::string>& names, int cols, double cw, double ch,
           const std::string& title) {
  // The job captures copies because the callers' name lists are local variables that may be gone
  // when it runs.
  addJob(file, [=] {
    // Rounds up so that a partly filled last row still gets its space: 17 names in 6 columns give
    // 22 / 6 = 3 rows. The extra 40 pixels of height hold the title.
    const int rows = (static_cast<int>(names.size()) + cols - 1) / cols;
    Canvas c(static_cast<int>(cols * cw), static_cast<int>(rows * ch + 40));
    setColor(c.cr, pal::white);
    cairo_paint(c.cr);
    text(c.cr, Font::Sans, title, c.width / 2.0, 20, 20, pal::ink);
    for (size_t i = 0; i < names.size(); ++i)
      cell(c.cr, names[i], (i % cols) * cw, 40 + (i / cols) * ch, cw - 4, ch - 4);
    c.save("contact-sheets/" + file);
  });
}

// A design shown as the game will see it: every colourable region tinted, the traced art on top.
void designSheet(const std::string& file, int firstCategory, int lastCategory) {
  addJob(file, [=] {
    const double cw = 170, ch = 170;
    // Both ends of the range count, so 81 to 87 gives seven rows.
    const int rows = lastCategory - firstCategory + 1;
    Canvas c(static_cast<int>(140 + 10 * cw), static_cast<int>(rows * ch + 10));
    setColor(c.cr, pal::white);
    cairo_paint(c.cr);
    for (int r = 0; r < rows; ++r) {
      const int cat = firstCategory + r;
      text(c.cr, Font::Sans, fmt("%d", cat), 70, r * ch + 60, 22, pal::ink);
      text(c.cr, Font::Sans, kCategoryNames[cat], 70, r * ch + 95, 16, pal::ink, pal::ink, 0, 130);
      for (int d = 0; d < 10; ++d) {
        cairo_surface_t* black = load(fmt("BlackLineSticker%d_%d.png", cat, d));
        cairo_surface_t* dark = load(fmt("DarkLineSticker%d_%d.png", cat, d));
        const double x = 140 + d * cw, y = r * ch;
        if (!black || !dark) {
          setColor(c.cr, pal::red);
          cairo_rectangle(c.cr, x, y, cw - 6, ch - 6);
          cairo_fill(c.cr);
        } else {
          // tint regions: walk the black-line pixels with a 4-connected fill
          cairo_surface_flush(black);
          const int w = cairo_image_surface_get_width(black), h = cairo_image_surface_get_height(black);
          // Cairo may pad its rows, so a pixel's address is built from the stride and not from the
          // width.
          const int stride = cairo_image_surface_get_stride(black);
          uint8_t* px = cairo_image_surface_get_data(black);
          // One entry per pixel: -1 until a region claims it, then that region's number.
          std::vector<int> label(static_cast<size_t>(w) * h, -1);
          // A pixel can be coloured when it is fully opaque and its red value is at least 10.
          // Near-black lines and anything partly transparent therefore act as walls between
          // regions.
          auto isFree = [&](int i) {
            const uint32_t p = *reinterpret_cast<uint32_t*>(px + (i / w) * stride + (i % w) * 4);
            return (p >> 24) == 255 && ((p >> 16) & 255) >= 10;
          };
          int next = 0;
          std::vector<int> q;
          for (int i = 0; i < w * h; ++i) {
            // The label is looked at first because a pixel that was already tinted can still pass
            // isFree, and would otherwise start a second region.
            if (label[i] >= 0 || !isFree(i)) continue;
            // Picks rows 1 to 8 in turn and moves to the next shade after each round, through
            // shades 2 to 7, so that regions found one after another differ. Region 10 gets row 3,
            // shade 3; the colours repeat after 48 regions.
            const uint8_t* rgb = kShades[1 + next % 8][2 + (next / 8) % 6];
            const uint32_t colour = 0xff000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
            q.assign(1, i);
            label[i] = next;
            // The list grows while it is being walked, so it is read by index: push_back may move
            // its storage and would invalidate iterators.
            for (size_t k = 0; k < q.size(); ++k) {
              const int p = q[k];
              *reinterpret_cast<uint32_t*>(px + (p / w) * stride + (p % w) * 4) = colour;
              // The column and row guard the picture's edges. Without them p + 1 at the end of a
              // row would leak into the start of the next one.
              const int x0 = p % w, y0 = p / w;
              for (int nb : {x0 > 0 ? p - 1 : -1, x0 + 1 < w ? p + 1 : -1, y0 > 0 ? p - w : -1, y0 + 1 < h ? p + w : -1})
                if (nb >= 0 && label[nb] < 0 && isFree(nb)) {
                  // Marked when queued, not when visited, so a pixel reached from several
                  // neighbours enters the list once.
                  label[nb] = next;
                  q.push_back(nb);
                }
            }
            ++next;
          }
          // Cairo has to be told that the pixels were changed directly, or it may go on using what
          // it had cached.
          cairo_surface_mark_dirty(black);
          const double k = (cw - 6) / w;
          cairo_save(c.cr);
          cairo_translate(c.cr, x, y);
          cairo_scale(c.cr, k, k);
          cairo_set_source_surface(c.cr, black, 0, 0);
          cairo_paint(c.cr);
          cairo_set_source_surface(c.cr, dark, 0, 0);
          cairo_paint(c.cr);
          cairo_restore(c.cr);
          // By now next has counted the regions. An unexpectedly low number on the sheet hints at
          // a gap in a line that lets two regions run together.
          text(c.cr, Font::Sans, fmt("%d", next), x + 12, y + 12, 12, pal::ink);
        }
        // Only one of the two may have loaded, so each is checked and released by itself.
        if (black) cairo_surface_destroy(black);
        if (dark) cairo_surface_destroy(dark);
      }
    }
    c.save("contact-sheets/" + file);
  });
}

// Places a picture as a centred sprite at a design-area point (origin bottom-left, 768 x 1024).
void place(cairo_t* cr, const std::string& name, double x, double y, double sx = 1, double sy = 1, double alpha = 1) {
  cairo_surface_t* s = load(name);
  if (!s) return;
  const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_save(cr);
  // Turns the upward y of the design area into cairo's downward y.
  cairo_translate(cr, x, 1024 - y);
  cairo_scale(cr, sx, sy);
  // Drawing the picture around the origin makes scaling work about its centre, so a negative sx
  // mirrors it on the spot.
  cairo_set_source_surface(cr, s, -w / 2, -h / 2);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

// Mock-ups of two screens from their layout numbers, to check that the pictures fit together.
void mockups() {
  addJob("mock-shop.png", [] {
    Canvas c(768, 1024);
    cairo_t* cr = c.cr;
    place(cr, "TattooShop_bg.png", 384, 512);
    const double chairs[6][2] = {{79, 205}, {208, 205}, {338, 205}, {79, 397}, {208, 397}, {338, 397}};
    const double seatX[6] = {81, 203, 338, 110, 206, 339};
    // Counts down so that the back row, entries 3 to 5 at y 397, is painted before the front row
    // at y 205, which may overlap it.
    for (int i = 5; i >= 0; --i) {
      place(cr, "Playarea_Sofa.png", chairs[i][0], chairs[i][1]);
      if (i == 3) place(cr, "Playarea_Port.png", 186, 282);
      const int who = i + 1;
      place(cr, fmt("FrontSittingCharIdle%d_1.png", who), who == 1 ? 98 + (i % 3) * 131 : seatX[i], i < 3 ? 233 : 425, 0.7, 0.7);
    }
    place(cr, "SideCharacter3_3.png", 560, 857, -0.7, 0.7);
    place(cr, "SideCharIdle2_1.png", 466, 643, 0.7, 0.7);
    place(cr, "AP_Artist_Side_Char2.png", 639, 635, -0.7, 0.7);
    place(cr, "TattooShop_bg_part.png", 384, 512);
    place(cr, "Playarea_PC.png", 531, 736);
    place(cr, "Playarea_Table.png", 173, 35);
    place(cr, "Setting_menu.png", 70, 1024 - 60, 1, 0.95);
    place(cr, "CoinPanel.png", 388, 979);
    c.save("contact-sheets/mock-shop.png");
  });
  for (int c = 1; c <= 6; ++c) {
    addJob(fmt("mock-drawing%d", c), [c] {
      // every body part with the sticker where the drawing screen first places it
      Canvas sheet(6 * 256, 3 * 341 + 30);
      setColor(sheet.cr, pal::white);
      cairo_paint(sheet.cr);
      for (int p = 1; p <= 17; ++p) {
        Canvas screen(768, 1024);
        cairo_t* cr = screen.cr;
        place(cr, "PlayArea_Bg.png", 384, 512);
        place(cr, fmt("BodyPart4Girl0%d_%d.png", c, p - 1), 384, 512);
        const StickerTarget target = stickerTarget(c, p);
        const double tx = target.x, ty = target.y, sMax = target.scale;
        // The smaller sticker is drawn solid and the largest faintly over it, so both can be seen.
        // Comparing s with sMax exactly is fine here, because the list holds an unchanged copy of
        // it.
        for (double s : {sMax / 1.4, sMax}) {
          // The same scaling about the window centre as in spotAt, but y stays upwards because
          // place turns it over.
          const double x = 384 + s * (tx - 384), y = 512 + s * (ty - 512);
          // The sample for part p comes from category 33 + p, so the parts use categories 34 to
          // 50.
          place(cr, fmt("DarkLineSticker%d_%d.png", 33 + p, 0), x, y, s, s, s == sMax ? 0.35 : 1);
        }
        place(cr, "PlayArea_panel.png", 384, 149.18, 1, 1.75);
        place(cr, "Setting_menu.png", 708, 964);
        cairo_surface_flush(screen.surface);
        // Part 8 lands in column 1 of row 1, both counted from 0.
        const int col = (p - 1) % 6, row = (p - 1) / 6;
        cairo_save(sheet.cr);
        cairo_translate(sheet.cr, col * 256, 30 + row * 341);
        cairo_scale(sheet.cr, 1 / 3.0, 1 / 3.0);
        cairo_set_source_surface(sheet.cr, screen.surface, 0, 0);
        cairo_paint(sheet.cr);
        cairo_restore(sheet.cr);
        text(sheet.cr, Font::Sans, kBodyPartNames[p], col * 256 + 128, 30 + row * 341 + 12, 14, pal::ink);
      }
      text(sheet.cr, Font::Sans, std::string("Drawing screen, sticker at its first and largest size: ") + kCharacterNames[c],
           sheet.width / 2.0, 14, 16, pal::ink);
      sheet.save(fmt("contact-sheets/mock-drawing%d.png", c));
    });
  }
}

}  // namespace

void addContactSheetJobs() {
  mockups();
  // Eight categories to a sheet. The last one starts at 81, where first + 7 would be 88, so the
  // end is held at 87.
  for (int first = 1; first <= 87; first += 8)
    designSheet(fmt("designs-%02d.png", first), first, std::min(87, first + 7));
  for (int s = 0; s < 5; ++s) {
    std::vector<std::string> names;
    for (int l = 0; l < 26; ++l) names.push_back(fmt("DarkLineSticker1_%d_%d.png", l, s));
    for (int n = 0; n < 10; ++n) names.push_back(fmt("DarkLineSticker52_%d_%d.png", n, s));
    sheet(fmt("letters-style%d.png", s), names, 9, 150, 166, fmt("Letters and digits, style %d", s));
  }
  std::vector<std::string> blue;
  // Blue and black forms alternate, so in a grid with an even number of columns each pair stands
  // side by side. With the four papers this makes 24 names, three full rows of eight.
  for (int d = 0; d < 10; ++d) {
    blue.push_back(fmt("BlueLineSticker33_%d.png", d));
    blue.push_back(fmt("BlackLineSticker33_%d.png", d));
  }
  blue.push_back("StickerWhitePaper0.png");
  blue.push_back("StickerWhitePaper1.png");
  blue.push_back("StickerWhitePaper2.png");
  blue.push_back("StickerWhitePaper3.png");
  sheet("sticker-forms.png", blue, 8, 170, 186, "Blue-line and black-line forms, sticker paper");
  for (int c = 1; c <= 6; ++c) {
    std::vector<std::string> names;
    // Three views of eight frames fill one row each, and the seven pictures added afterwards share
    // the fourth.
    for (const char* p : {"SideCharacter%d_%d.png", "FrontCharacter%d_%d.png", "BackCharacter%d_%d.png"})
      for (int f = 1; f <= 8; ++f) names.push_back(fmt(p, c, f));
    names.push_back(fmt("SideCharIdle%d_1.png", c));
    names.push_back(fmt("SideCharIdle%d_2.png", c));
    for (int f = 1; f <= 3; ++f) names.push_back(fmt("FrontSittingCharIdle%d_%d.png", c, f));
    names.push_back(fmt("TalkingPopup_Character%d.png", c));
    names.push_back(fmt("HintCharacter%d.png", c));
    sheet(fmt("character%d-", c) + kCharacterNames[c] + ".png", names, 8, 130, 200, kCharacterNames[c]);
    std::vector<std::string> parts;
    for (int b = 0; b < 17; ++b) parts.push_back(fmt("BodyPart4Girl0%d_%d.png", c, b));
    sheet(fmt("bodyparts%d-", c) + kCharacterNames[c] + ".png", parts, 6, 200, 280, kCharacterNames[c]);
  }
  {
    std::vector<std::string> names;
    for (int f = 1; f <= 3; ++f) names.push_back(fmt("AP_Artist_Front_Char%d.png", f));
    for (int f = 1; f <= 3; ++f) names.push_back(fmt("AP_Artist_Side_Char%d.png", f));
    names.push_back("TalkingPopup_Character0.png");
    names.push_back("MS_Character.png");
    sheet("artist-Susanne.png", names, 8, 150, 230, "Susanne");
  }
  // every other picture, by name
  std::vector<std::string> ui;
  for (const std::string& n : writtenPictures()) {
    // Names with a folder in them are left out, which also keeps anything under contact-sheets/
    // off this sheet.
    if (n.find('/') != std::string::npos) continue;
    static const char* skip[] = {"LineSticker", "Character", "CharIdle", "BodyPart", "ShadeThumb", "CategoryName",
                                 "SubLevelScreen"};
    // The words match anywhere in a name: "LineSticker" covers the black, dark and blue forms
    // alike, and "Character" also drops HintCharacter1.png.
    if (std::any_of(std::begin(skip), std::end(skip), [&](const char* s) { return n.find(s) != std::string::npos; }))
      continue;
    ui.push_back(n);
  }
  // Sorting makes the layout independent of the order in which the names were recorded.
  std::sort(ui.begin(), ui.end());
  sheet("ui-pieces.png", ui, 10, 180, 180, "Screens, buttons and panels");
  std::vector<std::string> small;
  // Ten shades match the ten columns, so each value of i has a row to itself. The 80 swatches, 60
  // tags and 20 level buttons fill 16 rows exactly; another count would shift the groups that
  // follow.
  for (int i = 1; i <= 8; ++i)
    for (int s = 1; s <= 10; ++s) small.push_back(fmt("ShadeThumb%d_%d.png", i, s));
  for (int s = 1; s <= 4; ++s)
    for (int j = 1; j <= 15; ++j) small.push_back(fmt("CategoryName%d_%d.png", s, j));
  for (int l = 1; l <= 20; ++l) small.push_back(fmt("SubLevelScreen%d.png", l));
  sheet("ui-swatches-tags-levels.png", small, 10, 150, 96, "Shades, category tags, level buttons");
}

}  // namespace gen
