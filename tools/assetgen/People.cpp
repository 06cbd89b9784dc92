// The six customers and the artist Susanne: one puppet drawn from a look and a pose, giving the
// walk cycles, idle and sitting frames, the conversation portraits and the hint faces.
#include "Gen.h"

#include <cmath>
#include <vector>

namespace gen {
namespace {

// The choice takes effect twice in head: a first switch paints the parts that lie behind the face,
// a second one the cap on top. Bun also marks the artist: it brings the red bandana and, standing
// in front view, the apron, so a customer given a bun would get both.
enum class Hair { Short, Ponytail, Puffs, Quiff, Mohawk, Bob, Bun };

// The table in look fills this by position, and the first five fields share one type, so swapping
// two of them here still compiles and gives people the wrong colours.
struct Look {
  Rgb skin, hair, shirt, pants, shoes;
  Hair hairStyle;
  bool female;
  bool beard;
  bool glasses;
  bool sleeveTattoo;
  // Scales widths only: torso, limbs, hands and the stance in front view. Heights and the head
  // stay the same, so heads and feet line up across the cast.
  double build;  // 1 = average; wider shoulders above
};

// The index isn't checked, so c must be 0 to 6, the same numbers addPeopleJobs puts in the file
// names. The table is static, so the returned reference stays valid for the whole run.
const Look& look(int c) {
  static const Look looks[7] = {
      // 0 Susanne, the artist: bun with a red bandana, black top, tattooed arms, plum apron
      {hex(0xf5cba7), hex(0x2a2230), hex(0x33303a), hex(0x7a3e65), hex(0x2b1d1a), Hair::Bun, true, false, false, true, 1.0},
      // 1 Bruno: big, bearded, red flannel
      {hex(0xe0a47a), hex(0x4a2c1c), hex(0xc9423a), hex(0x3f5f9c), hex(0x5b3a26), Hair::Short, false, true, false, false, 1.18},
      // 2 Lola: ginger ponytail, teal top, skirt
      {hex(0xf7d2b6), hex(0xd8642a), hex(0x2e9c9a), hex(0x3b3f6b), hex(0xd8453a), Hair::Ponytail, true, false, false, false, 0.95},
      // 3 Stella: puffs, sunny yellow
      {hex(0x8d5a3b), hex(0x1e1512), hex(0xf5b83d), hex(0x7a3e65), hex(0xffffff), Hair::Puffs, true, false, false, false, 0.95},
      // 4 Dexter: blond quiff, glasses, green hoodie
      {hex(0xf2c4a4), hex(0xe8c15a), hex(0x6dbb5a), hex(0x6b6b78), hex(0x2b1d1a), Hair::Quiff, false, false, true, false, 1.0},
      // 5 Hunter: mohawk, leather jacket
      {hex(0xb07850), hex(0x1a1a1a), hex(0x3a3230), hex(0x26262e), hex(0x6a3a22), Hair::Mohawk, false, false, false, true, 1.1},
      // 6 Daziy: pink bob, purple top, denim skirt
      {hex(0xe8b48e), hex(0xf06aa8), hex(0x8e5bc9), hex(0x4f7cc4), hex(0xf5f0e6), Hair::Bob, true, false, false, false, 0.95},
  };
  return looks[c];
}

// Side faces right: the nose and the toes are at larger x.
enum class View { Side, Front, Back };

// The defaults give a person standing at rest and facing us, so callers set only what differs.
struct Pose {
  View view = View::Front;
  double phase = 0;      // walk phase in turns (0..1)
  bool walking = false;
  bool sitting = false;
  double breath = 0;     // 0..1
  bool blink = false;
  bool talking = false;
  // Read only in the front and back views, and sitting wins over it.
  bool armUp = false;    // the artist lifts her machine
  double headTilt = 0;   // degrees
};

// In puppet units, so cairo_scale thickens it with the figure: a portrait at scale 2.3 gets an
// outline of about 10 pixels.
constexpr double kLw = 4.5;  // outline width at puppet scale 1

// Strokes the whole line twice, first in ink and then narrower in colour, which leaves kLw of ink
// along each side: a leg of width 19 is stroked at 28, then at 19. Because all points are in one
// path, no ink line crosses the knee.
void limb(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, double width, Rgb colour) {
  for (int pass = 0; pass < 2; ++pass) {
    cairo_new_path(cr);
    // After cairo_new_path there is no current point, so the first cairo_line_to acts as a move.
    for (auto [x, y] : pts) cairo_line_to(cr, x, y);
    cairo_set_line_width(cr, pass == 0 ? width + 2 * kLw : width);
    setColor(cr, pass == 0 ? pal::ink : colour);
    cairo_stroke(cr);
  }
}

void blob(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c) {
  ellipsePath(cr, cx, cy, rx, ry);
  outlined(cr, c, kLw);
}

// Head centred on (cx, cy), radius r.
void head(cairo_t* cr, const Look& L, const Pose& P, double cx, double cy, double r) {
  // Up to the matching restore the origin is the head's centre and sizes are multiples of r. The
  // tilt therefore turns hair, face and glasses together and doesn't leak into the body.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, P.headTilt * kPi / 180);
  const bool side = P.view == View::Side, back = P.view == View::Back;
  const Rgb hairEdge = darker(L.hair, 0.75);
  (void)hairEdge;
  // hair behind the head
  switch (L.hairStyle) {
    // From the front the tail is hidden, so nothing is drawn. From behind it reaches 1.5r below
    // the centre, and the hair circle of 1.04r painted later leaves only its lower end showing.
    case Hair::Ponytail:
      if (side) blob(cr, -r * 1.05, r * 0.2, r * 0.35, r * 0.7, L.hair);
      else if (back) blob(cr, 0, r * 0.9, r * 0.3, r * 0.6, L.hair);
      break;
    case Hair::Puffs:
      if (side) blob(cr, -r * 0.5, -r * 0.9, r * 0.5, r * 0.5, L.hair);
      else {
        blob(cr, -r * 0.85, -r * 0.75, r * 0.5, r * 0.5, L.hair);
        blob(cr, r * 0.85, -r * 0.75, r * 0.5, r * 0.5, L.hair);
      }
      break;
    case Hair::Bob:
      // Wider than the face, so after the face is painted a rim of about 0.15r stays visible on
      // each side in the front view.
      blob(cr, side ? -r * 0.15 : 0, r * 0.1, r * 1.15, r * 1.05, L.hair);
      break;
    case Hair::Bun:
      blob(cr, side ? -r * 0.55 : 0, -r * 1.05, r * 0.42, r * 0.38, L.hair);
      break;
    default: break;
  }
  // ears
  if (!side) {
    blob(cr, -r * 0.98, r * 0.1, r * 0.18, r * 0.24, L.skin);
    blob(cr, r * 0.98, r * 0.1, r * 0.18, r * 0.24, L.skin);
  } else {
    blob(cr, -r * 0.1, r * 0.1, r * 0.18, r * 0.24, L.skin);
  }
  // face
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
  if (side) {
    // Without a new sub-path cairo_arc would draw a straight line from the end of the face circle
    // to the start of the nose.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r * 0.95, r * 0.12, r * 0.16, 0, 2 * kPi);  // nose
  }
  outlined(cr, L.skin, kLw);
  if (side) {  // redraw the nose join without the inner outline
    // Covers the stretch of face outline that runs through the nose: the patch spans 0.79r to
    // 1.01r, and the outline lies at r.
    cairo_arc(cr, r * 0.9, r * 0.12, r * 0.11, 0, 2 * kPi);
    setColor(cr, L.skin);
    cairo_fill(cr);
    // In profile the ear lies inside the face circle, so it has to come after the face's fill to
    // be seen.
    blob(cr, -r * 0.1, r * 0.1, r * 0.16, r * 0.22, L.skin);
  }
  // The arc runs through the bottom of the face, since y grows downwards, and closing it gives the
  // beard a straight upper edge. It comes before the mouth, which would otherwise be covered.
  if (L.beard && !back) {
    cairo_new_path(cr);
    if (side) cairo_arc(cr, r * 0.25, r * 0.2, r * 0.72, 0.15 * kPi, 0.85 * kPi);
    else cairo_arc(cr, 0, r * 0.15, r * 0.9, 0.08 * kPi, 0.92 * kPi);
    cairo_close_path(cr);
    outlined(cr, L.hair, kLw);
  }
  // face details
  if (!back) {
    const double ey = -r * 0.05;
    // One eye in profile, two from the front; the loops below then serve both views.
    const std::vector<double> eyesX = side ? std::vector<double>{r * 0.52} : std::vector<double>{-r * 0.38, r * 0.38};
    for (double ex : eyesX) {
      // A closed eye is a short level line. The lashes go with the open eye, while the glasses are
      // drawn either way.
      if (P.blink) {
        cairo_move_to(cr, ex - r * 0.14, ey);
        cairo_line_to(cr, ex + r * 0.14, ey);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, kLw * 0.9);
        cairo_stroke(cr);
      } else {
        ellipsePath(cr, ex, ey, r * 0.12, r * 0.16);
        setColor(cr, pal::ink);
        cairo_fill(cr);
        cairo_arc(cr, ex + r * 0.04, ey - r * 0.06, r * 0.045, 0, 2 * kPi);
        setColor(cr, pal::white);
        cairo_fill(cr);
      }
      if (L.female && !P.blink) {  // lashes
        cairo_move_to(cr, ex + r * 0.1, ey - r * 0.14);
        cairo_line_to(cr, ex + r * 0.2, ey - r * 0.22);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, kLw * 0.7);
        cairo_stroke(cr);
      }
      if (L.glasses) {
        cairo_arc(cr, ex, ey, r * 0.25, 0, 2 * kPi);
        setColor(cr, pal::ink);
        cairo_set_line_width(cr, kLw * 0.8);
        cairo_stroke(cr);
      }
    }
    // cheeks
    for (double ex : eyesX) {
      ellipsePath(cr, ex + (side ? -r * 0.05 : 0), r * 0.3, r * 0.13, r * 0.08);
      setColor(cr, pal::coral, 0.35);
      cairo_fill(cr);
    }
    // mouth
    const double mx = side ? r * 0.62 : 0, my = r * 0.45;
    cairo_new_path(cr);
    if (P.talking) {
      ellipsePath(cr, mx, my, r * 0.14, r * 0.12);
      setColor(cr, hex(0x7a2a2a));
      cairo_fill_preserve(cr);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, kLw * 0.7);
      cairo_stroke(cr);
    } else {
      // The smile is the lowest quarter of a circle whose centre lies above the mouth.
      cairo_arc(cr, mx, my - r * 0.12, r * 0.2, 0.25 * kPi, 0.75 * kPi);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, kLw * 0.8);
      cairo_stroke(cr);
    }
    if (L.female) {
      // Follows the same circle as the smile but shorter and thinner, so some ink stays visible
      // around the red.
      cairo_arc(cr, mx, my - r * 0.12, r * 0.2, 0.3 * kPi, 0.7 * kPi);
      setColor(cr, pal::red);
      cairo_set_line_width(cr, kLw * 0.5);
      cairo_stroke(cr);
    }
  }
  // hair on top
  cairo_new_path(cr);
  switch (L.hairStyle) {
    case Hair::Short:
    case Hair::Ponytail:
    case Hair::Bun:
    case Hair::Puffs:
      // A full circle slightly larger than the face hides it completely, making the back of the
      // head all hair.
      if (back) cairo_arc(cr, 0, 0, r * 1.04, 0, 2 * kPi);
      else if (side) {
        cairo_arc(cr, 0, 0, r * 1.06, 0.92 * kPi, 1.95 * kPi);
        cairo_line_to(cr, r * 0.1, -r * 0.55);
        cairo_line_to(cr, -r * 0.3, -r * 0.3);
        cairo_line_to(cr, -r * 0.55, r * 0.4);
      } else {
        cairo_arc(cr, 0, 0, r * 1.06, 1.0 * kPi, 2.0 * kPi);
        // Returns from the right temple to the left one as an uneven curve, which gives a swept
        // fringe and leaves the face below it free.
        cairo_curve_to(cr, r * 0.7, -r * 0.5, -r * 0.2, -r * 0.7, -r * 1.06, 0);
      }
      cairo_close_path(cr);
      outlined(cr, L.hair, kLw);
      break;
    case Hair::Quiff:
      if (back) cairo_arc(cr, 0, 0, r * 1.04, 0, 2 * kPi);
      else {
        cairo_arc(cr, 0, 0, r * 1.05, 1.0 * kPi, 2.0 * kPi);
        // The control points lie well above the head and pull the hair up into a crest; in profile
        // the second one moves forward, so the crest leans over the forehead.
        cairo_curve_to(cr, r * 1.2, -r * 1.3, side ? r * 0.9 : -r * 0.2, -r * 1.6, -r * 0.6, -r * 1.1);
        cairo_line_to(cr, -r * 1.05, 0);
      }
      cairo_close_path(cr);
      outlined(cr, L.hair, kLw);
      break;
    case Hair::Mohawk:
      cairo_move_to(cr, -r * 0.3, -r * 0.8);
      // Five spikes, with tips at 1.45r and the notches between them at r, half a step further on.
      // The angles run from 1.2 to 1.8 pi, across the crown. Outside the profile x is squeezed to
      // 0.3, since the crest is then seen end on.
      for (int i = 0; i < 5; ++i) {
        const double a = kPi * (1.2 + i * 0.15);
        cairo_line_to(cr, r * 1.45 * std::cos(a) * (side ? 1 : 0.3), r * 1.45 * std::sin(a));
        const double b = a + kPi * 0.075;
        cairo_line_to(cr, r * 1.0 * std::cos(b) * (side ? 1 : 0.3), r * 1.0 * std::sin(b));
      }
      cairo_close_path(cr);
      outlined(cr, L.hair, kLw);
      break;
    case Hair::Bob:
      if (back) cairo_arc(cr, 0, 0, r * 1.08, 0, 2 * kPi);
      else {
        cairo_arc(cr, 0, 0, r * 1.08, 1.0 * kPi, 2.0 * kPi);
        cairo_curve_to(cr, r * 0.6, -r * 0.25, -r * 0.4, -r * 0.35, -r * 1.08, 0);
      }
      cairo_close_path(cr);
      outlined(cr, L.hair, kLw);
      break;
  }
  // Comes after the hair so that the band lies over it. With r at 38 the red is about 8 wide,
  // inside an ink stroke of about 17.
  if (L.hairStyle == Hair::Bun) {  // red bandana band
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r * 1.0, 1.1 * kPi, 1.9 * kPi);
    inkEdgedStroke(cr, pal::red, r * 0.22 + 2 * kLw, r * 0.22);
  }
  cairo_restore(cr);
}

