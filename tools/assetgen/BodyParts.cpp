// Body-part close-ups, one per customer and body part: full-screen pictures with bare skin where
// the drawing screen places the sticker.
#include "Gen.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {

// Queues one drawing job for each pairing of customers 1 to 6 with body parts 1 to 17. A job makes
// its own canvas, moves the origin down by the top padding and hands over to drawPart, which
// paints back to front: backdrop, limb or torso, then details and clothes. Shapes are measured
// from the place and size of the sticker, which stickerTarget gives and spotAt turns into picture
// pixels, so changing a row of kTargets moves and resizes the drawn body with it. The path helpers
// only lay down an outline, and the caller fills or strokes it.
struct Skin {
  Rgb skin, cloth, accent, hair;
};

// Customers count from 1, so entry 0 is a blank that keeps the index equal to the customer number.
// There is no range check: c must lie in 0 to 6.
Skin skinOf(int c) {
  static const Skin s[7] = {
      {},
      {hex(0xe0a47a), hex(0xc9423a), hex(0x3f5f9c), hex(0x4a2c1c)},
      {hex(0xf7d2b6), hex(0x2e9c9a), hex(0x3b3f6b), hex(0xd8642a)},
      {hex(0x8d5a3b), hex(0xf5b83d), hex(0x7a3e65), hex(0x1e1512)},
      {hex(0xf2c4a4), hex(0x6dbb5a), hex(0x6b6b78), hex(0xe8c15a)},
      {hex(0xb07850), hex(0x3a3230), hex(0x26262e), hex(0x1a1a1a)},
      {hex(0xe8b48e), hex(0x8e5bc9), hex(0x4f7cc4), hex(0xf06aa8)},
  };
  return s[c];
}

// Where the sticker goes, per body part (female / male); see stickerTarget.
struct Target {
  double x, y, xm, ym, scale, scaleM;
};
const Target kTargets[18] = {
    {},
    {486.38, 716.76, 396.38, 796.76, 0.42, 0.42}, {392.89, 638.67, 392.89, 638.67, 0.45, 0.45},
    {381.78, 818.11, 381.78, 643.11, 0.6, 0.9},   {424, 765.33, 424, 765.33, 0.6, 0.6},
    {381.73, 1150.64, 381.73, 1150.64, 0.44, 0.44}, {308, 456, 308, 456, 0.5, 0.5},
    {386, 850, 386, 850, 0.5, 0.5},               {400.32, 681.39, 400.32, 681.39, 0.49, 0.49},
    {411.69, 648.92, 411.69, 648.92, 0.65, 0.65}, {403.64, 765.57, 403.64, 765.57, 0.56, 0.56},
    {460, 474, 350, 474, 0.42, 0.42},             {425.11, 502, 425.11, 502, 0.55, 0.55},
    {453.23, 588.92, 383.23, 588.92, 0.65, 0.65}, {585.43, 646.29, 395.43, 621.29, 0.7, 0.7},
    {415.25, 677, 355.25, 677, 0.8, 0.8},         {393.23, 555.08, 393.23, 635.08, 0.65, 0.45},
    {458.28, 594.86, 428.28, 594.86, 0.7, 0.6},
};

}  // namespace

// The position is a point on the unscaled layer with y upwards, not a place on the screen: it
// still has to be scaled about (384, 512), as spotAt does here and the drawing mock-ups do for
// themselves. Part must be 1 to 17.
StickerTarget stickerTarget(int c, int part) {
  const Target& t = kTargets[part];
  return isMaleCharacter(c) ? StickerTarget{t.xm, t.ym, t.scaleM} : StickerTarget{t.x, t.y, t.scale};
}

