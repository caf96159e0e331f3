// A settings asset (HC_Settings/<Type>.json): the same bytes are read as each settings type in turn;
// whatever they are, reading gives the asset or a clear DataError, never a crash.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/AssetDatabase.h"
#include "platform/data/Fields.h"
#include "platform/data/TypeRegistry.h"
#include "support/FuzzSupport.h"
#include "support/GameAssets.h"

namespace {

namespace fs = std::filesystem;
namespace Fuzz = Walkers::Fuzz;

struct SettingsFile {
    std::string type;
    fs::path file;
    std::string original;
};

// Every settings asset the game ships whose type it knows.
std::vector<SettingsFile> FindSettings(Fuzz::GameAssets& game) {
    std::vector<SettingsFile> found;
    for (const auto& entry : fs::directory_iterator(game.root() / "HC_Settings")) {
        const std::string type = entry.path().stem().string();
        if (entry.path().extension() != ".json" || !game.engine().types().HasAsset(type)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        found.push_back({type, entry.path(), {std::istreambuf_iterator<char>(in), {}}});
    }
    if (found.empty()) Fuzz::Fail("no settings assets found");
    return found;
}

// As the asset database reads an asset of a type it knows only by name.
void Load(Fuzz::GameAssets& game, const SettingsFile& settings) {
    const std::unique_ptr<Platform::Asset> asset = game.engine().types().CreateAsset(settings.type);
    const Platform::Json json = Platform::ReadJsonFile(settings.file);
    Platform::ReadContext context;
    context.file = settings.file.string();
    context.assets = &game.engine().assets();
    Platform::ReadFields(json, *asset, context);
    asset->OnLoaded();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::SilenceLog(), true);
    (void)quiet;
    Fuzz::GameAssets& game = Fuzz::GameAssets::Get();
    static const std::vector<SettingsFile> all = FindSettings(game);
    for (const SettingsFile& settings : all) {
        Fuzz::WriteFile(settings.file, Fuzz::Bytes(data, size));
        try {
            Load(game, settings);
        } catch (const Platform::DataError&) {
            // The expected answer to malformed data.
        }
        Fuzz::WriteFile(settings.file, settings.original);
        game.Reset();
    }
    return 0;
}
