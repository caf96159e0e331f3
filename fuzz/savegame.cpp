// The saved progression record ("savegame" in the preferences): whatever text is stored, loading it never
// crashes, and a record that loads writes back as text that loads to the same record.
#include <cstdint>
#include <string>

#include "platform/data/Json.h"
#include "platform/data/JsonUtility.h"
#include "platform/services/PlayerPrefs.h"
#include "progression/Progression.h"
#include "support/FuzzSupport.h"

namespace {

using Hypercasual::Template::GameplaySystem::Progression;
using Platform::JsonUtility;
using Platform::PlayerPrefs;
namespace Fuzz = Walkers::Fuzz;

void CheckRoundTrip(Progression& record, const char* path) {
    const std::string written = JsonUtility::ToJson(record);
    PlayerPrefs::DeleteAll();
    Progression again;  // nothing stored: a new record
    try {
        JsonUtility::FromJsonOverwrite(written, again, "written");
    } catch (const Platform::DataError& e) {
        Fuzz::Fail(std::string(path) + ": a written record does not read back: " + e.what());
    }
    if (JsonUtility::ToJson(again) != written)
        Fuzz::Fail(std::string(path) + ": a written record reads back different: " + written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::SilenceLog(), true);
    (void)quiet;
    const std::string text(Fuzz::Bytes(data, size));

    // The reader alone, over a new record.
    PlayerPrefs::OpenInMemory();
    Progression direct;
    bool read = true;
    try {
        JsonUtility::FromJsonOverwrite(text, direct, "savegame");
    } catch (const Platform::DataError&) {
        read = false;  // a clear error is the expected outcome for most inputs
    }
    if (read) CheckRoundTrip(direct, "reader");

    // The session's load path: the text as the store holds it (text that is not UTF-8 never gets there).
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetString(Progression::kSaveKey, text);
    Progression loaded;
    loaded.Save();
    CheckRoundTrip(loaded, "session");
    PlayerPrefs::Close();
    return 0;
}
