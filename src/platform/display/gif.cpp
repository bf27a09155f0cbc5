/*
 * Turns a run of equal-sized 32-bit screen images into one GIF through giflib, which is bound at
 * run time. An added image is compared with the one before it and cut to the changed rectangle
 * with its own colour table. That frame is held back as pending, since a repeat of the picture may
 * still lengthen it, and goes to disk when a different image arrives or the file is closed. A
 * failure sticks: later writes are skipped, add keeps returning false, and close names the cause.
 * The order is open, add as often as needed, close.
 */
#include "platform/display/gif.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

// giflib's functions as pointers, each typed by decltype from gif_lib.h, so that a call through
// them is checked like a direct one without linking the library.
struct Giflib {
    decltype(&::EGifOpenFileHandle) EGifOpenFileHandle;
    decltype(&::EGifCloseFile) EGifCloseFile;
    decltype(&::EGifSetGifVersion) EGifSetGifVersion;
    decltype(&::EGifPutScreenDesc) EGifPutScreenDesc;
    decltype(&::EGifPutExtensionLeader) EGifPutExtensionLeader;
    decltype(&::EGifPutExtensionBlock) EGifPutExtensionBlock;
    decltype(&::EGifPutExtensionTrailer) EGifPutExtensionTrailer;
    decltype(&::EGifPutExtension) EGifPutExtension;
    decltype(&::EGifGCBToExtension) EGifGCBToExtension;
    decltype(&::EGifPutImageDesc) EGifPutImageDesc;
    decltype(&::EGifPutLine) EGifPutLine;
    decltype(&::GifMakeMapObject) GifMakeMapObject;
    decltype(&::GifFreeMapObject) GifFreeMapObject;
    decltype(&::GifErrorString) GifErrorString;
};
const Giflib* giflib = nullptr;

// Loaded once for good at the first file opened: a show that records nothing maps none of giflib.
bool loadGiflib(std::string& error) {
    static Giflib lib;
    if (giflib) return true;
    void* module = dlopen("libgif.so.7", RTLD_NOW | RTLD_LOCAL);
    // Casts the symbol to the pointer's own type; a missing one gives null, which stops the &&
    // chain below at once, so dlerror still speaks of that symbol.
    auto bind = [module](auto& f, const char* name) {
        f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(module, name));
        return f != nullptr;
    };
    if (module && bind(lib.EGifOpenFileHandle, "EGifOpenFileHandle") && bind(lib.EGifCloseFile, "EGifCloseFile") &&
        bind(lib.EGifSetGifVersion, "EGifSetGifVersion") && bind(lib.EGifPutScreenDesc, "EGifPutScreenDesc") &&
        bind(lib.EGifPutExtensionLeader, "EGifPutExtensionLeader") &&
        bind(lib.EGifPutExtensionBlock, "EGifPutExtensionBlock") &&
        bind(lib.EGifPutExtensionTrailer, "EGifPutExtensionTrailer") &&
        bind(lib.EGifPutExtension, "EGifPutExtension") &&
        bind(lib.EGifGCBToExtension, "EGifGCBToExtension") && bind(lib.EGifPutImageDesc, "EGifPutImageDesc") &&
        bind(lib.EGifPutLine, "EGifPutLine") && bind(lib.GifMakeMapObject, "GifMakeMapObject") &&
        bind(lib.GifFreeMapObject, "GifFreeMapObject") && bind(lib.GifErrorString, "GifErrorString")) {
        giflib = &lib;
        return true;
    }
    error = std::string("cannot load giflib: ") + dlerror();
    return false;
}

using ColourIndex = std::unordered_map<uint32_t, uint8_t>;

// k is 0 for red, 1 for green, 2 for blue: channel(0x123456, 0) is 0x12, channel(0x123456, 2) is
// 0x56.
int channel(uint32_t c, int k) { return static_cast<int>((c >> (16 - 8 * k)) & 0xFF); }

