// 256-colour pictures through the shared palette, and the colour-depth queries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "images/images.h"

namespace {

// Tells an unset variable, nullopt, from one set to an empty string. putEnv needs that difference
// to put the environment back as it was.
std::optional<std::string> getEnv(const char* name) {
    const char* v = getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// No value removes the variable instead of setting it empty, so a value read by getEnv goes back
// unchanged, the unset state included.
void putEnv(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

// Runs each test in a folder of its own, which is the cache folder's home and holds the current
// folder "cwd", so that where "run.pal" lands can be told.
class DibLoad : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's name over the six X's, so it needs a writable array and not
        // a string literal.
        char tmpl[] = "/tmp/zephyr-images-XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::create_directory(dir + "/cwd");
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir + "/cwd");
        // From here palPath() names the file that a load writes. A test that changes the variable
        // again must give runPal the path itself.
        putEnv("XDG_CACHE_HOME", dir);
        // The baseline for the leak check in TearDown, which lists the same four kinds in the same
        // order since the two vectors are compared whole.
        counts = {ZephyrLiveObjects(ZK_BITMAP), ZephyrLiveObjects(ZK_PALETTE), ZephyrLiveObjects(ZK_DC),
                  ZephyrLiveObjects(ZK_RESOURCE)};
    }
    void TearDown() override {
        // A bitmap, palette, DC or resource that a test leaves behind fails it here, even when its
        // own checks pass. This is why the tests release what they load.
        std::vector<int> now{ZephyrLiveObjects(ZK_BITMAP), ZephyrLiveObjects(ZK_PALETTE), ZephyrLiveObjects(ZK_DC),
                             ZephyrLiveObjects(ZK_RESOURCE)};
        EXPECT_EQ(now, counts);
        // The process must leave "cwd" before the folder that holds it is removed.
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
        // Both variables go back to what they were when the fixture was built, unset if they were
        // unset, so a test may change either freely.
        putEnv("XDG_CACHE_HOME", cache);
        putEnv("HOME", home);
    }
    std::string palPath() const { return dir + "/zephyr/run.pal"; }
    // Puts a known text where the next load would write, replacing what is there. The stream is a
    // temporary, closed at the end of its statement, so the text is on disk before the load
    // starts.
    void plant(const std::string& text) {
        std::filesystem::create_directories(dir + "/zephyr");
        std::ofstream(palPath()) << text;
    }
    bool cwdIsEmpty() const { return std::filesystem::is_empty(dir + "/cwd"); }
    // A missing file gives no lines and no error, so callers check the size before they index the
    // result.
    std::vector<std::string> runPal(const std::string& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // The caller owns the bitmap that comes back. pal is in and out: null lets the load make a
    // palette, and a palette already there is kept.
    HBITMAP load(HDC dc, int id, HPALETTE* pal) {
        return LoadDIBitmap(GetModuleInstance(), dc, MAKEINTRESOURCE(id), pal);
    }
    std::vector<std::string> runPal() { return runPal(palPath()); }
    std::string dir;
    std::filesystem::path old;
    // These initialisers run when the fixture is constructed, before SetUp overwrites
    // XDG_CACHE_HOME, so they hold the values from outside the test.
    std::optional<std::string> cache = getEnv("XDG_CACHE_HOME"), home = getEnv("HOME");
    std::vector<int> counts;
};

// One line of run.pal as the tests expect it: red 255, green 128, blue 0 gives "255 128 0".
// RGBQUAD stores blue first, so the members are named one by one.
std::string line(const RGBQUAD& c) {
    return std::to_string(c.rgbRed) + " " + std::to_string(c.rgbGreen) + " " + std::to_string(c.rgbBlue);
}

}  // namespace

TEST_F(DibLoad, ColourCountsOfEachDisplay) {
    // The 8-bit display is a palette device and must report 2^18 = 262144 colours, not 256. Four
    // bits give 2^4 = 16, and 32 bits give the largest DWORD.
    struct Case {
        const char* display;
        int palette;
        DWORD colours;
    } cases[] = {{"headless:64x48x8", RC_PALETTE, 1u << 18}, {"headless:64x48x4", 0, 16},
                 {"headless:64x48x32", 0, 0xFFFFFFFF}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ZephyrSetDisplay(c.display));
        HDC dc = GetDC(nullptr);
        EXPECT_EQ(IsPaletteDevice(dc), c.palette) << c.display;
        EXPECT_EQ(GetNumDisplayColors(dc), c.colours) << c.display;
        ReleaseDC(nullptr, dc);
    }
}

