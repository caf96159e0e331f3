/*
 * Turns the text of a solution file into the pieces still placed once its lines have been carried
 * out in order. LoadFile reads the file under a size cap and hands the text to Parse, which keeps
 * a growing list and the index of one selected piece. A line that cannot be accepted throws, so a
 * caller gets a whole plan or none.
 */
#include "level_run/ReferenceSolution.h"

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include <fmt/format.h>

#include "platform/data/AssetDatabase.h"
#include "platform/data/DataError.h"
#include "platform/data/RegularFile.h"
#include "platform/loop/Script.h"

namespace Hypercasual::Template::GameplaySystem {

namespace {

// Goes by the kind alone: such a piece counts as aimed even when its line gives no yaw and the
// angle stays 0.
bool IsAimed(InteractableType kind) {
    return kind == InteractableType::Redirector || kind == InteractableType::Thrower ||
           kind == InteractableType::Box;
}

}  // namespace

std::unique_ptr<ReferenceSolution> ReferenceSolution::LoadFile(Platform::AssetDatabase& assets,
                                                               const std::string& path) {
    const std::filesystem::path file = assets.FullPath(path);
    std::string text, error;
    switch (Platform::ReadRegularFile(file, text, error, kMaxBytes, /*followLinks=*/false)) {
        case Platform::FileRead::Read:
            break;
        case Platform::FileRead::Missing:
            // The location stays empty because this concerns the whole file, not one line of it.
            throw Platform::DataError(path, "", "no such file");
        case Platform::FileRead::Failed:
            throw Platform::DataError(path, "", error);
    }
    auto solution = std::make_unique<ReferenceSolution>();
    solution->_pieces = Parse(text, path);
    return solution;
}

std::vector<SolutionPiece> ReferenceSolution::Parse(const std::string& text, const std::string& source) {
    std::vector<SolutionPiece> pieces;
    // An index, not an optional: gcc's optimiser cannot see that `fail` throws and warns of a read.
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    // Erasing shifts the later pieces down, so an index kept past a `remove` could name another
    // piece; it is reset there and after a `place`.
    std::size_t selected = kNone;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string where = fmt::format("line {}", number);
        auto fail = [&](const std::string& problem) {
            throw Platform::DataError(source, where,
                                      fmt::format("{}: '{}'", problem, Platform::ShowBytes(line)));
        };
        // Cut before the split, so a comment may follow a move on its line; a line left without
        // words is skipped but still counted.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        // Indexes `w` unchecked, so the word count must be tested before this is called.
        auto numberAt = [&](std::size_t i) {
            if (!Platform::Script::IsNumber(w[i])) fail("not a number");
            return Platform::Script::ToFloat(w[i]);
        };
        if (w[0] == "place") {
            if (w.size() < 4 || w.size() > 5) fail("place takes KIND X Z [YAW]");
            const auto kind = InteractableTypeFromName(w[1]);
            // The empty result is tested first, since it must not be dereferenced.
            if (!kind || *kind == InteractableType::None) fail("unknown kind");
            SolutionPiece piece{*kind, numberAt(2), numberAt(3), w.size() > 4 ? numberAt(4) : 0.0f,
                                IsAimed(*kind)};
            pieces.push_back(piece);
            selected = kNone;
        } else if (w[0] == "select") {
            if (w.size() != 3) fail("select takes X Z");
            const float x = numberAt(1), z = numberAt(2);
            float best = std::numeric_limits<float>::infinity();
            selected = kNone;
            // With pieces at (0, 0) and (1, 0), `select 0.6 0` finds both in reach, at 0.6 and
            // 0.4, and takes the second. On equal distances the strict comparison keeps the one
            // placed earlier.
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                const float d = std::hypot(pieces[i].x - x, pieces[i].z - z);
                if (d <= kSelectReach && d < best) {
                    best = d;
                    selected = i;
                }
            }
            if (selected == kNone) fail("no piece of the solution stands there");
        } else if (w[0] == "remove") {
            if (w.size() != 1) fail("remove takes nothing");
            if (selected == kNone) fail("nothing is selected");
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(selected));
            selected = kNone;
        } else if (w[0] == "wait" || w[0] == "wait-time" || w[0] == "run") {
            // Timing and the run are no part of the plan.
        } else {
            fail("not a move of a solution");
        }
    }
    return pieces;
}

}  // namespace Hypercasual::Template::GameplaySystem
