// Resources built into the program (bitmaps, icons, custom data) and bitmap files.
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "gdi/DibFile.h"
#include "gdi/GdiObjects.h"
#include "gdi/SystemIcons.h"

using platform::gdi::BitmapFromDib;
using platform::gdi::PackedDib;
using platform::gdi::ReadBitmapFile;
using platform::gdi::ReadPackedDib;

namespace {

// Serves the Win32 resource calls from an in-memory table that the program fills through
// AfxRegisterResourceData, keyed by type and integer id. FindResourceA returns the address of the
// matching entry as the HRSRC. LoadResource returns that same pointer, and SizeofResource and
// LockResource read the entry's size and data from it. LoadBitmapA and LoadImageA decode packed
// DIB bytes, or a bitmap file, into a device-dependent bitmap or a DIB section. DrawIconEx draws a
// registered RT_ICON scaled pixel by pixel; failing that a system icon; failing that a white
// square framed in black.
struct ResourceEntry {
    const void* data;
    DWORD size;
};

// Integer types key as "#" plus the number, so RT_BITMAP, which is MAKEINTRESOURCE(2), becomes
// "#2". A string type keys by its text.
std::string TypeKey(LPCSTR type) {
    auto v = reinterpret_cast<ULONG_PTR>(type);
    return v <= 0xFFFF ? "#" + std::to_string(v) : std::string(type);
}

// Allocated once and never deleted, so lookups still work while other statics are being destroyed.
std::map<std::pair<std::string, UINT>, ResourceEntry>& Table() {
    static auto* table = new std::map<std::pair<std::string, UINT>, ResourceEntry>;
    return *table;
}

std::mutex& TableLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// Only integer ids can match, because registration stores a UINT id. A name given as a string
// pointer, above 0xFFFF, returns null.
const ResourceEntry* Find(LPCSTR name, LPCSTR type) {
    auto id = reinterpret_cast<ULONG_PTR>(name);
    if (id > 0xFFFF) return nullptr;
    std::lock_guard<std::mutex> g(TableLock());
    auto it = Table().find({TypeKey(type), UINT(id)});
    return it == Table().end() ? nullptr : &it->second;
}

// A packed DIB (header, colour table or masks, bits) as a bitmap. Null when the bytes are not
// a whole DIB.
HBITMAP FromPackedDib(const uint8_t* data, size_t size, bool dibSection) {
    PackedDib dib;
    return ReadPackedDib(data, size, &dib) ? BitmapFromDib(dib, dibSection) : nullptr;
}

HBITMAP LoadBitmapFile(LPCSTR path, bool dibSection) {
    if (!path) return nullptr;
    std::string p(path);
    // Backslashes become '/' so that a path written with Windows separators still opens through
    // std::ifstream.
    for (char& c : p)
        if (c == '\\') c = '/';
    std::ifstream in(p, std::ios::binary);
    if (!in) return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PackedDib dib;
    return ReadBitmapFile(bytes.data(), bytes.size(), &dib) ? BitmapFromDib(dib, dibSection) : nullptr;
}

}  // namespace

HBITMAP platform::gdi::BitmapFromDib(const PackedDib& dib, bool dibSection) {
    const BITMAPINFO* bmi = dib.Info();
    // For a DIB section the decoded bits are copied into the section's own memory. Otherwise a
    // device-dependent bitmap is built against the screen DC.
    if (dibSection) {
        void* out = nullptr;
        HBITMAP b = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &out, nullptr, 0);
        if (b) std::memcpy(out, dib.bits.data(), dib.bits.size());
        return b;
    }
    HDC screen = GetDC(nullptr);
    HBITMAP b = CreateDIBitmap(screen, &bmi->bmiHeader, CBM_INIT, dib.bits.data(), bmi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return b;
}

void AfxRegisterResourceData(UINT id, LPCSTR type, const void* data, DWORD size) {
    std::lock_guard<std::mutex> g(TableLock());
    // Registering the same id and type again replaces the earlier entry. Only the data pointer is
    // kept, so those bytes must stay alive for as long as they are looked up.
    Table()[{TypeKey(type), id}] = ResourceEntry{data, size};
}

// The handle is the entry's address, or null when no entry matches.
HRSRC FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(Find(name, type)));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return resource; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource ? reinterpret_cast<const ResourceEntry*>(resource)->size : 0;
}

LPVOID LockResource(HGLOBAL data) {
    return data ? const_cast<void*>(reinterpret_cast<const ResourceEntry*>(data)->data) : nullptr;
}

BOOL FreeResource(HGLOBAL) { return TRUE; }

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR name) {
    const ResourceEntry* e = Find(name, RT_BITMAP);
    return e ? FromPackedDib(static_cast<const uint8_t*>(e->data), e->size, false) : nullptr;
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    // Icons are never loaded from files: LR_LOADFROMFILE with IMAGE_ICON returns null.
    if (type == IMAGE_ICON) return (flags & LR_LOADFROMFILE) ? nullptr : LoadIconA(instance, name);
    if (type != IMAGE_BITMAP) return nullptr;
    bool dib = (flags & LR_CREATEDIBSECTION) != 0;
    if (flags & LR_LOADFROMFILE) return LoadBitmapFile(name, dib);
    const ResourceEntry* e = Find(name, RT_BITMAP);
    return e ? FromPackedDib(static_cast<const uint8_t*>(e->data), e->size, dib) : nullptr;
}

BOOL DestroyIcon(HICON icon) { return icon ? TRUE : FALSE; }

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT) {
    if (!icon || !GetObjectType(dc)) return FALSE;
    // An icon handle stands for its resource id.
    UINT id = UINT(reinterpret_cast<ULONG_PTR>(icon) & 0xFFFF);
    const ResourceEntry* e = Find(MAKEINTRESOURCE(id), RT_ICON);
    // A width or height of 0 means 32 pixels.
    int w = width ? width : 32, h = height ? height : 32;
    if (!e && platform::gdi::DrawSystemIcon(dc, x, y, w, h, WORD(id))) return TRUE;
    if (!e) {
        // An icon the program does not carry: a plain framed square.
        RECT r{x, y, x + w, y + h};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return TRUE;
    }
    HBITMAP picture = FromPackedDib(static_cast<const uint8_t*>(e->data), e->size, true);
    if (!picture) return FALSE;
    DIBSECTION ds{};
    GetObjectA(picture, sizeof ds, &ds);
    const BITMAP& bm = ds.dsBm;
    // A positive biHeight means rows are stored bottom-up, so image row v lives at memory row
    // bmHeight-1-v.
    bool bottomUp = ds.dsBmih.biHeight > 0;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, picture);
    // Opaque where the fourth byte says so.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Nearest-neighbour scaling. Drawing a 16-pixel-wide icon at w=32, column i=5 reads
            // source column u=5*16/32=2.
            int u = i * bm.bmWidth / w, v = j * bm.bmHeight / h;
            const uint8_t* row = static_cast<const uint8_t*>(bm.bmBits) +
                                 size_t(bm.bmWidthBytes) * size_t(bottomUp ? bm.bmHeight - 1 - v : v);
            // A bitmap that is not 32 bits per pixel is drawn fully opaque. Otherwise a pixel
            // shows only when its alpha is at least 128.
            if (bm.bmBitsPixel != 32 || row[u * 4 + 3] >= 128) SetPixel(dc, x + i, y + j, GetPixel(mem, u, v));
        }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(picture);
    return TRUE;
}

// Sizes of 0 make DrawIconEx draw at 32 by 32.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }
