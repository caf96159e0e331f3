/*
 * Keeps the pointer's visibility in a global that outlives backend changes, so a value set before
 * SetBackend still reaches the new backend.
 */
#include "platform/input/Cursor.h"

namespace Platform {

namespace {
bool g_visible = true;
Cursor::Backend g_backend = nullptr;
}  // namespace

bool Cursor::visible() {
    return g_visible;
}

void Cursor::SetVisible(bool visible) {
    g_visible = visible;
    if (g_backend) g_backend(visible);
}

void Cursor::SetBackend(Backend backend) {
    g_backend = backend;
    if (g_backend) g_backend(g_visible);
}

}  // namespace Platform
