// The show's bitmaps, compiled into the executable from resources/bitmaps/<id>.dib (written by
// tools/picgen) and registered at start-up: pictures 1 to 15 of the 256-colour set, of the
// 16-colour set and of the masks, and the palette picture.
#include <cstdint>

#include "ids.h"
#include "platform/win.h"

#ifndef ZEPHYR_RESOURCE_DIR
#error "ZEPHYR_RESOURCE_DIR must be defined as the absolute path of src/resources"
#endif

// The ids are spelled out because they also name the files; each is checked against ids.h below.
#define ZEPHYR_BITMAPS(X) \
    X(1101) X(1102) X(1103) X(1104) X(1105) X(1106) X(1107) X(1108) \
    X(1109) X(1110) X(1111) X(1112) X(1113) X(1114) X(1115) X(1131) \
    X(1132) X(1133) X(1134) X(1135) X(1136) X(1137) X(1138) X(1139) \
    X(1140) X(1141) X(1142) X(1143) X(1144) X(1145) X(1161) X(1162) \
    X(1163) X(1164) X(1165) X(1166) X(1167) X(1168) X(1169) X(1170) \
    X(1171) X(1172) X(1173) X(1174) X(1175) X(1199)

// Each file becomes a read-only blob with a start label and a 32-bit size word beside it.
#define ZEPHYR_INCBIN(id)                                                         \
    ".balign 8\n"                                                                 \
    ".globl zephyr_bitmap_" #id "\n"                                              \
    ".hidden zephyr_bitmap_" #id "\n"                                             \
    "zephyr_bitmap_" #id ":\n"                                                    \
    ".incbin \"" ZEPHYR_RESOURCE_DIR "/bitmaps/" #id ".dib\"\n"                   \
    "zephyr_bitmap_" #id "_end:\n"                                                \
    ".balign 4\n"                                                                 \
    ".globl zephyr_bitmap_" #id "_size\n"                                         \
    ".hidden zephyr_bitmap_" #id "_size\n"                                        \
    "zephyr_bitmap_" #id "_size:\n"                                               \
    ".long zephyr_bitmap_" #id "_end - zephyr_bitmap_" #id "\n"

asm(".pushsection .rodata\n" ZEPHYR_BITMAPS(ZEPHYR_INCBIN) ".popsection\n");

#define ZEPHYR_DECLARE(id)                                   \
    extern "C" const unsigned char zephyr_bitmap_##id[];     \
    extern "C" const uint32_t zephyr_bitmap_##id##_size;
ZEPHYR_BITMAPS(ZEPHYR_DECLARE)

namespace {

constexpr bool IsInSet(UINT id, UINT idBase) { return id > idBase && id <= idBase + 15; }
constexpr bool IsShowBitmap(UINT id) {
    return IsInSet(id, IDB_PICTURES_256) || IsInSet(id, IDB_PICTURES_16) || IsInSet(id, IDB_MASKS) ||
           id == IDB_PALETTE;
}

struct BitmapRegistration {
    RESOURCEENTRY entries[46];

    BitmapRegistration() {
        int n = 0;
#define ZEPHYR_ENTRY(id)             \
    static_assert(IsShowBitmap(id)); \
    entries[n++] = RESOURCEENTRY{2, id, zephyr_bitmap_##id, zephyr_bitmap_##id##_size};
        ZEPHYR_BITMAPS(ZEPHYR_ENTRY)
#undef ZEPHYR_ENTRY
        RegisterResources(entries, n);
    }
};

BitmapRegistration registration;

}  // namespace
