// Shared pieces of the picture generator: the job list, PNG output, fonts and the drawing style that
// every picture of the game uses (bold dark outlines, rounded shapes, a small warm palette).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gen {

// ---- jobs -------------------------------------------------------------------------------------
// A job draws one or more pictures. Jobs are independent, so they run on all cores.
struct Job {
  std::string name;
  std::function<void()> run;
};
void addJob(std::string name, std::function<void()> run);
std::vector<Job>& jobs();
// A job that draws one picture, w x h pixels, and saves it as `name`.
using Draw = std::function<void(cairo_t*, double w, double h)>;
void picture(const std::string& name, int w, int h, Draw draw);

void addDesignJobs();
void addPeopleJobs();
void addBodyPartJobs();
void addSceneJobs();
void addUiJobs();
void addIconJobs();
void addContactSheetJobs();  // run after every other job

// ---- output -----------------------------------------------------------------------------------
const std::string& outDir();
void setOutDir(const std::string& dir);
// Writes the surface as an 8-bit RGBA PNG (straight alpha) named `name` in the asset folder.
void savePng(cairo_surface_t* surface, const std::string& name);
// Writes raw straight-alpha RGBA rows (top row first).
void savePngRgba(const std::string& path, const uint8_t* rgba, int width, int height);
// Straight-alpha RGBA rows scaled down to outW x outH: each new pixel is the average of the area of the
// picture it covers, weighted by alpha, so edges keep their softness and nothing aliases.
std::vector<uint8_t> shrinkRgba(const uint8_t* rgba, int width, int height, int outW, int outH);
// The pictures written so far, relative to the asset folder, sorted (the folder also holds other
// generators' files).
std::vector<std::string> writtenPictures();

// ---- screen geometry ----------------------------------------------------------------------------
// The shop floor, the design book and the drawing screen squash their layer to 0.8 of its height about
// the window centre (it evens out the stretch of a tall phone) and place their backdrops, unstretched,
// at the layer's centre, so that the furniture and skin drawn on them stay where the sprites are.
// Those backdrops are therefore 1280 rows tall (1024 / 0.8): row r shows layer y 1152 - r, and the
// 768 x 1024 layout sits in the middle with kTallPad rows above and below. (The menu screens squash
// too, but stretch their window pictures back, which therefore stay 768 x 1024 window pictures.)
constexpr int kTallHeight = 1280;
constexpr double kTallPad = (kTallHeight - 1024) / 2.0;

// ---- colours ----------------------------------------------------------------------------------
struct Rgb {
  double r, g, b;
};
constexpr Rgb hex(uint32_t v) {
  return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb darker(Rgb c, double f = 0.72);
Rgb lighter(Rgb c, double f = 0.35);
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

namespace pal {
constexpr Rgb ink = hex(0x2b1d1a);
constexpr Rgb cream = hex(0xfff3dc);
constexpr Rgb paper = hex(0xfffaf0);
constexpr Rgb peach = hex(0xffc9a3);
constexpr Rgb coral = hex(0xf2765b);
constexpr Rgb red = hex(0xd8453a);
constexpr Rgb mustard = hex(0xf5b83d);
constexpr Rgb gold = hex(0xffd45a);
constexpr Rgb teal = hex(0x2e9c9a);
constexpr Rgb deepTeal = hex(0x1f6f78);
constexpr Rgb plum = hex(0x7a3e65);
constexpr Rgb wood = hex(0xa8663a);
constexpr Rgb lightWood = hex(0xd9a066);
constexpr Rgb green = hex(0x6dbb5a);
constexpr Rgb sky = hex(0x8fd3e8);
constexpr Rgb grey = hex(0x9a8f8a);
constexpr Rgb white = hex(0xffffff);
constexpr Rgb stencilBlue = hex(0x2f5fd0);
constexpr Rgb tattooInk = hex(0x1c1a2a);
}  // namespace pal

// ---- surfaces ---------------------------------------------------------------------------------
struct Canvas {
  cairo_surface_t* surface;
  cairo_t* cr;
  int width, height;
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  void save(const std::string& name) { savePng(surface, name); }
};

// ---- fonts ------------------------------------------------------------------------------------
// Fonts are looked up by file name among the system's font folders; each thread has its own copy.
enum class Font { Symbols, Ui, UiHeavy, Title, Sans, Script, Serif, Rounded, Calligraphy, Stencil };
cairo_font_face_t* font(Font f);
bool fontHasChar(Font f, uint32_t codepoint);
void indexSystemFonts();  // call once before the jobs start
std::string fontFileName(Font f);

// ---- shapes -----------------------------------------------------------------------------------
constexpr double kPi = 3.14159265358979323846;
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points, double rotDeg = -90);
void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotDeg = -90);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
// Fills the current path (kept) and strokes it with the outline ink.
void outlined(cairo_t* cr, Rgb fill, double lineWidth = 6, Rgb line = pal::ink);
// Strokes the current path as a line of colour `c`, `innerWidth` wide, edged in ink out to `outerWidth`.
void inkEdgedStroke(cairo_t* cr, Rgb c, double outerWidth, double innerWidth);
// A rectangular push button: darker lip below, flat face, glossy highlight, bold outline.
void buttonRect(cairo_t* cr, double x, double y, double w, double h, Rgb face, double radius = -1);
void buttonRound(cairo_t* cr, double cx, double cy, double r, Rgb face);
// A wooden/cream board with a border, used by popups and panels.
void board(cairo_t* cr, double x, double y, double w, double h, Rgb face, Rgb rim, double radius = 36);
// Centred text with an outline; shrinks to fit maxWidth when given.
void text(cairo_t* cr, Font f, const std::string& s, double cx, double cy, double size, Rgb fill,
          Rgb outline = pal::ink, double outlineWidth = 0, double maxWidth = 0);
