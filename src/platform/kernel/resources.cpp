// Resources compiled into the executable: bitmaps and dialog templates by integer id or by name,
// and the string table.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/handles.h"
#include "platform/core/start.h"
#include "platform/kernel/kernel.h"
#include "platform/win/kernel.h"

namespace platform {
namespace {

// FindResource hands out the addresses of the entries in these maps as HRSRC handles. Map nodes do
// not move when others are inserted, so a handle stays good while more resources register. The
// entries only point at their bytes, which must outlive the registry; the strings are copies.
struct Registry {
    std::map<std::pair<UINT, UINT>, RESOURCEENTRY> resources;
    std::map<std::pair<UINT, std::string>, RESOURCEENTRY> named;  // by lower-case name
    std::map<UINT, std::string> strings;
};

// Function-local, because resources register from static initialisers of other files.
Registry& registry() {
    static Registry r;
    return r;
}

// A loaded resource is a writable copy, as programs may change what they load (a DIB's colours).
struct LoadedResource {
    std::vector<uint8_t> data;
};

HandleTable<LoadedResource>& loaded() {
    static HandleTable<LoadedResource> t(ZK_RESOURCE);
    return t;
}

// A type given as text becomes 0, so text types are not told apart in a lookup.
UINT typeId(LPCSTR type) { return IS_INTRESOURCE(type) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(type)) : 0; }

}  // namespace

// p may point anywhere inside a resource, not just at its start: for 100 bytes at b, b + 99
// matches and b + 100 does not. An empty resource never matches. On false, begin and size are left
// as they were.
bool resourceExtent(const void* p, const uint8_t*& begin, size_t& size) {
    auto* q = static_cast<const uint8_t*>(p);
    auto within = [&](const uint8_t* b, size_t n) {
        if (q < b || q >= b + n) return false;
        begin = b;
        size = n;
        return true;
    };
    for (auto& [key, e] : registry().resources)
        if (within(static_cast<const uint8_t*>(e.data), e.size)) return true;
    for (auto& [key, e] : registry().named)
        if (within(static_cast<const uint8_t*>(e.data), e.size)) return true;
    bool found = false;
    // Pointers from LockResource lie in these copies, not in the registered bytes, so the copies
    // are searched too.
    loaded().forEach([&](void*, const LoadedResource& r) { found = found || within(r.data.data(), r.data.size()); });
    return found;
}

}  // namespace platform

using platform::registry;

// A later entry of the same type and id replaces the earlier one in place, so an HRSRC already
// found then reads the new entry.
void RegisterResources(const RESOURCEENTRY* entries, int count) {
    for (int i = 0; i < count; ++i) registry().resources[{entries[i].type, entries[i].id}] = entries[i];
}

// The name is folded here just as FindResource folds it; both sides must use the same folding or
// names stop matching.
void RegisterNamedResources(const NAMEDRESOURCEENTRY* entries, int count) {
    for (int i = 0; i < count; ++i)
        registry().named[{entries[i].type, platform::foldedName(entries[i].name)}] =
            RESOURCEENTRY{entries[i].type, 0, entries[i].data, entries[i].size};
}

void RegisterStrings(const STRINGENTRY* entries, int count) {
    for (int i = 0; i < count; ++i) registry().strings[entries[i].id] = entries[i].text;
}

// An HRSRC is the registry entry itself; it needs no freeing. "#123" names integer id 123.
HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpszName, LPCSTR lpszType) {
    if (!lpszName) return nullptr;
    const RESOURCEENTRY* found = nullptr;
    UINT type = platform::typeId(lpszType);
    // The integer test comes first, since an integer id is no address and reading its first
    // character would crash.
    if (!IS_INTRESOURCE(lpszName) && lpszName[0] == '#') {
        char* end = nullptr;
        unsigned long id = std::strtoul(lpszName + 1, &end, 10);
        // Refuses "#" without digits, "#12x" with something after them, and ids beyond 16 bits,
        // which could not pass as an integer name.
        if (end == lpszName + 1 || *end || id > 0xFFFF) return nullptr;
        lpszName = MAKEINTRESOURCE(id);
    }
    if (IS_INTRESOURCE(lpszName)) {
        auto it = registry().resources.find({type, static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszName))});
        if (it != registry().resources.end()) found = &it->second;
    } else {
        auto it = registry().named.find({type, platform::foldedName(lpszName)});
        if (it != registry().named.end()) found = &it->second;
    }
    return reinterpret_cast<HRSRC>(const_cast<RESOURCEENTRY*>(found));
}

// Compares addresses and never reads through h, so a null or foreign handle gives null instead of
// a crash.
static const RESOURCEENTRY* entryOf(HRSRC h) {
    auto is = [h](const RESOURCEENTRY& e) { return reinterpret_cast<const void*>(&e) == reinterpret_cast<const void*>(h); };
    for (auto& [key, e] : registry().resources)
        if (is(e)) return &e;
    for (auto& [key, e] : registry().named)
        if (is(e)) return &e;
    return nullptr;
}

// Each call makes a separate copy, so changes to one do not show in another, and each needs its
// own FreeResource.
HGLOBAL LoadResource(HINSTANCE hInstance, HRSRC hrsrc) {
    const RESOURCEENTRY* e = entryOf(hrsrc);
    if (!e) return nullptr;
    platform::ensureStarted();
    auto r = std::make_unique<platform::LoadedResource>();
    auto* bytes = static_cast<const uint8_t*>(e->data);
    r->data.assign(bytes, bytes + e->size);
    return platform::loaded().add<HGLOBAL>(std::move(r));
}

// The pointer belongs to the loaded copy and is good only until FreeResource.
void* LockResource(HGLOBAL hglb) {
    auto* r = platform::loaded().get(hglb);
    return r ? r->data.data() : nullptr;
}

BOOL GlobalUnlock(HGLOBAL hglb) { return FALSE; }  // FALSE: no lock count is left

BOOL FreeResource(HGLOBAL hglb) { return platform::loaded().remove(hglb) ? FALSE : TRUE; }  // FALSE: freed

DWORD SizeofResource(HINSTANCE hInstance, HRSRC hrsrc) {
    const RESOURCEENTRY* e = entryOf(hrsrc);
    return e ? e->size : 0;
}

int LoadString(HINSTANCE hInstance, UINT idResource, LPSTR lpszBuffer, int cbBuffer) {
    if (!lpszBuffer || cbBuffer <= 0) return 0;
    auto it = registry().strings.find(idResource);
    if (it == registry().strings.end()) {
        lpszBuffer[0] = '\0';
        return 0;
    }
    // One byte is kept for the terminator: a text of 10 bytes in a buffer of 5 is cut to 4, and 4
    // is returned.
    int n = std::min(static_cast<int>(it->second.size()), cbBuffer - 1);
    std::memcpy(lpszBuffer, it->second.data(), n);
    lpszBuffer[n] = '\0';
    return n;
}
