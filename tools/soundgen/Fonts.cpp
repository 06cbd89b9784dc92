/*
 * Keeps the list of fonts, each with the name the game loads it by and the Debian package and file
 * it comes from, and builds the licence text from that list, so a font added to the table also
 * appears in the text.
 */
#include "Fonts.h"

#include <fstream>
#include <sstream>

namespace soundgen {

// The table is built on the first call, and the returned reference stays valid until the program
// ends.
const std::vector<FontDef>& fontTable()
{
    static const std::vector<FontDef> table = {
        {"BD_Cartoon_Shout.ttf", "fonts-comic-neue", "opentype/comic-neue/ComicNeue-Bold.otf",
         "bold, friendly comic lettering for titles, hints and popups, readable small and outlined"},
        {"GROBOLD.ttf", "fonts-dosis", "opentype/dosis/Dosis-ExtraBold.otf",
         "heavy rounded face for name plates and the conversation text"},
        {"ARLRDBD.TTF", "fonts-quicksand", "truetype/quicksand/Quicksand-Bold.ttf",
         "bold rounded sans for small labels"},
    };
    return table;
}

std::string fontLicences(const std::string& docRoot)
{
    std::ostringstream out;
    out << "Ink Parlour: licences of the files beside this one\n"
           "==================================================\n\n"
           "Sounds (*.mp3), particle files (*.plist) and particle pictures (particle_*.png) are made by the\n"
           "game's own generator; the voices are spoken by espeak-ng.\n\n"
           "The fonts are free fonts from Debian packages, installed under the names the game uses:\n\n";
    for (const FontDef& f : fontTable()) out << "  " << f.file << "  <-  " << f.source << " (Debian package " << f.package << ")\n";
    for (const FontDef& f : fontTable()) {
        std::ifstream in(docRoot + "/" + f.package + "/copyright", std::ios::binary);
        if (!in) return {};
        out << "\n\n--------------------------------------------------------------------------------\n"
            << f.file << " — from " << f.package << "\n"
            << "--------------------------------------------------------------------------------\n\n"
            << in.rdbuf();
    }
    return out.str();
}

}  // namespace soundgen