// At most n colours standing for the counted colours: the box of colours with the widest spread
// of one channel is cut in the middle of that spread, over and over, which bounds the error of
// every colour (a cut at the median would leave rare colours in wide boxes); each box gives its
// weighted mean. index gets every counted colour's entry.
std::vector<uint32_t> cutBoxes(std::vector<std::pair<uint32_t, uint32_t>> counted, size_t n, ColourIndex& index) {
    struct Box {
        size_t begin, end;
        int channel = 0, spread = 0;
    };
    auto measure = [&](Box& b) {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (size_t i = b.begin; i < b.end; ++i)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], channel(counted[i].first, k));
                hi[k] = std::max(hi[k], channel(counted[i].first, k));
            }
        b.spread = -1;
        for (int k = 0; k < 3; ++k)
            if (hi[k] - lo[k] > b.spread) {
                b.spread = hi[k] - lo[k];
                b.channel = k;
            }
    };
    std::vector<Box> boxes{{0, counted.size()}};
    measure(boxes[0]);
    while (boxes.size() < n) {
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [](const Box& a, const Box& b) { return a.spread < b.spread; });
        if (widest->spread <= 0) break;  // every box holds one colour
        Box b = *widest;
        std::sort(counted.begin() + b.begin, counted.begin() + b.end, [&](const auto& p, const auto& q) {
            int a = channel(p.first, b.channel), c = channel(q.first, b.channel);
            return a != c ? a < c : p.first < q.first;
        });
        // With channel values from 10 to 20 the middle is 15. The spread is above 0, so the
        // rounded-down middle is below the highest value: the scan stops inside the box and both
        // halves get at least one colour, even for 10 and 11, where the middle is 10.
        int middle = (channel(counted[b.begin].first, b.channel) + channel(counted[b.end - 1].first, b.channel)) / 2;
        size_t cut = b.begin;
        while (channel(counted[cut].first, b.channel) <= middle) ++cut;
        Box low{b.begin, cut}, high{cut, b.end};
        measure(low);
        measure(high);
        *widest = low;
        // The low half goes in before this call, because push_back may move the boxes and leave
        // widest dangling.
        boxes.push_back(high);
    }
    std::vector<uint32_t> colours;
    for (const Box& b : boxes) {
        uint64_t sum[3] = {0, 0, 0}, weight = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            for (int k = 0; k < 3; ++k)
                sum[k] += static_cast<uint64_t>(channel(counted[i].first, k)) * counted[i].second;
            weight += counted[i].second;
            index[counted[i].first] = static_cast<uint8_t>(colours.size());
        }
        uint32_t mean = 0;
        // Adding half the weight rounds to nearest: a channel of 10 seen 3 times and 13 seen once
        // gives (43 + 2) / 4 = 11.
        for (int k = 0; k < 3; ++k) mean |= static_cast<uint32_t>((sum[k] + weight / 2) / weight) << (16 - 8 * k);
        colours.push_back(mean);
    }
    return colours;
}

}  // namespace

// Only a writer dropped without close still has gif_ set; its pending frame is not written.
GifWriter::~GifWriter() {
    if (gif_) giflib->EGifCloseFile(gif_, nullptr);
}

bool GifWriter::open(const std::string& path, int width, int height, std::string& error) {
    if (!loadGiflib(error)) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    // Remembered for close, which removes a failed output only when it is a plain file, never a
    // device or a pipe.
    regular_ = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int code = 0;
    // From here giflib owns fd and EGifCloseFile closes it; when this call fails, it is still ours
    // to close.
    gif_ = giflib->EGifOpenFileHandle(fd, &code);
    if (!gif_) {
        ::close(fd);
        error = "cannot write " + path + ": " + giflib->GifErrorString(code);
        return false;
    }
    path_ = path;
    width_ = width;
    height_ = height;
    // Transparency and extension blocks need GIF89; the version is set first because the screen
    // descriptor's call writes the file's header.
    giflib->EGifSetGifVersion(gif_, true);
    // The application block that makes viewers loop the animation for ever.
    static const GifByteType kLoop[] = {1, 0, 0};
    // No global colour table: frames bring their own. A write that fails here doesn't fail open;
    // it is kept, so that add returns false and close reports it.
    if (giflib->EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) != GIF_OK ||
        giflib->EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        giflib->EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
        giflib->EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK ||
        giflib->EGifPutExtensionTrailer(gif_) != GIF_OK)
        fail();
    return true;
}

void GifWriter::fail() {
    if (failed_) return;
    failed_ = true;
    errno_ = errno;
    code_ = gif_ ? gif_->Error : 0;
}