void tattooMarks(cairo_t* cr, double x, double y) {
  starPath(cr, x, y, 6, 3, 5);
  setColor(cr, hex(0x2d4a6e), 0.8);
  cairo_fill(cr);
}

// The puppet in a 180 x 270 box, feet at y 262.
void person(cairo_t* cr, const Look& L, const Pose& P) {
  // Later parts cover earlier ones, so the order of the drawing calls decides what is in front.
  // Everything hangs from hipY, which makes the bob and the breath move the body as one.
  const double b = L.build;
  const double ph = P.phase * 2 * kPi;
  // Negative is up. The absolute value makes the body rise twice per turn, once for each step: 3
  // units at phase 0.25 and again at 0.75.
  const double bob = P.walking ? -3 * std::fabs(std::sin(ph)) : -2 * P.breath;
  const double cx = 90;
  const double hipY = (P.sitting ? 186 : 178) + bob;
  const double shoulderY = hipY - 72;
  const double headR = 38;
  // Standing at rest the hip is at 178, the shoulders at 106 and the head's centre at 64. portrait
  // places its busts by this height, so a change here moves them too.
  const double headY = shoulderY - headR - 4 + (P.breath > 0 ? -1 : 0);
  const double torsoW = 58 * b, legW = 19 * b, armW = 15 * b;
  const Rgb sleeve = L.shirt;
  const Rgb shirtDark = darker(L.shirt, 0.82);

  // Angles count from straight down, positive towards the right, with thigh and shin 40 long each.
  // At angle 0 and hip 178 the knee is at 218 and the ankle at 258. The ankle is returned so the
  // shoe can follow it.
  auto leg = [&](double hx, double angDeg, double bendDeg, Rgb pants, double lift) {
    const double a1 = angDeg * kPi / 180, a2 = (angDeg - bendDeg) * kPi / 180;
    const double kx = hx + 40 * std::sin(a1), ky = hipY + 40 * std::cos(a1) - lift;
    const double ax = kx + 40 * std::sin(a2), ay = ky + 40 * std::cos(a2);
    limb(cr, {{hx, hipY}, {kx, ky}, {ax, ay}}, legW, pants);
    return std::pair{ax, ay};
  };
  auto shoe = [&](double x, double y, bool forward) {
    blob(cr, x + (forward ? 8 : 0), y + 3, forward ? 16 : 12, 8, L.shoes);
  };
  // Same angles as leg. The bend is subtracted, so a negative one turns the forearm further right:
  // 0 and -20 leave the upper arm hanging and the forearm 20 degrees forward. The hand's position
  // is returned for whatever it holds.
  auto arm = [&](double sx, double sy, double angDeg, double bendDeg, Rgb skinOrSleeve) {
    const double a1 = angDeg * kPi / 180, a2 = (angDeg - bendDeg) * kPi / 180;
    const double ex = sx + 32 * std::sin(a1), ey = sy + 32 * std::cos(a1);
    const double hx = ex + 30 * std::sin(a2), hy = ey + 30 * std::cos(a2);
    limb(cr, {{sx, sy}, {ex, ey}}, armW + 2, skinOrSleeve);
    limb(cr, {{ex, ey}, {hx, hy}}, armW, L.skin);
    if (L.sleeveTattoo) tattooMarks(cr, (ex + hx) / 2, (ey + hy) / 2);
    blob(cr, hx, hy, 9 * b, 9 * b, L.skin);
    return std::pair{hx, hy};
  };

  if (P.view == View::Side) {
    // The near leg takes +swing and the far one -swing, and each arm goes against the leg on its
    // own side.
    const double swing = P.walking ? 28 * std::sin(ph) : 0;
    const double bendF = P.walking ? std::max(0.0, 35 * std::sin(ph + kPi / 2)) : 0;
    const double bendB = P.walking ? std::max(0.0, 35 * std::sin(ph - kPi / 2)) : 0;
    const double armSwing = P.walking ? 26 * std::sin(ph) : 4 * P.breath;
    // far arm and leg, slightly darker
    arm(cx - 4, shoulderY + 6, armSwing, -20, darker(sleeve, 0.85));
    auto fb = leg(cx - 2, -swing, -bendB, darker(L.pants, 0.85), 0);
    shoe(fb.first, fb.second, true);
    // body
    roundRect(cr, cx - torsoW * 0.42, shoulderY, torsoW * 0.84, hipY - shoulderY + 6, 18);
    outlined(cr, L.shirt, kLw);
    if (L.female) {
      cairo_move_to(cr, cx - torsoW * 0.45, hipY - 6);
      cairo_line_to(cr, cx + torsoW * 0.45, hipY - 6);
      cairo_line_to(cr, cx + torsoW * 0.55, hipY + 28);
      cairo_line_to(cr, cx - torsoW * 0.55, hipY + 28);
      cairo_close_path(cr);
    }
    auto ff = leg(cx + 2, swing, -bendF, L.pants, 0);
    shoe(ff.first, ff.second, true);
    // Drawn after the near leg so that the skirt covers the tops of both legs.
    if (L.female) {
      cairo_move_to(cr, cx - torsoW * 0.45, hipY - 6);
      cairo_line_to(cr, cx + torsoW * 0.45, hipY - 6);
      cairo_line_to(cr, cx + torsoW * 0.55, hipY + 28);
      cairo_line_to(cr, cx - torsoW * 0.55, hipY + 28);
      cairo_close_path(cr);
      outlined(cr, L.pants, kLw);
    }
    // Talking adds 40 degrees of bend, which lifts the forearm into a gesture.
    arm(cx + 2, shoulderY + 8, -armSwing, -20 - (P.talking ? 40 : 0), sleeve);
    head(cr, L, P, cx + 4, headY, headR);
    return;
  }

  // front and back
  const bool back = P.view == View::Back;
  // Seen from the front a step shows as a shortened leg. The sign of the sine picks which: at
  // phase 0.25 the left one on the canvas is lifted by 9 and the other stands; at 0.75 they swap.
  const double lift1 = P.walking ? 9 * std::max(0.0, std::sin(ph)) : 0;
  const double lift2 = P.walking ? 9 * std::max(0.0, -std::sin(ph)) : 0;
  const double armSwing = P.walking ? 14 * std::sin(ph) : 3 * P.breath;
  if (P.sitting) {
    // thighs towards us, shins hanging down from the knees
    for (int side = -1; side <= 1; side += 2) {
      const double hx = cx + side * 15 * b;
      limb(cr, {{hx, hipY + 20}, {hx + side * 4, hipY + 70}}, legW, L.pants);
      shoe(hx + side * 4, hipY + 72, false);
    }
    // The lap covers the upper ends of the legs drawn just before.
    roundRect(cr, cx - torsoW * 0.55, hipY - 6, torsoW * 1.1, 34, 16);
    outlined(cr, L.pants, kLw);
  } else {
    for (int side = -1; side <= 1; side += 2) {
      const double hx = cx + side * 14 * b;
      const double lift = side < 0 ? lift1 : lift2;
      limb(cr, {{hx, hipY}, {hx + side * 2, hipY + 78 - lift}}, legW, L.pants);
      shoe(hx + side * 3, hipY + 79 - lift, false);
    }
  }
  // arms behind the body when seen from the back are drawn after it
  auto arms = [&] {
    if (P.sitting) {
      // side mirrors both angles, so the forearms spread outwards: on the right the upper arm is
      // at 6 degrees and the forearm at 46.
      for (int side = -1; side <= 1; side += 2)
        arm(cx + side * (torsoW / 2 + 1), shoulderY + 8, side * 6, side * -40, sleeve);
    } else if (P.armUp) {
      arm(cx - torsoW / 2 - 1, shoulderY + 8, -8, -8, sleeve);
      // The upper arm points up and out at 140 degrees and the forearm at 170, almost straight up,
      // which puts the hand about 54 above the shoulder. The machine is placed from the returned
      // hand, so it follows any change of angle.
      auto h = arm(cx + torsoW / 2 + 1, shoulderY + 8, 140, -30, sleeve);
      iconMachine(cr, h.first + 6, h.second - 16, 60, -30);
    } else {
      arm(cx - torsoW / 2 - 1, shoulderY + 8, -8 + armSwing, -8, sleeve);
      arm(cx + torsoW / 2 + 1, shoulderY + 8, 8 + armSwing, 8, sleeve);
    }
  };
  // From the front the torso is painted over the shoulder ends of the arms; from behind the arms
  // go on top of it.
  if (!back) arms();
  roundRect(cr, cx - torsoW / 2, shoulderY, torsoW, hipY - shoulderY + 8, 20);
  outlined(cr, L.shirt, kLw);
  if (!back) {
    // collar / neckline
    cairo_new_path(cr);
    cairo_arc(cr, cx, shoulderY + 2, 12, 0.1 * kPi, 0.9 * kPi);
    outlined(cr, L.skin, kLw * 0.8);
    if (L.hairStyle == Hair::Bun && !P.sitting) {  // the artist's apron
      roundRect(cr, cx - torsoW * 0.36, shoulderY + 22, torsoW * 0.72, hipY - shoulderY + 10, 10);
      outlined(cr, L.pants, kLw);
    }
  }
  cairo_rectangle(cr, cx - torsoW / 2 + 4, hipY - 4, torsoW - 8, 6);
  setColor(cr, shirtDark);
  cairo_fill(cr);
  // Repeats the skirt of the side view with a wider flare; seated women have the lap instead.
  if (L.female && !P.sitting) {
    cairo_move_to(cr, cx - torsoW * 0.5, hipY - 4);
    cairo_line_to(cr, cx + torsoW * 0.5, hipY - 4);
    cairo_line_to(cr, cx + torsoW * 0.66, hipY + 30);
    cairo_line_to(cr, cx - torsoW * 0.66, hipY + 30);
    cairo_close_path(cr);
    outlined(cr, L.pants, kLw);
  }
  if (back) arms();
  head(cr, L, P, cx, headY, headR);
}