TEST_F(DibLoad, SixteenColourResourcesAreRefusedAndLeaveRunPalAlone) {
    ASSERT_TRUE(ZephyrSetDisplay("headless:64x48x8"));
    plant("untouched\n");
    // One entry of the shared table serves as the sample for whether a refused load touched it.
    RGBQUAD before = colors[100];
    HDC dc = GetDC(nullptr);
    HPALETTE pal = nullptr;
    // These are the 4-bit versions of the pictures. The bitmap, the palette, the table and the
    // planted file are all checked, so a load that fails only after changing one of them is
    // caught.
    for (int id = 1131; id <= 1145; ++id) EXPECT_EQ(load(dc, id, &pal), nullptr) << id;
    EXPECT_EQ(load(dc, 1116, &pal), nullptr);  // no such resource
    // 1101 is a 256-colour picture, so here it is the null DC alone that causes the refusal.
    EXPECT_EQ(load(nullptr, 1101, &pal), nullptr);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(pal, nullptr);
    EXPECT_EQ(runPal(), std::vector<std::string>{"untouched"});
    EXPECT_EQ(std::memcmp(&before, &colors[100], sizeof(RGBQUAD)), 0);
}

TEST_F(DibLoad, ThePalettePictureDefinesTheSharedPaletteOnAPaletteDisplay) {
    ASSERT_TRUE(ZephyrSetDisplay("headless:64x48x8"));
    HDC dc = GetDC(nullptr);
    HPALETTE pal = nullptr;
    HBITMAP first = load(dc, 1199, &pal);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(pal, nullptr);
    PALETTEENTRY system[256];
    GetSystemPaletteEntries(dc, 0, 256, system);
    std::vector<std::string> lines = runPal();
    // Stops the test on a short file, since the loop below indexes 256 lines.
    ASSERT_EQ(lines.size(), 256u);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(lines[k], line(colors[k])) << k;
    // A palette display keeps its first ten and last ten entries, 0-9 and 246-255, for the
    // system's own colours. The shared table must agree with them there, whatever the picture's
    // table says.
    for (int k : {0, 5, 9, 246, 250, 255})
        EXPECT_EQ(line(colors[k]), std::to_string(system[k].peRed) + " " + std::to_string(system[k].peGreen) + " " +
                                       std::to_string(system[k].peBlue));

    // A later load keeps the palette and rewrites the dump.
    plant("old\n");
    HPALETTE kept = pal;
    HBITMAP second = load(dc, 1105, &pal);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(pal, kept);
    // The planted "old" would count as one line, so 256 shows that the file was written again.
    EXPECT_EQ(runPal().size(), 256u);
    BITMAP bm;
    GetObject(second, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 241);
    EXPECT_EQ(bm.bmHeight, 189);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    ReleaseDC(nullptr, dc);
    // Both loads gave a bitmap but share one palette, so the palette is deleted once.
    DeleteObject(first);
    DeleteObject(second);
    DeleteObject(pal);
}

TEST_F(DibLoad, WithoutAPaletteDisplayNoPaletteIsMadeAndColoursStayExact) {
    ASSERT_TRUE(ZephyrSetDisplay("headless:64x48x32"));
    HDC dc = GetDC(nullptr);
    HPALETTE pal = nullptr;
    HBITMAP bmp = load(dc, 1199, &pal);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pal, nullptr);
    // Every pixel of the picture is one of its table's colours, exactly.
    HDC mem = CreateCompatibleDC(dc);
    // A local that hides the fixture's member of the same name, which holds the former current
    // folder.
    HGDIOBJ old = SelectObject(mem, bmp);
    int inexact = 0;
    // Steps of 7 from 0 to 98 give 15 positions a side, 225 samples of the 100 x 100 picture.
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 100; x += 7) {
            COLORREF c = GetPixel(mem, x, y);
            bool found = false;
            for (const RGBQUAD& q : colors) found = found || c == RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            inexact += !found;
        }
    EXPECT_EQ(inexact, 0);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, dc);
    DeleteObject(bmp);
}

TEST_F(DibLoad, RunPalLandsInTheCacheFolderClosedToOthers) {
    ASSERT_TRUE(ZephyrSetDisplay("headless:64x48x32"));
    // XDG_CACHE_HOME counts only as an absolute path; else the cache folder is under HOME.
    struct Case {
        std::optional<std::string> cache;
        std::string folder;
    } cases[] = {{dir, dir + "/zephyr"},
                 {"cache", dir + "/home/.cache/zephyr"},
                 {std::nullopt, dir + "/home/.cache/zephyr"}};
    // This folder does not exist yet, so the load has to create the whole chain down to
    // .cache/zephyr.
    putEnv("HOME", dir + "/home");
    HDC dc = GetDC(nullptr);
    for (const Case& c : cases) {
        putEnv("XDG_CACHE_HOME", c.cache);
        HPALETTE pal = nullptr;
        HBITMAP bmp = load(dc, 1199, &pal);
        EXPECT_NE(bmp, nullptr);
        DeleteObject(bmp);
        std::vector<std::string> lines = runPal(c.folder + "/run.pal");
        ASSERT_EQ(lines.size(), 256u) << c.folder;
        for (int k = 0; k < 256; ++k) EXPECT_EQ(lines[k], line(colors[k])) << c.folder << " " << k;
        struct stat file{}, folder{};
        ASSERT_EQ(stat((c.folder + "/run.pal").c_str(), &file), 0);
        ASSERT_EQ(stat(c.folder.c_str(), &folder), 0);
        // The mask drops the file type and keeps the permission bits with setuid, setgid and
        // sticky. The file must be 0600 and its folder 0700, open to the owner alone.
        EXPECT_EQ(file.st_mode & 07777, 0600u) << c.folder;
        EXPECT_EQ(folder.st_mode & 07777, 0700u) << c.folder;
        // A relative "cache" taken as it stands would have put a folder here.
        EXPECT_TRUE(cwdIsEmpty()) << c.folder;
        // The last two cases share a folder, so without this the third could pass on the file left
        // by the second.
        std::filesystem::remove_all(c.folder);
    }
    ReleaseDC(nullptr, dc);
}

