// Atlas text: one record a line, "page NAME WIDTH HEIGHT" or "region NAME X Y WIDTH HEIGHT";
// blank lines and lines starting with '#' are skipped. A region lies on the page before it.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "Host/Skeleton/HostSkeleton.h"

namespace HostSkeleton {

namespace {

// Shared by every atlas and by ReadHookedFile, so hooks must be set before loading, and
// disposeTexture must still be valid when an atlas is destroyed.
Hooks g_hooks;

// The largest page side the atlas accepts.
constexpr long kMaxSide = 16384;

// Reads the next token as a decimal number within low and high. On failure out keeps its value.
bool Whole(std::istringstream& in, long low, long high, int* out) {
    std::string token;
    if (!(in >> token)) return false;
    char* end = nullptr;
    const long value = std::strtol(token.c_str(), &end, 10);
    // A token such as 12px stops the parse early, leaving end on the p, and is refused. A number
    // too large for long comes back clamped to the limit of long and fails the range test.
    if (*end || value < low || value > high) return false;
    *out = int(value);
    return true;
}

}  // namespace

void SetHooks(const Hooks& hooks) { g_hooks = hooks; }

// The caller owns the returned atlas. Any failure drops the half-built one, whose destructor hands
// the pages already added to disposeTexture.
Atlas* Atlas::Create(const char* text, size_t length, const std::string& folder, std::string* error) {
    auto atlas = std::make_unique<Atlas>();
    std::istringstream lines(std::string(text, length));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string kind, name, rest;
        if (!(in >> kind) || kind[0] == '#') continue;
        auto fail = [&](const char* what) {
            *error = "atlas line " + std::to_string(number) + ": " + what;
            return nullptr;
        };
        if (!(in >> name)) return fail("a name is missing");
        if (kind == "page") {
            auto page = std::make_unique<AtlasPage>();
            page->name = name;
            // Reading into rest succeeds only when something follows the numbers, so extra words,
            // even a trailing # remark, make the line fail.
            if (!Whole(in, 1, kMaxSide, &page->width) || !Whole(in, 1, kMaxSide, &page->height) || (in >> rest))
                return fail("a page needs a width and a height of 1 to 16384");
            // Called once the line has passed its checks and just before the page joins the atlas,
            // so no later failure in the text can leave a texture without an owner.
            if (g_hooks.createTexture) g_hooks.createTexture(page.get(), (folder + name).c_str());
            atlas->pages.push_back(std::move(page));
        } else if (kind == "region") {
            if (atlas->pages.empty()) return fail("a region comes before any page");
            auto region = std::make_unique<AtlasRegion>();
            // Regions keep this plain pointer; it stays valid as pages grows because the vector
            // moves the owning pointers, not the pages.
            AtlasPage* page = atlas->pages.back().get();
            region->name = name;
            region->page = page;
            if (!Whole(in, 0, kMaxSide, &region->x) || !Whole(in, 0, kMaxSide, &region->y) ||
                !Whole(in, 1, kMaxSide, &region->width) || !Whole(in, 1, kMaxSide, &region->height) || (in >> rest))
                return fail("a region needs x, y, a width and a height");
            // Divides by the page's current size, which createTexture may have changed from the
            // one in the text. On a page 256 wide, x 64 and width 32 give u 0.25 and u2 0.375.
            region->u = float(region->x) / float(page->width);
            region->v = float(region->y) / float(page->height);
            region->u2 = float(region->x + region->width) / float(page->width);
            region->v2 = float(region->y + region->height) / float(page->height);
            atlas->regions.push_back(std::move(region));
        } else {
            return fail("a line must be a page or a region");
        }
    }
    // Empty text, or text of blank and # lines alone, gets through the loop and is refused here.
    if (atlas->pages.empty()) {
        *error = "the atlas has no page";
        return nullptr;
    }
    return atlas.release();
}

Atlas* Atlas::CreateFromFile(const std::string& path, std::string* error) {
    size_t length = 0;
    uint8_t* bytes = g_hooks.readFile ? g_hooks.readFile(path.c_str(), &length) : nullptr;
    if (!bytes) {
        *error = "cannot read " + path;
        return nullptr;
    }
    // Both separators count and the last one is kept: art/hero.atlas gives the folder art/, so
    // page names can simply be appended. A bare file name gives an empty folder.
    const size_t slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    Atlas* atlas = Create(reinterpret_cast<const char*>(bytes), length, folder, error);
    // Create copies the text, so the buffer can go whether or not parsing succeeded.
    delete[] bytes;
    return atlas;
}

// Runs before the members are destroyed, so the hook still receives whole pages.
Atlas::~Atlas() {
    if (g_hooks.disposeTexture)
        for (auto& page : pages) g_hooks.disposeTexture(page.get());
}

// Searches in text order with an exact match; of regions sharing a name, the first is returned.
AtlasRegion* Atlas::FindRegion(const std::string& name) const {
    for (const auto& region : regions)
        if (region->name == name) return region.get();
    return nullptr;
}

uint8_t* ReadHookedFile(const std::string& path, size_t* length) {
    return g_hooks.readFile ? g_hooks.readFile(path.c_str(), length) : nullptr;
}

}  // namespace HostSkeleton