namespace {

// The sticker's centre in picture pixels (y down) at layer scale s, and the art's half size there.
struct Spot {
  double x, y, r;
};
Spot spotAt(double tx, double ty, double s) {
  // The layer scales about the window centre, then y is turned over. Part 1 at (486.38, 716.76)
  // with s = 0.42 gives x = 384 + 43 = 427, y = 1024 - 598 = 426 and a half size of 105.
  return {384 + s * (tx - 384), 1024 - (512 + s * (ty - 512)), 250 * s};
}

void skinShape(cairo_t* cr, Rgb skin) { outlined(cr, skin, 8); }

// The first arc runs round the back of the start point and the second round the front of the end
// point; cairo joins them with one straight side and closing the path adds the other. The new
// sub-path stops cairo from drawing a line from an earlier current point. When both ends coincide
// the result is a circle.
void capsule(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
  const double a = std::atan2(y1 - y0, x1 - x0);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x0, y0, r, a + kPi / 2, a + 3 * kPi / 2);
  cairo_arc(cr, x1, y1, r, a - kPi / 2, a + kPi / 2);
  cairo_close_path(cr);
}

void crease(cairo_t* cr, double x0, double y0, double x1, double y1, double bend) {
  cairo_move_to(cr, x0, y0);
  // Both control points shift sideways by bend, one raised and one lowered by the same amount. A
  // vertical crease therefore bows sideways by three quarters of bend (10.5 for 14, to the left
  // when negative), while a horizontal one becomes a shallow wave. A bend of 0 leaves a vertical
  // crease straight.
  cairo_curve_to(cr, (x0 + x1) / 2 + bend, (y0 + y1) / 2 - bend, (x0 + x1) / 2 + bend, (y0 + y1) / 2 + bend, x1, y1);
  setColor(cr, pal::ink, 0.55);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

// `h` is the bottom of the picture in layout coordinates; the light falls on the window centre.
void backdrop(cairo_t* cr, double w, double h) {
  cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, 512, 80, w / 2, 512, 850);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.99, 0.92, 0.82);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.86, 0.66, 0.52);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so this only gives up ours.
  cairo_pattern_destroy(g);
  // the couch's cushion the customer rests on
  roundRect(cr, -40, h - 180, w + 80, 260, 60);
  outlined(cr, hex(0x6a4a7a), 8);
}

void drawPart(cairo_t* cr, int c, int part) {
  const Skin S = skinOf(c);
  const bool male = isMaleCharacter(c);
  const StickerTarget target = stickerTarget(c, part);
  const double tx = target.x, ty = target.y, sMax = target.scale;
  // The sticker is considered at two sizes, the largest and that divided by 1.4. Scaling about the
  // window centre also moves it, so the two spots differ in place as well as in size.
  const Spot a = spotAt(tx, ty, sMax / 1.4), b = spotAt(tx, ty, sMax);
  const double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
  // A circle round the midpoint that holds both spots, plus 30 pixels of margin. For part 1 of a
  // female customer the spots are (414.7, 450.6) with r 75 and (427, 426) with r 105; the midpoint
  // is 13.7 from each, so R = 105 + 13.7 + 30 = 148.7.
  const double R = std::max(a.r + std::hypot(a.x - cx, a.y - cy), b.r + std::hypot(b.x - cx, b.y - cy)) + 30;
  // layout coordinates (y down from layer y 1024); the picture reaches kTallPad rows past both edges
  const double W = 768, H = 1024 + kTallPad;
  backdrop(cr, W, H);
  auto sleeve = [&](double x0, double y0, double x1, double y1, double r) {
    capsule(cr, x0, y0, x1, y1, r);
    outlined(cr, S.cloth, 8);
  };
  switch (part) {
    case 1:  // ANKLE: shin from the top, foot at the bottom pointing right
    case 5:  // CALF
    case 10:  // KNEE
    case 11:  // LEG
    case 16: {  // THIGH
      // The minimum keeps a limb from getting thin when the sticker is small: the 148.7 of part 1
      // becomes 150. The other cases set minimums of their own in the same way.
      const double r = std::max(R, 150.0);
      // Painted before the leg on purpose: the round end of the shorts reaches down to cy + 0.1 r
      // + 30, which is 45 below the sticker's centre at r = 150, and would hide the skin there if
      // it came later.
      if (part == 16 || part == 11) sleeve(cx, -200, cx, cy - r * 0.9, r + 30);  // shorts
      // Except for the thigh, whose rounded top is in view, both ends lie beyond the picture, so
      // only the straight sides show.
      capsule(cr, cx, part == 16 ? cy - r * 0.95 : -100 - kTallPad, cx, H + 100, r);
      skinShape(cr, S.skin);
      if (part == 1) {
        // The foot follows the sticker downwards, but its centre stays at least 90 above the
        // bottom edge.
        ellipsePath(cr, cx + r * 0.4, std::min(H - 90, cy + r * 1.1), r * 1.1, r * 0.45);
        skinShape(cr, S.skin);
        // Plain skin without an outline goes over the joint to rub out the line between shin and
        // foot. It is slightly narrower than the shin, 144 against 150, to stay inside the shin's
        // own edges.
        capsule(cr, cx, cy - 40, cx, cy + r * 0.6, r * 0.96);
        setColor(cr, S.skin);
        cairo_fill(cr);
        cairo_arc(cr, cx - r * 0.75, cy + r * 0.55, 22, 0, 2 * kPi);  // ankle bone
        setColor(cr, pal::ink, 0.35);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // The round end hangs down to y = 100 + r, 250 at r = 150, and has to be painted after the
        // shin to cover its top.
        sleeve(cx, -260, cx, 60, r + 40);  // trouser hem
      }
      if (part == 10) {
        crease(cr, cx - r * 0.5, cy + r * 0.85, cx + r * 0.5, cy + r * 0.85, 20);
        ellipsePath(cr, cx, cy + r * 0.65, r * 0.35, r * 0.22);
        setColor(cr, pal::ink, 0.3);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
      }
      if (part == 5) sleeve(cx, H - 40, cx, H + 300, r + 20);  // sock
      break;
    }
    case 2:   // ARMS
    case 8:   // FOREARM
    case 17:  // WRIST
    case 4: {  // BICEP
      const double r = std::max(R * 0.9, 140.0);
      const bool bicep = part == 4;
      // The arm starts off the left edge and, except for the bicep, rises by 80 towards the hand.
      capsule(cr, -200, cy + (bicep ? 0 : 40), W - 120, cy - (bicep ? 0 : 40), r);
      skinShape(cr, S.skin);
      if (part != 17) sleeve(-400, cy + 60, bicep ? cx - r * 1.3 : 20, cy + 40, r + 30);
      // hand at the right edge
      ellipsePath(cr, W - 60, cy - 40, r * 0.75, r * 0.85);
      skinShape(cr, S.skin);
      for (int i = 0; i < 3; ++i) crease(cr, W - 20, cy - 110 + i * 70, W + 40, cy - 120 + i * 70, 8);
      if (part == 17) {
        crease(cr, cx + r * 0.9, cy - r * 0.8, cx + r * 0.9, cy + r * 0.75, 14);
        // The band's middle is 10 below cy rather than on it, because the arm slopes and its axis
        // is lower on this side.
        roundRect(cr, cx - r * 1.9, cy - r - 10, 60, 2 * r + 40, 20);  // bracelet
        outlined(cr, pal::mustard, 6);
      }
      if (bicep) crease(cr, cx + r * 1.1, cy - r * 0.6, cx + r * 1.25, cy + r * 0.6, -18);
      break;
    }
    case 3:   // BACK
    case 13:  // RIBCAGE
    case 15:  // STOMACH
    case 14: {  // SHOULDER
      // Half the width of the torso, so the body is at least 600 wide.
      const double tw = std::max(R * 1.1, 300.0);
      // torso filling most of the picture, shoulders at the top
      cairo_new_path(cr);
      cairo_move_to(cr, cx - tw, H + 60);
      cairo_line_to(cr, cx - tw, cy - R * 0.9);
      // The shoulder line stops 70 from the middle because the neck capsule has a radius of 70;
      // change the two together.
      cairo_curve_to(cr, cx - tw, cy - R * 1.5, cx - tw * 0.4, cy - R * 1.5, cx - 70, cy - R * 1.55);
      cairo_line_to(cr, cx + 70, cy - R * 1.55);
      cairo_curve_to(cr, cx + tw * 0.4, cy - R * 1.5, cx + tw, cy - R * 1.5, cx + tw, cy - R * 0.9);
      cairo_line_to(cr, cx + tw, H + 60);
      cairo_close_path(cr);
      skinShape(cr, S.skin);
      // neck
      capsule(cr, cx, cy - R * 1.55 - 160, cx, cy - R * 1.5, 70);
      skinShape(cr, S.skin);
      if (part == 3) {
        cairo_move_to(cr, cx, cy - R * 1.3);
        cairo_line_to(cr, cx, cy + R * 1.4);
        setColor(cr, pal::ink, 0.25);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        for (int s = -1; s <= 1; s += 2) crease(cr, cx + s * tw * 0.25, cy - R * 0.9, cx + s * tw * 0.6, cy - R * 0.5, 14);
        // hair on the nape
        ellipsePath(cr, cx, cy - R * 1.55 - 200, 140, 110);
        outlined(cr, S.hair, 8);
      } else if (part == 15) {
        ellipsePath(cr, cx, cy + R * 0.55, 10, 14);  // navel
        setColor(cr, pal::ink, 0.6);
        cairo_fill(cr);
        crease(cr, cx, cy - R * 1.0, cx, cy - R * 0.4, 0);
      } else if (part == 13) {
        for (int i = 0; i < 3; ++i) crease(cr, cx - tw * 0.6, cy - R * 0.5 + i * 60, cx - tw * 0.2, cy - R * 0.4 + i * 60, 10);
      }
      // waistband
      cairo_rectangle(cr, -20, H - 120, W + 40, 160);
      outlined(cr, S.accent, 8);
      if (!male && part != 14) {  // straps
        for (int s = -1; s <= 1; s += 2) {
          cairo_move_to(cr, cx + s * 150, cy - R * 1.5);
          // The straps run on past the padded top edge, so their ends do not show.
          cairo_line_to(cr, cx + s * 190, -20 - kTallPad);
        }
        setColor(cr, S.cloth);
        cairo_set_line_width(cr, 26);
        cairo_stroke(cr);
      }
      break;
    }
    case 6: {  // EAR: side of the head
      const double r = std::max(R * 1.2, 220.0);
      // The head's centre is shifted right by 0.55 r, which leaves its left edge 0.75 r from the
      // ear's centre, beyond the ear's half width of 0.55 r.
      cairo_arc(cr, cx + r * 0.55, cy - r * 0.1, r * 1.3, 0, 2 * kPi);
      skinShape(cr, S.skin);
      cairo_new_path(cr);
      // With y downwards this arc goes from just below the left side over the top to the right.
      // Its radius is a little larger than the head's, 1.34 r against 1.3 r, so the hair stands
      // out from the skull.
      cairo_arc(cr, cx + r * 0.55, cy - r * 0.1, r * 1.34, kPi * 0.95, kPi * 1.9);
      cairo_line_to(cr, cx + r * 0.9, cy - r * 0.7);
      cairo_close_path(cr);
      outlined(cr, S.hair, 8);
      ellipsePath(cr, cx, cy, r * 0.55, r * 0.8);
      skinShape(cr, lighter(S.skin, 0.1));
      ellipsePath(cr, cx + 10, cy + 10, r * 0.3, r * 0.5);
      setColor(cr, pal::ink, 0.3);
      cairo_set_line_width(cr, 6);
      cairo_stroke(cr);
      break;
    }
    case 7: {  // FOOT: top of the foot, toes at the bottom
      const double r = std::max(R, 180.0);
      // Painted first so that the foot lies over the round end of the trouser leg, which comes
      // down to cy - 0.5 r.
      sleeve(cx, -300, cx, cy - r * 1.3, r * 0.8);
      cairo_new_path(cr);
      cairo_move_to(cr, cx - r * 0.6, cy - r * 1.4);
      cairo_curve_to(cr, cx - r * 1.2, cy, cx - r * 1.2, cy + r * 1.1, cx - r * 0.7, cy + r * 1.4);
      cairo_line_to(cr, cx + r * 0.8, cy + r * 1.4);
      cairo_curve_to(cr, cx + r * 1.3, cy + r * 1.1, cx + r * 1.2, cy, cx + r * 0.6, cy - r * 1.4);
      cairo_close_path(cr);
      skinShape(cr, S.skin);
      for (int i = 0; i < 5; ++i) {
        ellipsePath(cr, cx - r * 0.6 + i * r * 0.32, cy + r * 1.45, r * 0.15, r * 0.16);
        skinShape(cr, S.skin);
      }
      break;
    }
    case 9: {  // HAND: back of the hand, fingers up
      const double r = std::max(R, 170.0);
      capsule(cr, cx, cy + r * 0.2, cx, H + 200, r * 0.7);
      skinShape(cr, S.skin);
      sleeve(cx, H - 60, cx, H + 300, r * 0.8);
      roundRect(cr, cx - r, cy - r, 2 * r, 2 * r, r * 0.4);
      skinShape(cr, S.skin);
      for (int i = 0; i < 4; ++i) {
        const double fx = cx - r * 0.75 + i * r * 0.5;
        // The two middle fingers are longer: at r = 170 they extend 110.5 instead of 85. Fingers
        // are 0.4 r thick and 0.5 r apart, which leaves a gap of 17 between them.
        capsule(cr, fx, cy - r * 1.0, fx, cy - r * 1.0 - r * (0.5 + (i == 1 || i == 2 ? 0.15 : 0)), r * 0.2);
        skinShape(cr, S.skin);
      }
      capsule(cr, cx - r * 1.0, cy + r * 0.2, cx - r * 1.5, cy - r * 0.4, r * 0.22);
      skinShape(cr, S.skin);
      break;
    }
    case 12: {  // NECK: head above, shoulders below
      const double r = std::max(R, 170.0);
      cairo_new_path(cr);
      cairo_move_to(cr, -50, H + 50);
      cairo_curve_to(cr, -50, cy + r * 1.2, cx - r * 1.4, cy + r * 0.8, cx - r * 1.1, cy + r * 0.5);
      cairo_line_to(cr, cx + r * 1.1, cy + r * 0.5);
      cairo_curve_to(cr, cx + r * 1.4, cy + r * 0.8, W + 50, cy + r * 1.2, W + 50, H + 50);
      cairo_close_path(cr);
      skinShape(cr, S.skin);
      capsule(cr, cx, cy - r * 1.6, cx, cy + r * 0.8, r * 1.1);
      skinShape(cr, S.skin);
      // The hair ends at cy - 0.9 r, so it covers the top of the neck and stops above the
      // sticker's centre.
      cairo_arc(cr, cx, cy - r * 2.2, r * 1.3, 0, 2 * kPi);
      outlined(cr, S.hair, 8);
      cairo_new_path(cr);
      cairo_move_to(cr, -50, H + 50);
      cairo_line_to(cr, -50, cy + r * 1.5);
      cairo_line_to(cr, cx - r * 1.3, cy + r * 1.45);
      // The neckline sags to about cy + 1.79 r in the middle, three quarters of the way from its
      // ends at 1.45 r to the control points at 1.9 r.
      cairo_curve_to(cr, cx - r * 0.5, cy + r * 1.9, cx + r * 0.5, cy + r * 1.9, cx + r * 1.3, cy + r * 1.45);
      cairo_line_to(cr, W + 50, cy + r * 1.5);
      cairo_line_to(cr, W + 50, H + 50);
      cairo_close_path(cr);
      outlined(cr, S.cloth, 8);
      break;
    }
    default: break;
  }
}

}  // namespace

void addBodyPartJobs() {
  for (int c = 1; c <= 6; ++c)
    for (int p = 1; p <= 17; ++p) {
      // File names count parts from 0 while the code counts from 1: part 10 of customer 3 is
      // BodyPart4Girl03_9.png.
      const std::string name = fmt("BodyPart4Girl0%d_%d.png", c, p - 1);
      addJob(name, [name, c, p] {
        Canvas cv(768, kTallHeight);
        // Puts y = 0 at the top of the 1024-high layout, so drawPart works in window coordinates
        // and reaches the padding above with negative y.
        cairo_translate(cv.cr, 0, kTallPad);
        drawPart(cv.cr, c, p);
        cv.save(name);
      });
    }
}

}  // namespace gen