TEST_F(DibLoad, WithoutACacheFolderRunPalIsSkippedSilently) {
    ASSERT_TRUE(ZephyrSetDisplay("headless:64x48x8"));
    std::ofstream(dir + "/zephyr") << "a file\n";  // where the cache folder would be
    struct Case {
        // Three ways to have no folder: its name is taken by a file, its path runs through a file,
        // or neither variable is set.
        std::optional<std::string> cache, home;
    } cases[] = {{dir, dir}, {dir + "/zephyr/deeper", dir}, {std::nullopt, std::nullopt}};
    HDC dc = GetDC(nullptr);
    // Declared outside the loop so that later loads keep the palette made by the first, and one
    // delete at the end is enough.
    HPALETTE pal = nullptr;
    for (const Case& c : cases) {
        putEnv("XDG_CACHE_HOME", c.cache);
        putEnv("HOME", c.home);
        testing::internal::CaptureStderr();
        HBITMAP bmp = load(dc, 1105, &pal);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.cache.value_or("-");
        EXPECT_NE(bmp, nullptr) << c.cache.value_or("-");
        DeleteObject(bmp);
    }
    ReleaseDC(nullptr, dc);
    DeleteObject(pal);
    // The file in the way must survive with its text intact.
    EXPECT_EQ(runPal(dir + "/zephyr"), std::vector<std::string>{"a file"});
    EXPECT_TRUE(cwdIsEmpty());
}

TEST_F(DibLoad, APlantedLinkNamedRunPalIsNotFollowed) {
    ASSERT_TRUE(ZephyrSetDisplay("headless:64x48x32"));
    std::ofstream(dir + "/victim") << "precious\n";
    std::filesystem::create_directory(dir + "/zephyr");
    std::filesystem::create_symlink(dir + "/victim", palPath());
    HDC dc = GetDC(nullptr);
    HPALETTE pal = nullptr;
    HBITMAP bmp = load(dc, 1101, &pal);
    EXPECT_NE(bmp, nullptr);  // loading goes on
    std::ifstream in(dir + "/victim");
    std::stringstream s;
    s << in.rdbuf();
    // A write through the link would have replaced this text.
    EXPECT_EQ(s.str(), "precious\n");
    ReleaseDC(nullptr, dc);
    DeleteObject(bmp);
}

TEST_F(DibLoad, ATruncatedResourceYieldsNoneAndLeavesColoursAndRunPalAlone) {
    // A 256-colour DIB cut short: inside its header, inside its colour table, before its pixels.
    static std::vector<uint8_t> dib = [] {
        // A 40-byte header, 256 colours of 4 bytes and 4 x 4 pixels of one byte. The filler 0x5A
        // differs from the 0x11 put into colors below, so a table copied from here would show.
        std::vector<uint8_t> d(40 + 1024 + 16, 0x5A);
        BITMAPINFOHEADER h{40, 4, 4, 1, 8, BI_RGB, 16, 0, 0, 256, 256};
        std::memcpy(d.data(), &h, sizeof h);
        return d;
    }();
    // 30 bytes end inside the header, 640 end after 150 of the 256 colours, and 1064 hold the
    // whole table but no pixel. Being static, the entries and their bytes outlast the
    // registration.
    static const RESOURCEENTRY entries[] = {
        {2, 62001, dib.data(), 30}, {2, 62002, dib.data(), 40 + 600}, {2, 62003, dib.data(), 40 + 1024}};
    RegisterResources(entries, 3);
    for (const char* display : {"headless:64x48x8", "headless:64x48x32"}) {
        ASSERT_TRUE(ZephyrSetDisplay(display));
        HDC dc = GetDC(nullptr);
        for (const RESOURCEENTRY& e : entries) {
            plant("untouched\n");
            std::memset(colors, 0x11, sizeof(colors));
            HPALETTE pal = nullptr;
            EXPECT_EQ(load(dc, static_cast<int>(e.id), &pal), nullptr) << display << " " << e.size;
            // With 1064 bytes the header and table are complete, so for that entry the test asks
            // only that no bitmap comes back.
            if (e.size < 40 + 1024) {
                EXPECT_EQ(runPal(), std::vector<std::string>{"untouched"}) << display << " " << e.size;
                EXPECT_EQ(colors[255].rgbRed, 0x11) << display << " " << e.size;
            }
            // A palette may be handed back even though the bitmap is not, and TearDown counts
            // palettes.
            if (pal) DeleteObject(pal);
        }
        ReleaseDC(nullptr, dc);
    }
}
