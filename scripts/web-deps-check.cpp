// scripts/web-deps links this against every library it built, the way the game links them, and runs it under
// node: a missing symbol, a clash (two copies of inflate) or a broken archive stops the prefix there.
#include <SDL.h>
#include <SDL_mixer.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A failed check is counted and the run goes on, so one run can name several broken libraries; the
// exit code is 1 if there were any.
int main() {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::printf("web-deps-check: %s failed\n", what);
            ++failures;
        }
    };

    SDL_version sdl;
    SDL_GetVersion(&sdl);
    check(sdl.major == 2, "SDL_GetVersion");
    check(Mix_Linked_Version()->major == 2, "Mix_Linked_Version");
    // Mix_Init returns a set of format bits, which may hold more than was asked for, so only the
    // MP3 bit is tested.
    check((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0, "Mix_Init(MIX_INIT_MP3)");
    Mix_Quit();

    const char text[] = "ink ink ink ink ink ink ink ink";
    Bytef packed[128], unpacked[128];
    // zlib reads these as the buffers' capacities and overwrites them with the bytes produced, so
    // packedSize is right for uncompress only after compress has run.
    uLongf packedSize = sizeof packed, unpackedSize = sizeof unpacked;
    // sizeof text includes the closing zero: 8 words of 3 letters, 7 spaces and the zero make 32
    // bytes to get back.
    check(compress(packed, &packedSize, reinterpret_cast<const Bytef*>(text), sizeof text) == Z_OK &&
              uncompress(unpacked, &unpackedSize, packed, packedSize) == Z_OK &&
              unpackedSize == sizeof text && std::memcmp(unpacked, text, sizeof text) == 0,
          "zlib round trip");

    FT_Library ft = nullptr;
    check(FT_Init_FreeType(&ft) == 0, "FT_Init_FreeType");
    if (ft) FT_Done_FreeType(ft);

    // libpng compares this header version with the library linked in and returns null when the two
    // do not match.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    check(png != nullptr, "png_create_read_struct");
    png_destroy_read_struct(&png, nullptr, nullptr);

    pugi::xml_document doc;
    check(doc.load_string("<a b='7'/>") && doc.child("a").attribute("b").as_int() == 7, "pugixml");

    sqlite3* db = nullptr;
    int value = 0;
    // sqlite3_exec calls this for each row; returning anything but 0 would abort the query.
    auto first = [](void* out, int, char** row, char**) {
        *static_cast<int*>(out) = std::atoi(row[0]);
        return 0;
    };
    // SQLite itself has to work out 41+1, so reading back 42 shows that parsing, storing and
    // querying all ran.
    check(sqlite3_open(":memory:", &db) == SQLITE_OK &&
              sqlite3_exec(db, "create table t(v); insert into t values(41+1);", nullptr, nullptr, nullptr) ==
                  SQLITE_OK &&
              sqlite3_exec(db, "select v from t", first, &value, nullptr) == SQLITE_OK && value == 42,
          "sqlite");
    // A failed sqlite3_open can still leave a handle to release, and closing a null one does
    // nothing.
    sqlite3_close(db);

    if (failures == 0) std::puts("web-deps-check: ok");
    return failures == 0 ? 0 : 1;
}
