#pragma once

#include <string>
#include <vector>

namespace Hypercasual::Template::GameplaySystem {

// Records the game keeps as JSON text in the preferences (the savegame, the best stars) share how an
// unreadable one is kept aside: under "<key>.unreadable.1" (the latest) to ".<kept>", the oldest dropped.

/// "<key>.unreadable.<n>".
std::string UnreadableKeyOf(const std::string& key, int n);
/// Whether the preferences hold text under the key.
bool HoldsText(const std::string& key);
/// A value stored under the key as a number, as JSON; empty when there is none.
std::vector<std::string> EntriesNotText(const std::string& key);
/// Shifts the kept records of the key down one place, dropping the oldest, and keeps `text` as the latest
/// (once: the same text again, after a save that failed, is not kept twice).
void KeepUnreadable(const std::string& key, const std::string& text, int kept);

}  // namespace Hypercasual::Template::GameplaySystem
