#include "engine/prefs/Prefs.h"

#include <memory>

namespace gp {
namespace {

std::unique_ptr<PrefStore> s_store;
bool s_open = false;

}  // namespace

bool Prefs::Open(const std::filesystem::path& file) {
    // The old store goes first so that it never holds the file while the new one opens it.
    s_store.reset();
    s_store = std::make_unique<PrefStore>(file);
    s_open = true;
    return s_store->IsPersistent();
}

void Prefs::Close() {
    s_store.reset();
    s_open = false;
}

bool Prefs::IsOpen() {
    return s_open;
}

PrefStore& Prefs::Store() {
    if (!s_store) s_store = std::make_unique<PrefStore>();
    return *s_store;
}

}  // namespace gp
