#pragma once
// The calls from the game's host into its page (host/web/page/ink-parlour-page.js): the page owns the
// canvas's box, the data still arriving, the save's copy in the browser's storage and the downloads.

#include <string>

namespace WebPage {

// One console message (trace lines, the bot's report).
void log(const std::string& line);
// The first frame is on the canvas.
void running();
// Something the game cannot start without; the page shows it in its error box.
void fatal(const std::string& message);
// Copy the save folder to the browser's storage now (the page runs one copy at a time and one more when
// asked during it).
void writeSaveThrough();
// Offer a file of the gallery to the player as the browser's own download.
void offerDownload(const std::string& path, const std::string& name);
// The main screen is up: the page fetches the rest of the data from now on.
void mainScreenShown();
// True once every data package has arrived; until then the page shows its progress bar.
bool allDataArrived();
// How long the game's part of a browser frame took, for the page's frame figures (Module.inkFrames).
void frameDone(double milliseconds);
// The canvas's size in CSS pixels, as the page's layout gave it.
void canvasSize(int& width, int& height);

}  // namespace WebPage
