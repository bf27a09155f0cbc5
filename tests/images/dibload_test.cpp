// 256-colour pictures through the shared palette, and the colour-depth queries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "images/images.h"

namespace {

// Runs each test in a folder of its own, since the loader writes "run.pal" where it runs.
class DibLoad : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zephyr-images-XXXXXX";
        dir = mkdtemp(tmpl);
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        counts = {ZephyrLiveObjects(ZK_BITMAP), ZephyrLiveObjects(ZK_PALETTE), ZephyrLiveObjects(ZK_DC),
                  ZephyrLiveObjects(ZK_RESOURCE)};
    }
    void TearDown() override {
        std::vector<int> now{ZephyrLiveObjects(ZK_BITMAP), ZephyrLiveObjects(ZK_PALETTE), ZephyrLiveObjects(ZK_DC),
                             ZephyrLiveObjects(ZK_RESOURCE)};
        EXPECT_EQ(now, counts);
        std::filesystem::current_path(old);
        std::filesystem::remove_all(dir);
    }
    std::vector<std::string> runPal() {
        std::ifstream in(dir + "/run.pal");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    HBITMAP load(HDC dc, int id, HPALETTE* pal) {
        return LoadDIBitmap(GetModuleInstance(), dc, MAKEINTRESOURCE(id), pal);
    }
    std::string dir;
    std::filesystem::path old;
    std::vector<int> counts;
};

std::string line(const RGBQUAD& c) {
    return std::to_string(c.rgbRed) + " " + std::to_string(c.rgbGreen) + " " + std::to_string(c.rgbBlue);
}

}  // namespace

TEST_F(DibLoad, ColourCountsOfEachDisplay) {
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
    std::ofstream(dir + "/run.pal") << "untouched\n";
    RGBQUAD before = colors[100];
    HDC dc = GetDC(nullptr);
    HPALETTE pal = nullptr;
    for (int id = 1131; id <= 1145; ++id) EXPECT_EQ(load(dc, id, &pal), nullptr) << id;
    EXPECT_EQ(load(dc, 1116, &pal), nullptr);  // no such resource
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
    ASSERT_EQ(lines.size(), 256u);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(lines[k], line(colors[k])) << k;
    for (int k : {0, 5, 9, 246, 250, 255})
        EXPECT_EQ(line(colors[k]), std::to_string(system[k].peRed) + " " + std::to_string(system[k].peGreen) + " " +
                                       std::to_string(system[k].peBlue));

    // A later load keeps the palette and rewrites the dump.
    std::ofstream(dir + "/run.pal") << "old\n";
    HPALETTE kept = pal;
    HBITMAP second = load(dc, 1105, &pal);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(pal, kept);
    EXPECT_EQ(runPal().size(), 256u);
    BITMAP bm;
    GetObject(second, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 241);
    EXPECT_EQ(bm.bmHeight, 189);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    ReleaseDC(nullptr, dc);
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
    HGDIOBJ old = SelectObject(mem, bmp);
    int inexact = 0;
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 100; x += 7) {
            COLORREF c = GetPixel(mem, x, y);
            bool found = false;
            for (const RGBQUAD& q : colors) found = found || c == RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            inexact += !found;
        }
    EXPECT_EQ(inexact, 0);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, dc);
    DeleteObject(bmp);
}

TEST_F(DibLoad, APlantedLinkNamedRunPalIsNotFollowed) {
    ASSERT_TRUE(ZephyrSetDisplay("headless:64x48x32"));
    std::ofstream(dir + "/victim") << "precious\n";
    std::filesystem::create_symlink(dir + "/victim", dir + "/run.pal");
    HDC dc = GetDC(nullptr);
    HPALETTE pal = nullptr;
    HBITMAP bmp = load(dc, 1101, &pal);
    EXPECT_NE(bmp, nullptr);  // loading goes on
    std::ifstream in(dir + "/victim");
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "precious\n");
    ReleaseDC(nullptr, dc);
    DeleteObject(bmp);
}

TEST_F(DibLoad, ATruncatedResourceYieldsNoneAndLeavesColoursAndRunPalAlone) {
    // A 256-colour DIB cut short: inside its header, inside its colour table, before its pixels.
    static std::vector<uint8_t> dib = [] {
        std::vector<uint8_t> d(40 + 1024 + 16, 0x5A);
        BITMAPINFOHEADER h{40, 4, 4, 1, 8, BI_RGB, 16, 0, 0, 256, 256};
        std::memcpy(d.data(), &h, sizeof h);
        return d;
    }();
    static const RESOURCEENTRY entries[] = {
        {2, 62001, dib.data(), 30}, {2, 62002, dib.data(), 40 + 600}, {2, 62003, dib.data(), 40 + 1024}};
    RegisterResources(entries, 3);
    for (const char* display : {"headless:64x48x8", "headless:64x48x32"}) {
        ASSERT_TRUE(ZephyrSetDisplay(display));
        HDC dc = GetDC(nullptr);
        for (const RESOURCEENTRY& e : entries) {
            std::ofstream(dir + "/run.pal") << "untouched\n";
            std::memset(colors, 0x11, sizeof(colors));
            HPALETTE pal = nullptr;
            EXPECT_EQ(load(dc, static_cast<int>(e.id), &pal), nullptr) << display << " " << e.size;
            if (e.size < 40 + 1024) {
                EXPECT_EQ(runPal(), std::vector<std::string>{"untouched"}) << display << " " << e.size;
                EXPECT_EQ(colors[255].rgbRed, 0x11) << display << " " << e.size;
            }
            if (pal) DeleteObject(pal);
        }
        ReleaseDC(nullptr, dc);
    }
}
