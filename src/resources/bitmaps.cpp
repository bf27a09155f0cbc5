// The show's bitmaps, compiled into the executable from resources/bitmaps/<id>.dib (written by
// tools/picgen) and registered at start-up: the 256-colour pictures 1101-1115, the 16-colour
// pictures 1131-1145, the masks 1161-1175 and the palette picture 1199.
#include "platform/win.h"

#include <cstdint>

#ifndef ZEPHYR_RESOURCE_DIR
#error "ZEPHYR_RESOURCE_DIR must be defined as the absolute path of src/resources"
#endif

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

struct BitmapRegistration {
    RESOURCEENTRY entries[46];

    BitmapRegistration() {
        int n = 0;
#define ZEPHYR_ENTRY(id) entries[n++] = RESOURCEENTRY{2, id, zephyr_bitmap_##id, zephyr_bitmap_##id##_size};
        ZEPHYR_BITMAPS(ZEPHYR_ENTRY)
#undef ZEPHYR_ENTRY
        RegisterResources(entries, n);
    }
};

BitmapRegistration registration;

}  // namespace
