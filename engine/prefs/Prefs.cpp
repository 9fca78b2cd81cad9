#include "engine/prefs/Prefs.h"

#include <memory>

namespace gp {
namespace {

std::unique_ptr<PrefStore> s_store;
bool s_open = false;
bool s_inFrame = false;
bool s_flushedThisFrame = false;
bool s_flushPending = false;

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
    s_flushPending = false;
}

bool Prefs::IsOpen() {
    return s_open;
}

bool Prefs::Flush() {
    if (s_inFrame && s_flushedThisFrame) {
        s_flushPending = true;
        return true;
    }
    if (s_inFrame) s_flushedThisFrame = true;
    return Store().Flush();
}

void Prefs::BeginFrame() {
    s_inFrame = true;
    s_flushedThisFrame = false;
    s_flushPending = false;
}

void Prefs::EndFrame() {
    s_inFrame = false;
    if (s_flushPending) Store().Flush();
    s_flushPending = false;
}

PrefStore& Prefs::Store() {
    if (!s_store) s_store = std::make_unique<PrefStore>();
    return *s_store;
}

}  // namespace gp