// With the default size both offsets are zero; a larger canvas keeps the puppet centred and its
// feet at the same distance from the bottom.
void frame(const std::string& name, int c, const Pose& p, int w = 180, int h = 270) {
  // Captured by value, so each job keeps its own pose: addPeopleJobs goes on changing its p after
  // the call.
  addJob(name, [name, c, p, w, h] {
    Canvas cv(w, h);
    cairo_translate(cv.cr, (w - 180) / 2.0, h - 270);
    person(cv.cr, look(c), p);
    cv.save(name);
  });
}

// bottom: rows of the canvas from the top that the bust may fill (h for all of it).
void portrait(const std::string& name, int c, double scale, int w, int h, double headYOnCanvas, bool ring,
              double bottom) {
  addJob(name, [=] {
    Canvas cv(w, h);
    cairo_t* cr = cv.cr;
    // Set before the translation and scaling, so bottom counts in canvas pixels whatever the
    // scale.
    cairo_rectangle(cr, 0, 0, w, bottom);
    cairo_clip(cr);
    if (ring) {
      cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 4, 0, 2 * kPi);
      outlined(cr, pal::sky, 5);
      cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 8, 0, 2 * kPi);
      // Clips only ever shrink, so this one adds to the limit at bottom and keeps the bust inside
      // the ring.
      cairo_clip(cr);
    }
    // head centre of the front pose lies at x 90, y about 62 in puppet space
    Pose p;
    p.view = View::Front;
    // Moves the head to the middle of the canvas at the height asked for. At scale 2.3 on a width
    // of 280 the shift is 140 - 207 = -67, and puppet x 90 lands on 207 - 67 = 140. The shift is
    // in pixels, so it must come before the scaling.
    cairo_translate(cr, w / 2.0 - 90 * scale, headYOnCanvas - 62 * scale);
    cairo_scale(cr, scale, scale);
    person(cr, look(c), p);
    cv.save(name);
  });
}

}  // namespace

