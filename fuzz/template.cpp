// An authored object template (a level, the level UI, any nested template): whatever its bytes,
// instantiating it gives the objects or a clear DataError, never a crash.
#include <cstdint>

#include "platform/data/AssetDatabase.h"
#include "platform/data/Template.h"
#include "support/FuzzSupport.h"
#include "support/GameAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace Fuzz = Walkers::Fuzz;
    static const bool quiet = (Fuzz::SilenceLog(), true);
    (void)quiet;
    Fuzz::GameAssets& game = Fuzz::GameAssets::Get();
    const char* const path = "templates/FuzzInput.json";
    Fuzz::WriteFile(game.root() / path, Fuzz::Bytes(data, size));
    try {
        if (const Platform::Template* authored = game.engine().assets().Load<Platform::Template>(path))
            Platform::Instantiate(*authored);
    } catch (const Platform::DataError&) {
        // The expected answer to malformed data.
    }
    game.Reset();
    return 0;
}
