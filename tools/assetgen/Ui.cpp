// Buttons, panels, popups, icons and small pieces of the screens.
#include "Gen.h"

#include <cmath>

namespace gen {
namespace {

// Round icon button of the top bar.
void topButton(const std::string& name, Rgb face, std::function<void(cairo_t*, double, double, double)> icon) {
  // The picture is 100 px square and the face has radius 48, so 2 px stay free on each side. The
  // icon is centred at (50, 46), 4 px above the middle, with size 52. face and icon are captured
  // by value, so the drawing does not depend on the caller's temporaries.
  picture(name, 100, 100, [face, icon](cairo_t* cr, double w, double h) {
    buttonRound(cr, w / 2, h / 2, 48, face);
    icon(cr, w / 2, h / 2 - 4, 52);
  });
}

// The label's centre lies at 45% of the height: a 76 px button puts it at y 34.2 instead of 38.
// The lambda's W and H are the picture's size as doubles, and label is captured by copy.
void labelButton(const std::string& name, int w, int h, Rgb face, const std::string& label, double size) {
  picture(name, w, h, [=](cairo_t* cr, double W, double H) {
    buttonRect(cr, 0, 0, W, H, face);
    text(cr, Font::UiHeavy, label, W / 2, (H - H * 0.1) / 2, size, pal::white, pal::ink, 2.5, W * 0.8);
  });
}

// All sizes are fractions of r, so the pot keeps its proportions. With r 42 in a 96 px picture the
// rim's centre drops 3.36 px and its lower edge reaches 93.36 before the outline is added, so a
// larger r needs a larger picture.
void swatch(cairo_t* cr, double cx, double cy, double r, Rgb c) {
  // a paint pot seen from above: rim, paint, highlight
  cairo_new_path(cr);
  // cairo_arc draws a line from the current point, if there is one, to the arc's start. The path
  // is cleared first so that nothing left over gets joined to the rim.
  cairo_arc(cr, cx, cy + r * 0.08, r, 0, 2 * kPi);
  outlined(cr, hex(0xcfc6bd), r * 0.1);
  cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * kPi);
  outlined(cr, c, r * 0.08);
  ellipsePath(cr, cx - r * 0.28, cy - r * 0.3, r * 0.22, r * 0.13);
  setColor(cr, pal::white, 0.55);
  cairo_fill(cr);
}

// Turns a table entry's three channels from 0..255 into 0..1; dividing by 255.0 keeps this out of
// integer arithmetic, so 51 gives 0.2. Neither index is checked. The callers here pass rows 1 to 8
// and a zero-based s from 0 to 9.
Rgb shade(int row, int s) { return {kShades[row][s][0] / 255.0, kShades[row][s][1] / 255.0, kShades[row][s][2] / 255.0}; }

void hand(cairo_t* cr, double tipX, double tipY, double s, double rotDeg, Rgb skin = hex(0xffd7b5)) {
  // A pointing hand; the fingertip is at (tipX, tipY) and the arm runs down-right.
  cairo_save(cr);
  // Cairo applies the latest transform to the points first: the shape is scaled, then turned, then
  // moved. The hand therefore turns about its fingertip, and tipX and tipY stay in the caller's
  // units.
  cairo_translate(cr, tipX, tipY);
  // With y pointing down, a positive angle turns clockwise on the picture and a negative one
  // counter-clockwise.
  cairo_rotate(cr, rotDeg * kPi / 180);
  // The hand is laid out in units of a hundredth of s. Line widths scale too: with s 110 the
  // outline width of 6 becomes 6.6 px, with s 56 it becomes 3.36 px.
  cairo_scale(cr, s / 100, s / 100);
  const double lw = 6;
  // sleeve
  roundRect(cr, 18, 92, 56, 40, 10);
  outlined(cr, pal::teal, lw);
  // palm and fist
  roundRect(cr, 8, 40, 68, 60, 22);
  // The pieces overlap and are painted from back to front. The palm runs from y 40 to 100 and
  // covers the sleeve's first 8 units, which start at 92; the finger and thumb then cover the
  // palm's edge where they join it.
  outlined(cr, skin, lw);
  // index finger
  roundRect(cr, 2, 2, 22, 62, 11);
  outlined(cr, skin, lw);
  // thumb
  roundRect(cr, -14, 54, 34, 20, 10);
  outlined(cr, skin, lw);
  // knuckle lines
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 4);
  // Both lines, at x 36 and 52, go into one path, so the single stroke after the loop draws them
  // together.
  for (int i = 0; i < 2; ++i) {
    cairo_move_to(cr, 36 + i * 16, 50);
    cairo_line_to(cr, 36 + i * 16, 64);
  }
  cairo_stroke(cr);
  // Undoes the move, turn and scale. The pinch pictures call this function twice on one context,
  // and the second hand would otherwise be placed relative to the first.
  cairo_restore(cr);
}

