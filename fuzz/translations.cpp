// The translations (HC_Settings/LocalizationSettings.json): whatever their bytes, loading gives the table
// or a clear DataError; every lookup then gives the text of the column its language picks, or the empty
// string, and setting that text as a screen does (UTF-8 of any kind, best fit in a box) never crashes.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/localization/LocalizationController.h"
#include "core/localization/LocalizationSettings.h"
#include "platform/data/AssetDatabase.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/TextLayout.h"
#include "support/FuzzSupport.h"
#include "support/GameAssets.h"

namespace {

namespace Fuzz = Walkers::Fuzz;
using namespace Hypercasual::Template::Localization;

// The identifiers the game asks for, and one it never authors.
const char* const kGameIds[] = {"level",          "planning",        "start",      "fail",
                                "complete",       "rateUsText",      "rateUsRate", "rateUsSkip",
                                "blueprintPlace", "blueprintRotate", "kek",        "no-such-id"};
// A handful of ids and languages is enough to reach every branch; more would only slow each input.
constexpr std::size_t kMostIds = 16;
const SystemLanguage kLanguages[] = {SystemLanguage::English, SystemLanguage::Russian,
                                     SystemLanguage::Ukrainian, SystemLanguage::German,
                                     SystemLanguage::Unknown};

// The column a language reads: the first that lists it, else column 0.
std::size_t Column(const LocalizationSettings& settings, SystemLanguage language) {
    const auto& columns = settings.Languages();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& served = columns[i].Languages();
        if (std::find(served.begin(), served.end(), language) != served.end()) return i;
    }
    return 0;
}

void SetAsAScreenDoes(const std::string& text) {
    Platform::TextStyle style;
    style.fontSize = 44.0f;
    style.alignment = Platform::TextAnchor::MiddleCenter;
    const Platform::Rect box{0.0f, 0.0f, 600.0f, 120.0f};
    Platform::TextLayout::Layout(text, style, box);
    Platform::TextLayout::BestFitSize(text, style, box, 20.0f, 88.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::SilenceLog(), true);
    (void)quiet;
    Fuzz::GameAssets& game = Fuzz::GameAssets::Get();
    const auto file = game.root() / (LocalizationSettings::ResourcePath() + ".json");
    static const std::string original = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    Fuzz::WriteFile(file, Fuzz::Bytes(data, size));
    try {
        const LocalizationSettings* settings = LocalizationSettings::Instance();
        if (!settings) Fuzz::Fail("the translations did not load and gave no error");
        const LocalizationController* controller =
            Platform::GameObject::Create("Localization")->AddComponent<LocalizationController>();
        std::vector<std::string> ids(std::begin(kGameIds), std::end(kGameIds));
        for (const auto& entry : settings->LocalizationList().Entries()) {
            if (ids.size() >= std::size(kGameIds) + kMostIds) break;
            ids.push_back(entry.first);
        }
        for (const std::string& id : ids) {
            const LocalizationParams* params = settings->LocalizationList().Find(id);
            for (SystemLanguage language : kLanguages) {
                const std::string text = controller->GetTranslation(id, language);
                const std::size_t column = Column(*settings, language);
                const bool hasText = params && column < params->Translations().size();
                if (hasText ? text != params->Translations()[column] : !text.empty())
                    Fuzz::Fail("'" + id + "' gave a text other than its column's");
                SetAsAScreenDoes(text);
            }
        }
    } catch (const Platform::DataError&) {
        // The expected answer to malformed data.
    }
    Fuzz::WriteFile(file, original);
    game.Reset();
    return 0;
}