void addPeopleJobs() {
  for (int c = 1; c <= 6; ++c) {
    for (int f = 1; f <= 8; ++f) {
      Pose p;
      p.walking = true;
      // Phases run from 0 to 7/8. Frame 8 stops one step short of a full turn, so going back to
      // frame 1 repeats no picture.
      p.phase = (f - 1) / 8.0;
      p.view = View::Side;
      frame(fmt("SideCharacter%d_%d.png", c, f), c, p);
      // Only the view changes, so a frame number shows the same moment of the step in all three
      // directions.
      p.view = View::Front;
      frame(fmt("FrontCharacter%d_%d.png", c, f), c, p);
      p.view = View::Back;
      frame(fmt("BackCharacter%d_%d.png", c, f), c, p);
    }
    for (int f = 1; f <= 2; ++f) {
      Pose p;
      p.view = View::Side;
      p.breath = f - 1;
      frame(fmt("SideCharIdle%d_%d.png", c, f), c, p);
    }
    for (int f = 1; f <= 3; ++f) {
      Pose p;
      p.sitting = true;
      // Frame 1 is at rest, frame 2 breathes in with the head tilted, and frame 3 blinks.
      p.breath = f == 2 ? 1 : 0;
      p.blink = f == 3;
      p.headTilt = f == 2 ? 4 : 0;
      frame(fmt("FrontSittingCharIdle%d_%d.png", c, f), c, p);
    }
  }
  // The conversation's busts end where they meet the top rim of the speech panel they stand on, so they
  // rise from behind it instead of ending in a flat cut over it. The artist's picture sits lower on the
  // panel than the customers'.
  for (int c = 0; c <= 6; ++c)
    portrait(fmt("TalkingPopup_Character%d.png", c), c, 2.3, 280, 380, 130, false, c == 0 ? 320 : 355);
  for (int c = 1; c <= 6; ++c) portrait(fmt("HintCharacter%d.png", c), c, 0.92, 100, 100, 54, true, 100);
  for (int f = 1; f <= 3; ++f) {
    Pose p;
    p.view = View::Front;
    p.armUp = f == 2;
    p.blink = f == 3;
    frame(fmt("AP_Artist_Front_Char%d.png", f), 0, p);
    Pose s;
    s.view = View::Side;
    // Frames 2 and 3 have the mouth open and the forearm raised; the third adds the breath.
    s.talking = f != 1;
    s.breath = f == 3 ? 1 : 0;
    frame(fmt("AP_Artist_Side_Char%d.png", f), 0, s);
  }
  addJob("MS_Character.png", [] {
    Canvas cv(360, 480);
    Pose p;
    p.view = View::Front;
    p.armUp = true;
    // Puts the soles on the bottom edge: a standing shoe ends at 178 + 79 + 3 + 8 = 268 in puppet
    // units, before its outline.
    cairo_translate(cv.cr, 180 - 90 * 1.75, 480 - 268 * 1.75);
    cairo_scale(cv.cr, 1.75, 1.75);
    person(cv.cr, look(0), p);
    cv.save("MS_Character.png");
  });
}

}  // namespace gen