// The icons are wrapped in lambdas because topButton hands over just a position and a size, while
// some icons need more, such as the angle of iconArrow.
void addButtons() {
  topButton("Setting_menu.png", pal::coral, [](cairo_t* cr, double x, double y, double s) { iconMenu(cr, x, y, s); });
  topButton("Setting_home.png", pal::teal, [](cairo_t* cr, double x, double y, double s) { iconHome(cr, x, y, s); });
  // Arrow angles are in degrees: the Next buttons use 0, the Prev buttons 180, up is -90 and down
  // is 90.
  topButton("Setting_prev.png", pal::teal, [](cairo_t* cr, double x, double y, double s) { iconArrow(cr, x, y, s, 180); });
  topButton("Setting_setting.png", pal::plum, [](cairo_t* cr, double x, double y, double s) { iconGear(cr, x, y, s); });
  topButton("Setting_shop.png", pal::mustard, [](cairo_t* cr, double x, double y, double s) { iconCart(cr, x, y, s); });
  topButton("Setting_done.png", pal::green, [](cairo_t* cr, double x, double y, double s) { iconCheck(cr, x, y, s); });
  topButton("Setting_FinalDone.png", pal::green, [](cairo_t* cr, double x, double y, double s) {
    // The tick shrinks and moves left to make room for the star. With s 52 the tick has size 41.6,
    // and the star of size 10.4 sits 16.64 px right of and 15.6 px above the icon's centre.
    iconCheck(cr, x - 6, y, s * 0.8);
    iconStar(cr, x + s * 0.32, y - s * 0.3, s * 0.2);
  });
  picture("Setting_close.png", 80, 80, [](cairo_t* cr, double w, double h) {
    buttonRound(cr, w / 2, h / 2, 38, pal::red);
    iconCross(cr, w / 2, h / 2 - 3, 40);
  });
  picture("Category_Close.png", 80, 80, [](cairo_t* cr, double w, double h) {
    buttonRound(cr, w / 2, h / 2, 38, pal::red);
    iconCross(cr, w / 2, h / 2 - 3, 40);
  });
  picture("MS_play_btn.png", 190, 190, [](cairo_t* cr, double w, double h) {
    buttonRound(cr, w / 2, h / 2, 92, pal::green);
    iconPlay(cr, w / 2 + 8, h / 2 - 6, 96);
  });
  picture("TalkingPopup_Next.png", 130, 84, [](cairo_t* cr, double w, double h) {
    // The button stands in the picture's right part: the picture's centre is placed just right of the
    // dialogue's text box, and the text wraps clear of the green even while the button pulses.
    const double lead = 44;
    buttonRect(cr, lead, 0, w - lead, h, pal::green);
    // The arrow is centred on the button, not on the picture: the button is 130 - 44 = 86 px wide,
    // so the arrow goes to x 44 + 43 = 87, while the picture's centre is 65.
    iconArrow(cr, lead + (w - lead) / 2, h / 2 - 5, 46, 0);
  });
  labelButton("Exit_Continue.png", 180, 76, pal::teal, "NO", 34);
  labelButton("Exit_yes.png", 180, 76, pal::coral, "YES", 34);
  labelButton("IC_Store_Btn.png", 210, 76, pal::green, "STORE", 32);
  // Both pictures carry the same word and size; the grey face of number 1 and the green face of
  // number 2 are what tells them apart.
  for (int i = 1; i <= 2; ++i)
    labelButton(fmt("RateUs_Btn%d.png", i), 230, 84, i == 1 ? pal::grey : pal::green, "RATE", 38);
  labelButton("Purchase_Watch.png", 190, 56, pal::coral, "WATCH", 26);
  picture("Settings_credit.png", 264, 64, [](cairo_t* cr, double w, double h) { buttonRect(cr, 0, 0, w, h, pal::cream); });
  picture("Settings_rate-us.png", 266, 64, [](cairo_t* cr, double w, double h) { buttonRect(cr, 0, 0, w, h, pal::cream); });
  picture("done_btn.png", 90, 64, [](cairo_t* cr, double w, double h) {
    buttonRect(cr, 0, 0, w, h, pal::green);
    iconCheck(cr, w / 2, h / 2 - 4, 40);
  });
  // The elements of the braced list must all have the same tuple type, so the angles are written
  // 0.0 and 180.0; a plain 0 in one of them would make an int tuple and stop the list from
  // compiling.
  for (auto [name, dir, face] : {std::tuple{"LevelBook_Next.png", 0.0, pal::coral}, std::tuple{"LevelBook_Prev.png", 180.0, pal::coral},
                                 std::tuple{"SubLS_Next_Btn.png", 0.0, pal::teal}, std::tuple{"SubLS_Prev_Btn.png", 180.0, pal::teal}}) {
    // Structured bindings cannot be captured by a lambda before C++20, hence the plain copies.
    const double d = dir;
    const Rgb f = face;
    picture(name, 96, 84, [d, f](cairo_t* cr, double w, double h) {
      buttonRect(cr, 0, 0, w, h, f, 30);
      iconArrow(cr, w / 2, h / 2 - 5, 50, d);
    });
  }
  for (auto [name, up] : {std::pair{"Color_Panel_Up.png", true}, std::pair{"Color_Panel_Down.png", false}}) {
    const bool u = up;
    picture(name, 96, 60, [u](cairo_t* cr, double w, double h) {
      buttonRect(cr, 0, 0, w, h, pal::mustard, 24);
      iconArrow(cr, w / 2, h / 2 - 4, 40, u ? -90 : 90);
    });
  }
}

