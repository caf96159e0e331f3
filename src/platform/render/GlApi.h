#pragma once

// OpenGL entry points: libepoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