// Finds the changed rectangle first, then a colour table for it, exact if possible and reduced if
// not, then the indices. With no previous image, everything counts as changed.
GifWriter::Frame GifWriter::changes(const Surface& rgb) const {
    Frame f;
    const bool first = previous_.width == 0;
    int top = height_, bottom = 0, left = width_, right = 0;
    for (int y = 0; y < height_; ++y) {
        const uint32_t* now = rgb.row32(y);
        const uint32_t* before = first ? nullptr : previous_.row32(y);
        if (before && std::memcmp(now, before, static_cast<size_t>(width_) * 4) == 0) continue;
        int l = 0, r = width_;
        // The rows differ somewhere, so both scans stop: in a row of 10 with changes at 3 and 6, l
        // is 3 and r is 7, one past the last change.
        if (before) {
            while (now[l] == before[l]) ++l;
            while (now[r - 1] == before[r - 1]) --r;
        }
        top = std::min(top, y);
        bottom = y + 1;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    // An empty frame, its w being 0, tells add that nothing changed.
    if (bottom <= top) return f;
    f.x = left;
    f.y = top;
    f.w = right - left;
    f.h = bottom - top;
    auto changed = [&](int x, int y) { return first || rgb.row32(y)[x] != previous_.row32(y)[x]; };

    // The colours that changed, exactly, while they fit a table.
    ColourIndex index;
    bool unchanged = false, fits = true;
    for (int y = top; y < bottom && fits; ++y)
        for (int x = left; x < right; ++x) {
            if (!changed(x, y)) {
                unchanged = true;
                continue;
            }
            uint32_t c = rgb.row32(y)[x];
            if (index.count(c)) continue;
            if (index.size() == 256) {
                fits = false;
                break;
            }
            index.emplace(c, static_cast<uint8_t>(index.size()));
        }
    // A full table leaves no entry for transparency; its colours may still cover the pixels
    // that stayed (a palette screen), and then they are written as they are.
    bool opaque = !unchanged;
    if (fits && unchanged && index.size() == 256) {
        opaque = true;
        for (int y = top; y < bottom && opaque; ++y)
            for (int x = left; x < right && opaque; ++x) opaque = index.count(rgb.row32(y)[x]) != 0;
    }
    // Up to 255 colours leave an index for transparency; 256 pass only when no pixel needs it.
    if (fits && (opaque || index.size() < 256)) {
        f.colours.resize(index.size());
        for (auto& [c, i] : index) f.colours[i] = c;
    } else {
        // The count above may have stopped short of the pixels that stayed.
        std::unordered_map<uint32_t, uint32_t> counts;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (changed(x, y)) ++counts[rgb.row32(y)[x]];
                else unchanged = true;
        index.clear();
        opaque = !unchanged;
        // One entry is kept back when some pixels stayed, which makes 255 colours and the
        // transparent one 256 in all.
        f.colours = cutBoxes({counts.begin(), counts.end()}, opaque ? 256 : 255, index);
    }
    if (!opaque) f.transparent = static_cast<int>(f.colours.size());

    f.pixels.resize(static_cast<size_t>(f.w) * f.h);
    uint8_t* out = f.pixels.data();
    // Each pixel looked up has an entry: the changed colours are all in index, and an opaque frame
    // with pixels that stayed was checked against it above.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            *out++ = !opaque && !changed(x, y) ? static_cast<uint8_t>(f.transparent) : index.at(rgb.row32(y)[x]);
    return f;
}

void GifWriter::write(const Frame& f) {
    if (failed_) return;
    GraphicsControlBlock gcb{};
    // The picture so far must stay on screen, since transparent pixels and the area outside the
    // rectangle show it.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = f.delayCs;
    gcb.TransparentColor = f.transparent;
    GifByteType control[4];
    giflib->EGifGCBToExtension(&gcb, control);
    // A GIF table has a power of two entries: 5 colours and a transparent one make 6, so size
    // becomes 8 and the spare entries stay black.
    int entries = static_cast<int>(f.colours.size()) + (f.transparent >= 0 ? 1 : 0), size = 2;
    while (size < entries) size *= 2;
    std::vector<GifColorType> table(size, GifColorType{0, 0, 0});
    for (size_t i = 0; i < f.colours.size(); ++i)
        table[i] = GifColorType{static_cast<GifByteType>(channel(f.colours[i], 0)),
                                static_cast<GifByteType>(channel(f.colours[i], 1)),
                                static_cast<GifByteType>(channel(f.colours[i], 2))};
    ColorMapObject* map = giflib->GifMakeMapObject(size, table.data());
    bool ok = map && giflib->EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK &&
              giflib->EGifPutImageDesc(gif_, f.x, f.y, f.w, f.h, false, map) == GIF_OK;
    giflib->GifFreeMapObject(map);
    for (int y = 0; ok && y < f.h; ++y) {
        auto* line = const_cast<GifPixelType*>(&f.pixels[static_cast<size_t>(y) * f.w]);
        ok = giflib->EGifPutLine(gif_, line, f.w) == GIF_OK;
    }
    if (!ok) fail();
    else ++written_;
}

bool GifWriter::add(const Surface& rgb, int delayCs) {
    if (!gif_ || rgb.bpp != 32 || rgb.width != width_ || rgb.height != height_) {
        // Set for fail, which copies errno; the mismatch then counts as a lasting failure like a
        // failed write.
        errno = EINVAL;
        fail();
    }
    if (failed_) return false;
    Frame f = changes(rgb);
    if (hasPending_ && f.w == 0) {
        // The delay field has 16 bits: 65000 and 1000 more would pass 65535, so the pending frame
        // is left at 65000.
        if (pending_.delayCs + delayCs <= 0xFFFF) {
            pending_.delayCs += delayCs;
            return true;
        }
        // Longer than one frame can stand: a frame of one pixel as it is carries on.
        f.w = f.h = 1;
        f.colours = {rgb.row32(0)[0]};
        f.pixels = {0};
    }
    if (hasPending_) write(pending_);
    f.delayCs = delayCs;
    pending_ = std::move(f);
    hasPending_ = true;
    previous_ = rgb;
    return !failed_;
}

bool GifWriter::close(std::string& error) {
    if (hasPending_) write(pending_);
    hasPending_ = false;
    int code = 0;
    if (gif_ && giflib->EGifCloseFile(gif_, &code) != GIF_OK) {  // writes the trailer, frees the writer
        errno_ = errno;
        code_ = code;
        failed_ = true;
    }
    // EGifCloseFile has freed it, so the destructor must not close it again.
    gif_ = nullptr;
    if (!failed_) return true;
    error = "cannot write " + path_ + ": " + (errno_ ? std::strerror(errno_) : giflib->GifErrorString(code_));
    if (regular_) unlink(path_.c_str());  // no broken file left behind
    return false;
}

}  // namespace platform
