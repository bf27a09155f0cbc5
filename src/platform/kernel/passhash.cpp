// Password hashes through libxcrypt, in the library's default method (yescrypt on Debian 12).
#include <crypt.h>
#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <type_traits>

#include "platform/win/zephyr.h"

namespace {

static_assert(ZEPHYR_HASH_SIZE >= CRYPT_OUTPUT_SIZE);

struct Libcrypt {
    decltype(&::crypt_rn) crypt_rn;
    decltype(&::crypt_gensalt_rn) crypt_gensalt_rn;
};

// Loaded once for good at the first hash made or checked: a show without a password maps none of
// libxcrypt. Null when it cannot be loaded: then no hash is made and none matches.
const Libcrypt* libcrypt() {
    static Libcrypt lib;
    static bool loaded = false;
    if (!loaded) {
        void* module = dlopen("libcrypt.so.1", RTLD_NOW | RTLD_LOCAL);
        auto bind = [module](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(module, name));
            return f != nullptr;
        };
        loaded = module && bind(lib.crypt_rn, "crypt_rn") && bind(lib.crypt_gensalt_rn, "crypt_gensalt_rn");
    }
    return loaded ? &lib : nullptr;
}

// The library's scratch holds the phrase and derived state; it is cleared after every use.
struct Scratch {
    std::unique_ptr<crypt_data> data = std::make_unique<crypt_data>();
    ~Scratch() { explicit_bzero(data.get(), sizeof(crypt_data)); }
    LPCSTR hash(const Libcrypt& lib, LPCSTR phrase, LPCSTR setting) {
        return lib.crypt_rn(phrase, setting, data.get(), sizeof(crypt_data));
    }
};

}  // namespace

BOOL ZephyrHashPassword(LPCSTR lpszPassword, LPSTR lpszHash, int cbHash) {
    if (!lpszPassword || !lpszHash || cbHash <= 0) return FALSE;
    lpszHash[0] = '\0';
    const Libcrypt* lib = libcrypt();
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // No prefix: the default method; no count: its default cost; no bytes: the system's entropy.
    if (!lib || !lib->crypt_gensalt_rn(nullptr, 0, nullptr, 0, setting, sizeof setting)) return FALSE;
    Scratch scratch;
    LPCSTR hash = scratch.hash(*lib, lpszPassword, setting);
    if (!hash || size_t(cbHash) <= strlen(hash)) return FALSE;
    memcpy(lpszHash, hash, strlen(hash) + 1);
    return TRUE;
}

int ZephyrCheckPassword(LPCSTR lpszPassword, LPCSTR lpszHash) {
    // Without the '$' a value could still parse, as the oldest method's two-character salt.
    if (!lpszHash || lpszHash[0] != '$') return ZPC_NOTAHASH;
    // A hash that cannot be checked opens nothing; nor may it pass for another stored form.
    const Libcrypt* lib = libcrypt();
    if (!lib) return ZPC_MISMATCH;
    Scratch scratch;
    LPCSTR hash = scratch.hash(*lib, lpszPassword ? lpszPassword : "", lpszHash);
    if (!hash) return ZPC_NOTAHASH;
    size_t n = strlen(hash);
    if (strlen(lpszHash) != n) return ZPC_MISMATCH;
    volatile unsigned char diff = 0;  // every byte is looked at, whatever came before
    for (size_t i = 0; i < n; ++i) diff = diff | (unsigned char)(hash[i] ^ lpszHash[i]);
    return diff == 0 ? ZPC_MATCH : ZPC_MISMATCH;
}

void ZephyrWipe(LPVOID lpBuffer, int cbBuffer) {
    if (lpBuffer && cbBuffer > 0) explicit_bzero(lpBuffer, size_t(cbBuffer));
}