// A glyph of the font scaled to fit the box (keeping proportions), as the current path.
bool glyphPathFit(cairo_t* cr, Font f, uint32_t codepoint, double cx, double cy, double w, double h);
bool textPathFit(cairo_t* cr, Font f, const std::string& s, double cx, double cy, double w, double h);

// ---- icons (drawn centred on cx, cy within a box of size s) ------------------------------------
void iconCoin(cairo_t* cr, double cx, double cy, double r);
void iconPlay(cairo_t* cr, double cx, double cy, double s, Rgb c = pal::white);
void iconHome(cairo_t* cr, double cx, double cy, double s, Rgb c = pal::white);
void iconGear(cairo_t* cr, double cx, double cy, double s, Rgb c = pal::white);
void iconCart(cairo_t* cr, double cx, double cy, double s, Rgb c = pal::white);
void iconMenu(cairo_t* cr, double cx, double cy, double s, Rgb c = pal::white);
void iconArrow(cairo_t* cr, double cx, double cy, double s, double dirDeg, Rgb c = pal::white);
void iconCheck(cairo_t* cr, double cx, double cy, double s, Rgb c = pal::white);
void iconCross(cairo_t* cr, double cx, double cy, double s, Rgb c = pal::white);
void iconNote(cairo_t* cr, double cx, double cy, double s, Rgb c = pal::white);
void iconSpeaker(cairo_t* cr, double cx, double cy, double s, Rgb c = pal::white);
void iconLock(cairo_t* cr, double cx, double cy, double s, Rgb body = pal::mustard);
void iconClock(cairo_t* cr, double cx, double cy, double r);
void iconStar(cairo_t* cr, double cx, double cy, double r, Rgb c = pal::gold);
void iconVideo(cairo_t* cr, double cx, double cy, double s);
void iconMachine(cairo_t* cr, double cx, double cy, double s, double rotDeg);  // tattoo machine

// ---- the game's tables ------------------------------------------------------------------------
extern const char* const kCategoryNames[88];  // 1-based
extern const char* const kCharacterNames[7];  // 1-based
extern const char* const kBodyPartNames[18];  // 1-based
extern const uint8_t kShades[9][10][3];       // rows 1-8 (main colours), shades 1-10
extern const char* const kColourNames[9];     // 1-based
inline bool isMaleCharacter(int c) { return c == 1 || c == 4 || c == 5; }
// Where the drawing screen first places the sticker on body part `part` (1-17) of customer `c`, in the
// sticker layer, and its largest scale; the layer scales about the window centre.
struct StickerTarget {
  double x, y, scale;
};
StickerTarget stickerTarget(int c, int part);

std::string fmt(const char* pattern, int a);
std::string fmt(const char* pattern, int a, int b);
std::string fmt(const char* pattern, int a, int b, int c);

}  // namespace gen