void addPanels() {
  picture("CoinPanel.png", 230, 62, [](cairo_t* cr, double w, double h) {
    // The plate runs from x 24 to 224 and the dark field on it from 60 to 216. The coin overlaps
    // the left end and the badge covers x 197 to 227, which leaves the field clear from 60 to 197
    // for the amount.
    roundRect(cr, 24, 8, w - 30, h - 16, 22);
    outlined(cr, hex(0x3b2a4a), 5);
    roundRect(cr, 60, 15, w - 74, h - 30, 14);
    setColor(cr, hex(0x21162e));
    cairo_fill(cr);
    iconCoin(cr, 31, h / 2, 26);
    // plus badge: the panel opens the shop
    cairo_arc(cr, w - 18, h / 2, 15, 0, 2 * kPi);
    outlined(cr, pal::green, 4);
    setColor(cr, pal::white);
    // The two bars of the plus cross at (w - 18, h / 2), the badge's centre. They run in the same
    // direction, so cairo's default winding rule keeps their overlap filled.
    cairo_rectangle(cr, w - 26, h / 2 - 3, 16, 6);
    cairo_rectangle(cr, w - 21, h / 2 - 8, 6, 16);
    cairo_fill(cr);
  });
  picture("Category_Coin_Panel.png", 260, 80, [](cairo_t* cr, double w, double h) {
    buttonRect(cr, 0, 0, w, h, pal::green, 30);
    iconCoin(cr, 48, h / 2 - 4, 26);
  });
  picture("Color_Panel.png", 150, 640, [](cairo_t* cr, double w, double h) {
    board(cr, 0, 0, w, h, pal::cream, pal::wood, 40);
  });
  picture("PlayArea_panel.png", 768, 180, [](cairo_t* cr, double w, double h) {
    // the work counter along the bottom of the drawing screen
    cairo_rectangle(cr, 0, 18, w, h - 18);
    setColor(cr, pal::wood);
    cairo_fill(cr);
    setColor(cr, darker(pal::wood, 0.85));
    // The grooves start at y 40, 70, 100, 130 and 160; the last ends at 164, inside the 180 px
    // picture.
    for (int i = 0; i < 5; ++i) {
      cairo_rectangle(cr, 0, 40 + i * 30, w, 4);
    }
    cairo_fill(cr);
    // The rail covers y 6 to 28 and is painted last, so it hides the counter's upper edge at 18.
    cairo_rectangle(cr, 0, 6, w, 22);
    outlined(cr, pal::lightWood, 6);
  });
  picture("PlayArea_panel1.png", 768, 300, [](cairo_t* cr, double w, double h) {
    // two trays the tools rest on (tool centres at x 254 and 554, 235.5 up from the bottom)
    (void)w;
    for (double x : {254.0, 554.0}) {
      // The tool centre is at 300 - 235.5 = 64.5 from the top, and the tray's centre lies 62 px
      // below that, at 126.5. Changing the picture's height keeps the trays at the same distance
      // from its bottom.
      ellipsePath(cr, x, h - 235.5 + 62, 96, 26);
      outlined(cr, darker(pal::lightWood, 0.9), 6);
    }
  });
  picture("Settings_Popup.png", 480, 580, [](cairo_t* cr, double w, double h) {
    // the board keeps 30 px clear above and below; the title tab sticks out over its top rim, behind
    // the title (50 px down)
    board(cr, 0, 30, w, h - 60, pal::cream, pal::teal);
    // The tab spans y 22 to 78, so its middle is at the title's 50 and it rises 8 px above the
    // board, which starts at 30.
    roundRect(cr, w / 2 - 110, 22, 220, 56, 26);
    outlined(cr, pal::plum, 5);
  });
  for (auto [name, on] : {std::pair{"Settings_PanelOn.png", true}, std::pair{"Settings_PanelOff.png", false}}) {
    const bool o = on;
    picture(name, 150, 60, [o](cairo_t* cr, double w, double h) {
      // The radius is half the shape's height, 26 of 52 px, which rounds the ends into half
      // circles.
      roundRect(cr, 4, 4, w - 8, h - 8, (h - 8) / 2);
      outlined(cr, o ? pal::green : pal::grey, 5);
    });
  }
  // One entry for each knob picture: music chooses between the note and the speaker, on chooses
  // the colours and whether the red stroke is drawn.
  struct Knob { const char* name; bool music; bool on; };
  for (Knob k : {Knob{"Settings_MusicOn.png", true, true}, Knob{"Settings_MusicOff.png", true, false},
                 Knob{"Settings_SoundOn.png", false, true}, Knob{"Settings_SoundOff.png", false, false}}) {
    picture(k.name, 54, 54, [k](cairo_t* cr, double w, double h) {
      buttonRound(cr, w / 2, h / 2, 25, k.on ? pal::white : hex(0xdedad6));
      if (k.music) iconNote(cr, w / 2, h / 2 - 1, 30, k.on ? pal::teal : pal::grey);
      else iconSpeaker(cr, w / 2, h / 2 - 1, 30, k.on ? pal::teal : pal::grey);
      // The stroke from (12, 12) to (42, 42) comes after the icon so that it crosses over it.
      if (!k.on) {
        cairo_move_to(cr, 12, 12);
        cairo_line_to(cr, w - 12, h - 12);
        setColor(cr, pal::red);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
      }
    });
  }
  picture("Exit_bg.png", 480, 340, [](cairo_t* cr, double w, double h) { board(cr, 0, 0, w, h, pal::cream, pal::coral); });
  picture("IC_Popup.png", 500, 320, [](cairo_t* cr, double w, double h) {
    board(cr, 0, 0, w, h, hex(0x35566b), pal::teal);
    iconCoin(cr, 60, 60, 30);
  });
  // Wider than its art needs: the board covers the settings board's close button below it.
  picture("RateUs_Panel1.png", 560, 460, [](cairo_t* cr, double w, double h) {
    board(cr, 0, 0, w, h, pal::cream, pal::mustard);
    // The board above is drawn first and fills the whole width. Everything after this call is
    // shifted by 30 px, so the heart given at x 110 appears at 140 and the question's plate, given
    // as 217 to 469, appears at 247 to 499.
    cairo_translate(cr, 30, 0);
    // a heart-faced mascot on the left
    heartPath(cr, 110, 330, 130);
    outlined(cr, pal::coral, 6);
    // Both eyes share one path. The line cairo adds from (98, 315) to (138, 315) is retraced when
    // the fill closes the path, so it encloses nothing and two separate discs appear. A stroke
    // would show that line.
    cairo_arc(cr, 90, 315, 8, 0, 2 * kPi);
    cairo_arc(cr, 130, 315, 8, 0, 2 * kPi);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    // With y pointing down, angles between 0 and pi lie below the centre, so this arc is a smile.
    // It is stroked in the ink colour still set from the eyes.
    cairo_arc(cr, 110, 335, 18, 0.2, kPi - 0.2);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // the white question "Do you like this game ?" is written on this plate
    roundRect(cr, 343 - 126, 292, 252, 80, 22);
    outlined(cr, pal::teal, 4, darker(pal::teal, 0.7));
  });
  for (int i = 1; i <= 5; ++i)
    picture(fmt("RateUs_Star%d.png", i), 70, 70, [](cairo_t* cr, double w, double h) { iconStar(cr, w / 2, h / 2 + 2, 32); });
  picture("CP_Popup.png", 570, 390, [](cairo_t* cr, double w, double h) {
    board(cr, 0, 0, w, h, pal::cream, pal::mustard);
    // The stars stand at x 195, 285 and 375. The middle one is larger and 14 px higher, at y 26
    // instead of 40.
    for (int i = 0; i < 3; ++i) iconStar(cr, w / 2 - 90 + i * 90, 40 - (i == 1 ? 14 : 0), i == 1 ? 40 : 30);
  });
  picture("CP_ray.png", 800, 800, [](cairo_t* cr, double w, double h) {
    // The colour fades from 0.9 opacity at radius 40 to nothing at 400, the picture's edge, so the
    // rays end without a visible border.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 40, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.45, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.3, 0);
    for (int i = 0; i < 16; ++i) {
      // Rays start every 22.5 degrees and are about 8.2 degrees wide, which leaves gaps of about
      // 14.3 degrees between them. Moving to the centre first makes the arc's joining line one
      // side of the wedge.
      const double a0 = i * 2 * kPi / 16, a1 = a0 + kPi / 22;
      cairo_move_to(cr, w / 2, h / 2);
      cairo_arc(cr, w / 2, h / 2, w / 2, a0, a1);
      cairo_close_path(cr);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference once the pattern is set as source; this releases the one
    // from its creation.
    cairo_pattern_destroy(g);
  });
  picture("purchase_popup_back.png", 640, 520, [](cairo_t* cr, double w, double h) { board(cr, 0, 0, w, h, hex(0x35566b), pal::mustard); });
  picture("purchase_popup.png", 560, 350, [](cairo_t* cr, double w, double h) {
    roundRect(cr, 0, 0, w, h, 26);
    setColor(cr, hex(0x274356));
    cairo_fill(cr);
  });
  picture("Purchase_Coin_Bunch.png", 280, 150, [](cairo_t* cr, double w, double h) {
    // Each entry is x, y and size. The order is the stacking order: the outer coins lie at the
    // back and the last one, at (140, 105), in front of the rest.
    const double pts[][3] = {{70, 100, 34}, {210, 100, 34}, {105, 80, 38}, {175, 80, 38}, {140, 62, 44}, {140, 105, 34}};
    (void)w;
    (void)h;
    for (auto& p : pts) iconCoin(cr, p[0], p[1], p[2]);
  });
  picture("PurCoin_Popup1.png", 230, 284, [](cairo_t* cr, double w, double h) {
    board(cr, 0, 0, w, h, pal::cream, pal::coral, 26);
    iconCoin(cr, w / 2, 140, 44);
    iconVideo(cr, w - 52, 96, 38);
    // the reward amount is written in white on this plate
    roundRect(cr, 128 - 66, h - 76 - 22, 132, 44, 20);
    outlined(cr, hex(0x21162e), 3);
  });
  picture("Purchase_BestValue.png", 210, 56, [](cairo_t* cr, double w, double h) {
    cairo_move_to(cr, 4, 6);
    cairo_line_to(cr, w - 4, 6);
    // The notch on each side goes 16 px inwards, so at mid-height the ribbon is 170 px wide, from
    // x 20 to 190.
    cairo_line_to(cr, w - 20, h / 2);
    cairo_line_to(cr, w - 4, h - 6);
    cairo_line_to(cr, 4, h - 6);
    cairo_line_to(cr, 20, h / 2);
    cairo_close_path(cr);
    outlined(cr, pal::red, 4);
    text(cr, Font::UiHeavy, "FREE COINS", w / 2, h / 2, 22, pal::white, pal::ink, 1.5, w - 50);
  });
  picture("Shop_clock.png", 110, 40, [](cairo_t* cr, double w, double h) {
    roundRect(cr, 2, 2, w - 4, h - 4, 16);
    outlined(cr, hex(0x21162e), 3);
    (void)w;
    (void)h;
  });
  picture("CategoryPopup.png", 640, 700, [](cairo_t* cr, double w, double h) {
    board(cr, 0, 0, w, h, pal::cream, pal::plum, 44);
  });
  // Low enough that the name plates on it stand clear of the counter the body-part step puts below.
  picture("TalkingPopup_Panel.png", 720, 176, [](cairo_t* cr, double w, double h) {
    board(cr, 0, 0, w, h, pal::paper, pal::coral, 36);
  });
  picture("TalkingPopup_CharacterPanel.png", 210, 236, [](cairo_t* cr, double w, double h) {
    // A card behind the speaker's bust, from the top down to the speech panel's top rim (92 px below
    // the top of this picture), where the bust ends too.
    (void)h;
    roundRect(cr, 6, 6, w - 12, 86, 24);
    outlined(cr, pal::sky, 6);
  });
  picture("TalkingPopup_NamePlate.png", 191, 80, [](cairo_t* cr, double w, double h) {
    // Narrower than the picture, about the name at its centre: the artist's plate keeps clear of the
    // Next button beside it.
    buttonRect(cr, 32, 6, w - 64, h - 6, pal::plum, 24);
  });
  picture("SubLS_Season_Strip.png", 560, 100, [](cairo_t* cr, double w, double h) {
    cairo_move_to(cr, 6, 14);
    cairo_line_to(cr, w - 6, 14);
    cairo_line_to(cr, w - 40, h / 2 + 6);
    cairo_line_to(cr, w - 6, h - 6);
    cairo_line_to(cr, 6, h - 6);
    cairo_line_to(cr, 40, h / 2 + 6);
    cairo_close_path(cr);
    outlined(cr, pal::mustard, 6);
    // This colour serves both the plate, x 216 to 456, and the disc centred at x 503. The fill
    // between them empties the path, so the disc's arc starts without a joining line.
    setColor(cr, lighter(pal::mustard, 0.5));
    roundRect(cr, 336 - 120, 22, 240, h - 36, 14);
    cairo_fill(cr);
    cairo_arc(cr, 503, h / 2 + 4, 30, 0, 2 * kPi);
    cairo_fill(cr);
  });
  picture("SubLS_Scroll_TwoBtn.png", 140, 40, [](cairo_t* cr, double w, double h) {
    roundRect(cr, 4, 4, w - 8, h - 8, 16);
    outlined(cr, hex(0x5c4a3f), 4);
    for (double x : {w / 2 - 32, w / 2 + 28}) {
      cairo_arc(cr, x, h / 2 - 5 + 5, 10, 0, 2 * kPi);
      setColor(cr, hex(0x2f241f));
      cairo_fill(cr);
    }
  });
  picture("SubLS_Scroll_Dot.png", 24, 24, [](cairo_t* cr, double w, double h) {
    cairo_arc(cr, w / 2, h / 2, 9, 0, 2 * kPi);
    outlined(cr, pal::gold, 3);
  });
}

void addIndicators() {
  picture("HandIndicaiton.png", 120, 150, [](cairo_t* cr, double, double) { hand(cr, 14, 8, 110, -14); });
  picture("IndicationHand.png", 120, 150, [](cairo_t* cr, double, double) { hand(cr, 30, 12, 104, -8); });
  picture("RoundIndication.png", 120, 120, [](cairo_t* cr, double w, double h) {
    cairo_arc(cr, w / 2, h / 2, 50, 0, 2 * kPi);
    setColor(cr, pal::white, 0.9);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
  });
  picture("ArrowIndication.png", 100, 70, [](cairo_t* cr, double w, double h) { iconArrow(cr, w / 2, h / 2, 90, 0, pal::gold); });
  for (int i = 1; i <= 2; ++i) {
    picture(fmt("PinchPointer0%d.png", i), 180, 180, [i](cairo_t* cr, double w, double h) {
      // Fingers together, then apart. The screen shows this picture twice its size with its centre 76 px
      // from the window's right edge, so both hands, sleeves included, keep to the picture's left 125 px
      // (and inside it), where nothing of them is cut off.
      const double spread = i == 1 ? 14 : 36;
      const double cx = 60, cy = 60;
      // The first picture has its fingertips at (46, 46) and (65.6, 54.4), the second at (24, 24)
      // and (74.4, 45.6). The second hand moves by 0.4 of the spread, which limits how far its
      // sleeve goes to the right.
      hand(cr, cx - spread, cy - spread, 56, -30);
      hand(cr, cx + spread * 0.4, cy - spread * 0.4, 56, 20);
      (void)w;
      (void)h;
    });
  }
  picture("Hint_CircleForClipping.png", 200, 200, [](cairo_t* cr, double w, double h) {
    cairo_arc(cr, w / 2, h / 2, 96, 0, 2 * kPi);
    setColor(cr, pal::white);
    cairo_fill(cr);
  });
  picture("Hint_CircleBoundary.png", 200, 200, [](cairo_t* cr, double w, double h) {
    // The 8 px ring covers radii 90 to 98, so it lies over the edge of the white disc above,
    // radius 96, when both are centred on one point at the same scale.
    cairo_arc(cr, w / 2, h / 2, 94, 0, 2 * kPi);
    setColor(cr, pal::gold);
    cairo_set_line_width(cr, 8);
    // Dashes of 18 and gaps of 10 repeat every 28 px. The circumference of about 590.6 px holds 21
    // repeats with 2.6 left over, so the seam hardly shows; another radius may need other lengths.
    // Cairo copies the array, so a temporary will do.
    cairo_set_dash(cr, (const double[]){18, 10}, 2, 0);
    cairo_stroke(cr);
  });
  picture("HintCharacterProgressBack.png", 300, 36, [](cairo_t* cr, double w, double h) {
    roundRect(cr, 3, 3, w - 6, h - 6, 14);
    outlined(cr, hex(0x3b2a4a), 4);
  });
  // The bar is 10 px smaller than its back picture in both directions, which leaves 5 px on each
  // side when it is centred on it.
  picture("HintCharacterProgress.png", 290, 26, [](cairo_t* cr, double w, double h) {
    roundRect(cr, 0, 0, w, h, 12);
    setColor(cr, pal::green);
    cairo_fill(cr);
    roundRect(cr, 6, 3, w - 12, 7, 4);
    setColor(cr, pal::white, 0.4);
    cairo_fill(cr);
  });
  picture("HintCharacterExclamation.png", 44, 64, [](cairo_t* cr, double w, double) {
    roundRect(cr, w / 2 - 9, 4, 18, 38, 8);
    outlined(cr, pal::red, 4);
    cairo_arc(cr, w / 2, 53, 8, 0, 2 * kPi);
    outlined(cr, pal::red, 4);
  });
  // Shared by two popup sizes: the body follows w and h, while the tail stays fixed between x 40
  // and 80 with its point at (52, 2). The tail starts at y 26, 4 px inside the body, whose upper
  // edge is at 22, and to the right of the rounded corner, which ends at x 36.
  auto bubble = [](cairo_t* cr, double w, double h) {
    roundRect(cr, 6, 22, w - 12, h - 28, 30);
    cairo_move_to(cr, 40, 26);
    cairo_line_to(cr, 52, 2);
    cairo_line_to(cr, 80, 26);
    outlined(cr, pal::white, 5);
  };
  picture("HintCharacterPopup.png", 300, 130, bubble);
  picture("HintCharacterPopup1.png", 600, 210, bubble);
  // the whole lock inside its picture (body and outline reach 0.5 s + 0.03 s below the centre)
  picture("SeasonLock.png", 170, 190, [](cairo_t* cr, double w, double h) { iconLock(cr, w / 2, h / 2 + 4, 160); });
  picture("SubLS_Lock.png", 130, 130, [](cairo_t* cr, double w, double h) {
    roundRect(cr, 6, 6, w - 12, h - 18, 28);
    outlined(cr, hex(0x9d9088), 6);
    iconLock(cr, w / 2, h / 2 - 4, 80, hex(0xc9c3be));
  });
  picture("Video_Lock.png", 80, 80, [](cairo_t* cr, double w, double h) {
    iconLock(cr, w / 2, h / 2 - 2, 64);
    // Drawn after the lock, so the badge at (60, 64) covers the lock's lower right part.
    iconVideo(cr, w / 2 + 20, h / 2 + 24, 30);
  });
  picture("Video_Lock_Back.png", 100, 100, [](cairo_t* cr, double w, double h) {
    cairo_arc(cr, w / 2, h / 2, 46, 0, 2 * kPi);
    setColor(cr, pal::ink, 0.55);
    cairo_fill(cr);
  });
  // Tall enough for the squeezed shop floor and drawing screen; where the menus stretch it back over
  // their squeeze it only reaches further past the window.
  picture("Complete_PopupBg.png", 768, kTallHeight, [](cairo_t* cr, double, double) {
    setColor(cr, hex(0x1a1020), 0.62);
    // Paint fills the whole surface whatever its size, so the dimming follows kTallHeight by
    // itself.
    cairo_paint(cr);
  });
  picture("VuTransitionRoundFade.png", 800, 1060, [](cairo_t* cr, double w, double h) {
    // opaque everywhere but a small soft disc in the middle: at scale 17 its clear core (39 px, 663
    // units) still holds the window's corners (640 units from the centre), and at scale 1, when the
    // scenes change places, it shows as little of them as that allows
    setColor(cr, hex(0x1a1020));
    cairo_paint(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 39, w / 2, h / 2, 44);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
    // This operator removes what is already painted in proportion to the source's opacity; the
    // source's colour does not matter. Up to radius 39 everything goes, at 41.5 half, at 44
    // nothing. The dark paint must come first, and anything drawn later under this operator would
    // erase as well.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source(cr, g);
    cairo_arc(cr, w / 2, h / 2, 44, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  });
}

void addPaintPieces() {
  // Slot 0 is a filler so that the index equals the number in the file name. The second argument
  // of shade counts from 0: ColorThumb1 takes shade(1, 2), the colour of ShadeThumb1_3.
  static const Rgb mains[9] = {{}, shade(1, 2), shade(2, 2), shade(3, 9), shade(4, 1), shade(5, 3), shade(6, 3), shade(7, 4), shade(8, 1)};
  for (int i = 1; i <= 8; ++i) {
    const Rgb c = mains[i];
    picture(fmt("ColorThumb%d.png", i), 96, 96, [c](cairo_t* cr, double w, double h) { swatch(cr, w / 2, h / 2, 42, c); });
    for (int s = 1; s <= 10; ++s) {
      // File names count shades from 1, the table from 0, so ShadeThumb4_10 reads shade(4, 9).
      const Rgb sc = shade(i, s - 1);
      picture(fmt("ShadeThumb%d_%d.png", i, s), 84, 84, [sc](cairo_t* cr, double w, double h) {
        // A darker disc 3 px lower is mostly covered by the disc drawn next; the crescent that
        // remains gives the thumb its thickness.
        cairo_arc(cr, w / 2, h / 2 + 3, 36, 0, 2 * kPi);
        outlined(cr, darker(sc, 0.8), 5);
        cairo_arc(cr, w / 2, h / 2, 36, 0, 2 * kPi);
        outlined(cr, sc, 5);
        ellipsePath(cr, w / 2 - 12, h / 2 - 14, 10, 6);
        setColor(cr, pal::white, 0.5);
        cairo_fill(cr);
      });
    }
  }
  picture("TattooThumbTool1.png", 150, 150, [](cairo_t* cr, double w, double h) { iconMachine(cr, w / 2, h / 2, 140, 35); });
  picture("TattooThumbTool1shadow.png", 150, 150, [](cairo_t* cr, double w, double h) {
    ellipsePath(cr, w / 2 + 6, h / 2 + 50, 56, 16);
    setColor(cr, pal::ink, 0.3);
    cairo_fill(cr);
  });
  // The plain and the selected tool share this drawing, so they line up exactly when one replaces
  // the other. The glow is painted first and shows around the palette. The extra flag is why both
  // pictures wrap the call in a lambda.
  auto palette = [](cairo_t* cr, double w, double h, bool glow) {
    if (glow) {
      cairo_arc(cr, w / 2, h / 2, 70, 0, 2 * kPi);
      setColor(cr, pal::gold, 0.55);
      cairo_fill(cr);
    }
    cairo_new_path(cr);
    ellipsePath(cr, w / 2, h / 2, 58, 46);
    outlined(cr, pal::lightWood, 6);
    cairo_arc(cr, w / 2 + 26, h / 2 + 16, 11, 0, 2 * kPi);
    setColor(cr, hex(0xf7e6cf));
    cairo_fill(cr);
    const Rgb dots[] = {pal::red, pal::mustard, pal::teal, pal::plum, pal::green};
    for (int i = 0; i < 5; ++i) {
      // The angles run from 171 to 387 degrees in steps of 54. With y pointing down, 270 is the
      // top, so the dots go from the left over the top to the lower right, on an ellipse smaller
      // than the palette.
      const double a = kPi * (0.95 + i * 0.3);
      cairo_arc(cr, w / 2 + 34 * std::cos(a), h / 2 + 26 * std::sin(a), 11, 0, 2 * kPi);
      outlined(cr, dots[i], 3);
    }
    // brush
    cairo_move_to(cr, w / 2 - 40, h / 2 + 56);
    cairo_line_to(cr, w / 2 + 46, h / 2 - 48);
    cairo_set_line_width(cr, 14);
    setColor(cr, pal::ink);
    cairo_stroke(cr);
    // The line is built again because the stroke above emptied the path. Red at width 7 over ink
    // at width 14 leaves a dark edge of 3.5 px on both sides.
    cairo_move_to(cr, w / 2 - 40, h / 2 + 56);
    cairo_line_to(cr, w / 2 + 46, h / 2 - 48);
    cairo_set_line_width(cr, 7);
    setColor(cr, pal::red);
    cairo_stroke(cr);
  };
  picture("TattooThumbTool2.png", 150, 150, [palette](cairo_t* cr, double w, double h) { palette(cr, w, h, false); });
  picture("TattooThumbTool2select.png", 150, 150, [palette](cairo_t* cr, double w, double h) { palette(cr, w, h, true); });
  picture("TattooThumbTool2_shadow.png", 150, 150, [](cairo_t* cr, double w, double h) {
    ellipsePath(cr, w / 2 + 6, h / 2 + 52, 60, 16);
    setColor(cr, pal::ink, 0.3);
    cairo_fill(cr);
  });
  // The machine in the hand: its needle tip is at the picture's lower-left corner.
  picture("TattooUseTool1.png", 200, 200, [](cairo_t* cr, double, double) { iconMachine(cr, 66, 122, 200, 40); });
  picture("TattooUseTool2.png", 100, 100, [](cairo_t* cr, double w, double h) {
    cairo_arc(cr, w / 2, h / 2, 44, 0, 2 * kPi);
    outlined(cr, pal::cream, 6);
  });
  picture("TattooUseTool2_1.png", 70, 70, [](cairo_t* cr, double w, double h) {
    cairo_arc(cr, w / 2, h / 2, 30, 0, 2 * kPi);
    setColor(cr, pal::white);
    cairo_fill(cr);
  });
}

void addSticker() {
  // The sticker paper over the blue-line stencil (523 x 551), then three peel frames.
  for (int f = 0; f <= 3; ++f) {
    picture(fmt("StickerWhitePaper%d.png", f), 523, 551, [f](cairo_t* cr, double w, double h) {
      // The values for frames 0 to 3 are 0, 180, 300 and 420.
      const double peel = f == 0 ? 0 : 120.0 * f + 60;  // how far the lower-right corner has lifted
      cairo_move_to(cr, 20, 20);
      cairo_line_to(cr, w - 20, 20);
      // In frame 1 the corner is cut from (503, 351) to (323, 531). In frame 0 both points fall on
      // (503, 531) and the sheet is a full rectangle.
      cairo_line_to(cr, w - 20, h - 20 - peel);
      cairo_line_to(cr, w - 20 - peel, h - 20);
      cairo_line_to(cr, 20, h - 20);
      cairo_close_path(cr);
      if (f == 3) {
        // The last frame drops the outline built above and keeps a small triangle at the upper
        // left, with corners at (20, 20), (140.75, 20) and (20, 147.75). Without the new path both
        // shapes would be painted.
        cairo_new_path(cr);
        cairo_move_to(cr, 20, 20);
        cairo_line_to(cr, 20 + (w - 40) * 0.25, 20);
        cairo_line_to(cr, 20, 20 + (h - 40) * 0.25);
        cairo_close_path(cr);
      }
      setColor(cr, pal::white, 0.55);
      // Keeps the path, which the dashed stroke below uses again.
      cairo_fill_preserve(cr);
      setColor(cr, hex(0x8a9bb0), 0.9);
      cairo_set_line_width(cr, 4);
      cairo_set_dash(cr, (const double[]){14, 8}, 2, 0);
      cairo_stroke(cr);
      // The dash pattern stays set on the context, so it is switched off here to give the flap a
      // solid outline.
      cairo_set_dash(cr, nullptr, 0, 0);
      if (peel > 0 && f < 3) {
        // the curled flap
        cairo_move_to(cr, w - 20, h - 20 - peel);
        // Both control points lie up and left of the cut, so the flap bulges over the paper that
        // is still down. In frame 1 they are (440, 369) and (341, 468). Closing the path draws the
        // straight fold.
        cairo_curve_to(cr, w - 20 - peel * 0.35, h - 20 - peel * 0.9, w - 20 - peel * 0.9, h - 20 - peel * 0.35,
                       w - 20 - peel, h - 20);
        cairo_close_path(cr);
        outlined(cr, hex(0xeef2f7), 4, hex(0x8a9bb0));
      }
    });
  }
}

}  // namespace

// The one function here visible outside its source file; the five groups it runs are in the
// unnamed namespace, so a new group has to be called from here to take effect.
void addUiJobs() {
  addButtons();
  addPanels();
  addIndicators();
  addPaintPieces();
  addSticker();
}

}  // namespace gen
