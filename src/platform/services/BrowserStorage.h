#pragma once

namespace Platform::BrowserStorage {

/// In the browser, files live in memory until they are copied to the page's persistent storage
/// (IndexedDB): this starts that copy, so a reload or a closed tab keeps what was just saved. Copies asked
/// for while one runs are folded into one more after it. Does nothing elsewhere, where a file on disk is
/// already kept.
void Persist();

}  // namespace Platform::BrowserStorage
