/*
 * Measures how far the pieces of a level's reference solution can be moved with three stars still
 * won, and what one piece alone can win, and turns such results into a JSON record and back.
 * ReferencePieces reads a solution's script into placements for MeasureTolerance, while
 * PlayEveryPiece works from the solver's own list of spots; both collect their plays first, hand
 * them to the PlanPlayer in batches and then tally the results. LevelFingerprint hashes the inputs
 * a verdict rests on, so a change to the files shows as a different string. VerdictJson and
 * VerdictFromJson are two halves of one format and have to change together.
 */
#include "LevelVerdicts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "Solver.h"
#include "interactables/InteractableType.h"
#include "platform/data/DataError.h"
#include "platform/data/FatalError.h"
#include "platform/data/Json.h"

namespace Walkers {

namespace fs = std::filesystem;
using namespace Hypercasual::Template::GameplaySystem;

namespace {

// Bumped whenever what the checks measure changes, so that every recorded verdict goes stale with it.
constexpr const char* kChecksVersion = "verdicts 1: tolerance 1 unit along and across, 30 degrees; every piece alone";

// The rules every level is played by.
// Farther than this from a walker's centre, a piece touches no walker: a piece's reach and a walker's
// half-width are each under a unit.
constexpr float kUntouchedReach = 2.5f;
// One in this many untouched placements is played as proof, starting with the first: of 120
// placements, those at 0, 50 and 100.
constexpr std::size_t kUntouchedSampleEvery = 50;

// Every level's fingerprint starts from these as well as from the level file, so an edit to one of
// them changes the fingerprints of all levels.
constexpr const char* kRulesFiles[] = {"HC_Settings/GameSettings.json", "ProjectSettings/Physics.json",
                                       "ProjectSettings/TagsAndLayers.json"};

// Writes a coordinate for a move with at most three decimals: 2.5 gives "2.5" and 3 gives "3".
std::string Number(float value) {
    std::string text = fmt::format("{:.3f}", static_cast<double>(value));
    while (text.back() == '0') text.pop_back();
    // The zeros go first and the loop stops at the point, so 10.000 becomes "10." and then "10",
    // keeping the zero that counts.
    if (text.back() == '.') text.pop_back();
    // A tiny negative such as -0.0001 prints as "-0.000" and is trimmed to "-0".
    if (text == "-0") text = "0";
    return text;
}

// Builds one line of a script. The yaw is written for aimed kinds only; for the others the
// argument is ignored.
std::string PlaceMove(int kind, float x, float z, bool aimed, int yaw) {
    std::string line = fmt::format("place {} {} {}", InteractableTypeName(static_cast<InteractableType>(kind)),
                                   Number(x), Number(z));
    if (aimed) line += fmt::format(" {}", yaw);
    return line + "\n";
}

// Returns the raw bytes, line ends included. A file that cannot be opened gives an empty string,
// not an error.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What a play reads but a verdict does not depend on: how the screens and pieces look.
bool DecidesNothingOfAPlay(const std::string& path) {
    return path.starts_with("templates/ui/") || path == "templates/LevelUI.json" || path.starts_with("materials/");
}

// Walks the whole document and appends each string value ending in ".json", duplicates included.
// Object keys are not looked at, only their values.
void CollectJsonPaths(const Platform::Json& value, std::vector<std::string>& into) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.ends_with(".json")) into.push_back(text);
    } else if (value.is_structured()) {
        for (const auto& item : value) CollectJsonPaths(item, into);
    }
}

// A running 64-bit FNV-1a hash. The order of the Add calls matters, and so do their boundaries:
// "ab" then "c" gives a different byte stream from "a" then "bc".
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void Add(std::string_view bytes) {
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 0x100000001b3ull;
        }
        // A separator, so that two files never read as one.
        h ^= 0xff;
        h *= 0x100000001b3ull;
    }
};

// A number in the formatter's spelling: the shortest decimal that reads back as the same 32-bit float.
std::string JsonNumber(const Platform::Json& value) {
    // Whole numbers bypass the float round trip below, which would merge large integers that a
    // 32-bit float cannot tell apart.
    if (value.is_number_integer() || value.is_number_unsigned()) return value.dump();
    const double d = value.get<double>();
    // Catches negative zero too, which would otherwise print with its sign.
    if (d == 0.0) return "0";
    const float target = static_cast<float>(d);
    std::string text;
    // Tries one significant digit, then two, and stops at the first text that reads back as the
    // same float. A stored 0.10000000149011612 therefore comes out as "0.1".
    for (int digits = 1; digits < 18; ++digits) {
        text = fmt::format("{:.{}g}", d, digits);
        if (static_cast<float>(std::strtod(text.c_str(), nullptr)) == target) break;
    }
    // The general format switches to an exponent for round values: 120 is found as "1.2e+02",
    // rewritten as "120.000000" and trimmed below to "120".
    if (text.find_first_of("eE") != std::string::npos) text = fmt::format("{:f}", std::strtod(text.c_str(), nullptr));
    // Zeros may be stripped only behind a decimal point; in a whole number they are part of the
    // value.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// Writes a value on one line with ", " and ": " as separators, recursing into containers. Keys and
// strings go through dump() so that they are quoted and escaped.
std::string Inline(const Platform::Json& value) {
    if (value.is_object()) {
        if (value.empty()) return "{}";
        std::string text = "{";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            text += (first ? "" : ", ") + Platform::Json(it.key()).dump() + ": " + Inline(it.value());
            first = false;
        }
        return text + "}";
    }
    if (value.is_array()) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i) text += (i ? ", " : "") + Inline(value[i]);
        return text + "]";
    }
    if (value.is_number()) return JsonNumber(value);
    return value.dump();
}

// Tells whether a value may sit inside a one-line container: a scalar, an empty object, or an
// array without any container in it. So [[1, 2], [3, 4]] can go on one line, but [[[1]]] is opened
// up, because its child [[1]] is not plain.
bool IsPlain(const Platform::Json& value) {
    if (value.is_object()) return value.empty();
    if (value.is_array())
        return std::all_of(value.begin(), value.end(), [](const Platform::Json& v) { return !v.is_structured(); });
    return true;
}

// The layout of scripts/format-json.py: two-space indents, a container of plain values on one line when
// that line fits in 100 columns.
void Render(const Platform::Json& value, int depth, const std::string& prefix, const std::string& suffix,
            std::string& out) {
    // Each call writes whole lines, with its own indent and line end. The key arrives as the
    // prefix and the comma as the suffix, so that both count towards the line's width.
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    if (value.is_structured()) {
        bool allPlain = true;
        for (const auto& item : value) allPlain = allPlain && IsPlain(item);
        if (value.empty() || allPlain) {
            const std::string line = Inline(value);
            // Empty containers stay on one line whatever the width. For the rest, a "tolerance"
            // member at depth 3 has 6 columns of indent, 13 of key and 1 of comma, which leaves 80
            // for its value.
            if (value.empty() || pad.size() + prefix.size() + line.size() + suffix.size() <= 100) {
                out += pad + prefix + line + suffix + "\n";
                return;
            }
        }
        out += pad + prefix + (value.is_object() ? "{" : "[") + "\n";
        std::size_t i = 0;
        for (auto it = value.begin(); it != value.end(); ++it, ++i) {
            const std::string key = value.is_object() ? Platform::Json(it.key()).dump() + ": " : "";
            // The last child gets no comma, as JSON allows none there.
            Render(it.value(), depth + 1, key, i + 1 < value.size() ? "," : "", out);
        }
        out += pad + (value.is_object() ? "}" : "]") + suffix + "\n";
        return;
    }
    out += pad + prefix + Inline(value) + suffix + "\n";
}

// Rounds to three decimals, so 2/3 is written as 0.667.
double Rounded(double share) {
    return std::round(share * 1000.0) / 1000.0;
}

}  // namespace

// Reads a solution's script line by line and returns its placements in the order they are made.
// The source name and the line number, counted from 1, serve only for the error messages.
std::vector<ReferencePiece> ReferencePieces(const std::string& solution, const std::string& source) {
    std::vector<ReferencePiece> pieces;
    std::istringstream in(solution);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::istringstream words(line);
        std::string command, kindName;
        // A blank line holds no word and is skipped, though it has been counted.
        if (!(words >> command)) continue;
        // The tolerance moves each piece of the plan the solution ends with: a piece taken back again
        // would be moved for nothing.
        if (command == "select" || command == "remove")
            throw Platform::FatalError(fmt::format(
                "{}:{}: a solution measured for its tolerance places its pieces only, without '{}'", source, number, command));
        // Other commands, such as waits and the run itself, are dropped: MeasureTolerance adds its
        // own wait and run after the pieces.
        if (command != "place") continue;
        ReferencePiece piece;
        const auto bad = [&] {
            return Platform::FatalError(fmt::format("{}:{}: cannot read the move '{}'", source, number, line));
        };
        if (!(words >> kindName >> piece.x >> piece.z)) throw bad();
        const auto kind = InteractableTypeFromName(kindName);
        if (!kind) throw bad();
        piece.kind = static_cast<int>(*kind);
        // The yaw is optional, as PlaceMove leaves it out for kinds that are not aimed; without a
        // readable number it is 0.
        if (!(words >> piece.yaw)) piece.yaw = 0;
        pieces.push_back(piece);
    }
    return pieces;
}

// Builds a script for each small displacement of each piece, with the other pieces left where the
// solution puts them, then plays all of them. Spots the solver's list rules out count as refused
// without a play. The reference must come from the level the player has loaded, since kinds and
// spots are looked up there.
ToleranceFigure MeasureTolerance(PlanPlayer& player, const std::vector<ReferencePiece>& reference) {
    const SolveLevelInfo& info = player.Info();
    std::vector<std::string> moves;
    ToleranceFigure figure;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const ReferencePiece& piece = reference[i];
        // A kind the level does not offer leaves the spot map empty, so every displacement of that
        // piece is counted as refused.
        const auto at = std::find(info.kinds.begin(), info.kinds.end(), piece.kind);
        const std::size_t k = static_cast<std::size_t>(at - info.kinds.begin());
        const bool aimed = at != info.kinds.end() && info.aimed[k];
        std::map<std::pair<int, int>, std::uint32_t> spots;
        if (at != info.kinds.end())
            for (const Spot& s : info.spots[k]) spots[{s.gx, s.gz}] = s.yaws;
        // Along and across the piece's aim; a piece that is not aimed faces +z.
        const float radians = aimed ? static_cast<float>(piece.yaw) * 3.14159265f / 180.0f : 0.0f;
        // The unit vector of the aim as (x, z): yaw 0 points along +z, yaw 90 along +x.
        const float along[2] = {std::sin(radians), std::cos(radians)};
        // The tested square spans one unit each way but is turned with the aim. Its corners lie
        // about 1.42 units from the centre, so a margin of 1.5 encloses it at any yaw.
        const int gx0 = static_cast<int>(std::floor((piece.x - 1.5f) / kSolveGridStep));
        const int gx1 = static_cast<int>(std::ceil((piece.x + 1.5f) / kSolveGridStep));
        const int gz0 = static_cast<int>(std::floor((piece.z - 1.5f) / kSolveGridStep));
        const int gz1 = static_cast<int>(std::ceil((piece.z + 1.5f) / kSolveGridStep));
        for (int gx = gx0; gx <= gx1; ++gx) {
            for (int gz = gz0; gz <= gz1; ++gz) {
                const float x = static_cast<float>(gx) * kSolveGridStep, z = static_cast<float>(gz) * kSolveGridStep;
                const float dx = x - piece.x, dz = z - piece.z;
                // Projects the offset on the aim and on its perpendicular. At yaw 90 an offset of
                // dx = 1, dz = 0 gives a = 1 and c = 0.
                const float a = dx * along[0] + dz * along[1];
                const float c = dx * along[1] - dz * along[0];
                // The small slack keeps grid points exactly one unit away, which rounding could
                // push just past the limit.
                if (std::abs(a) > 1.0f + 1e-3f || std::abs(c) > 1.0f + 1e-3f) continue;
                const auto spot = spots.find({gx, gz});
                // An aimed piece is tried at five yaws, from 30 degrees less to 30 more in steps
                // of 15; any other piece once per point.
                for (int turn = aimed ? -2 : 0; turn <= (aimed ? 2 : 0); ++turn) {
                    // The remainder of a negative number is negative in C++, so a turn is added
                    // before the second remainder: 0 - 30 becomes 330.
                    const int yaw = ((piece.yaw + 15 * turn) % 360 + 360) % 360;
                    // Bit n of the mask stands for a yaw of 15 * n degrees, so 330 is bit 22. A
                    // reference yaw off the 15-degree steps stays off them at each turn, and all
                    // its displacements count as refused.
                    if (spot == spots.end() || (aimed && (yaw % 15 != 0 || !(spot->second & (1u << (yaw / 15)))))) {
                        ++figure.refused;
                        continue;
                    }
                    std::string script;
                    for (std::size_t j = 0; j < reference.size(); ++j) {
                        const ReferencePiece& p = reference[j];
                        const auto pk = std::find(info.kinds.begin(), info.kinds.end(), p.kind);
                        const bool pAimed = pk != info.kinds.end() && info.aimed[static_cast<std::size_t>(pk - info.kinds.begin())];
                        // The pieces keep the solution's order; only piece i gets the displaced
                        // position and yaw.
                        script += j == i ? PlaceMove(p.kind, x, z, aimed, yaw) : PlaceMove(p.kind, p.x, p.z, pAimed, p.yaw);
                    }
                    moves.push_back(script + "wait 1\nrun\n");
                }
            }
        }
    }
    const std::vector<PlanResult> results = player.PlayAllMoves(moves, std::vector<int>(moves.size(), 3));
    for (const PlanResult& r : results) {
        // A refusal during the play joins those counted above and stays out of the plays, so the
        // plays are accepted scripts only.
        if (r.refused) {
            ++figure.refused;
            continue;
        }
        ++figure.plays;
        if (r.starsLow >= 3) ++figure.threeStars;
    }
    return figure;
}

// Counts what each affordable single placement wins, at every listed spot and aim. Placements near
// the walkers' way are played; those out of reach are counted as untouched and only sampled. The
// counts are in placements, not in plays run, since one play of a box can stand for up to four
// aims.
OnePieceFigure PlayEveryPiece(PlanPlayer& player) {
    const SolveLevelInfo& info = player.Info();
    // A piece acts only on a walker that touches it, and nothing of a play draws on the random numbers
    // before a walker does: a piece farther than this from everywhere the walkers go without one leaves
    // the run as it is, lost. Those placements are known without a play; a sample of them is played all
    // the same, to prove it.
    const std::vector<std::pair<int, int>> trail = player.EmptyRunTrail();
    // With an empty trail nothing would be near, and every placement would pass as untouched.
    if (trail.empty()) throw Platform::FatalError("the walkers went nowhere without a piece: no way to check the pieces");
    std::set<std::pair<int, int>> near;
    // Rounded up to whole grid steps, so that the disc around each trail point is never smaller
    // than the reach.
    const int reach = static_cast<int>(std::ceil(kUntouchedReach / kSolveGridStep));
    for (const auto& [gx, gz] : trail)
        for (int dx = -reach; dx <= reach; ++dx)
            for (int dz = -reach; dz <= reach; ++dz)
                if (dx * dx + dz * dz <= reach * reach) near.insert({gx + dx, gz + dz});
    // A box is square: turned a quarter it is the same box, so one of each four aims is played for all.
    const auto quarterTurns = [](int kind) { return static_cast<InteractableType>(kind) == InteractableType::Box; };
    std::vector<Plan> plans, untouched;
    // Runs parallel to plans: weights[i] is how many placements plans[i] stands for, so the two
    // must grow together.
    std::vector<int> weights;
    int untouchedCount = 0;
    for (std::size_t k = 0; k < info.kinds.size(); ++k)
        for (const Spot& s : info.spots[k]) {
            // A piece that costs more than the level's energy could not be placed, so it enters no
            // count.
            if (info.costs[k] > info.energy) continue;
            const bool isNear = near.count({s.gx, s.gz}) > 0;
            for (int step = 0; step < 24; ++step) {
                int weight = 1, played = step;
                if (!info.aimed[k]) {
                    // Without an aim there is one placement per spot, made at step 0 with yaw 0.
                    if (step > 0) break;
                } else if (quarterTurns(info.kinds[k])) {
                    // Steps 0 to 5 cover a quarter turn; the other 18 aims are reached by the
                    // inner loop in steps of 6, that is 90 degrees.
                    if (step >= 6) break;
                    weight = 0;
                    played = -1;
                    // Counts the allowed aims among the four equal ones and plays the first. For
                    // step 2 these are turns 2, 8, 14 and 20; if the mask holds only 8 and 20, the
                    // weight is 2 and turn 8, a yaw of 120 degrees, is played.
                    for (int turn = step; turn < 24; turn += 6)
                        if (s.yaws & (1u << turn)) {
                            ++weight;
                            if (played < 0) played = turn;
                        }
                    if (weight == 0) continue;
                } else if (!(s.yaws & (1u << step))) {
                    continue;
                }
                Plan plan{Placement{info.kinds[k], s.gx, s.gz, info.aimed[k] ? 15 * played : 0}};
                if (isNear) {
                    plans.push_back(std::move(plan));
                    weights.push_back(weight);
                } else {
                    untouched.push_back(std::move(plan));
                    untouchedCount += weight;
                }
            }
        }
    OnePieceFigure figure;
    figure.untouched = untouchedCount;
    std::vector<Plan> proof;
    for (std::size_t i = 0; i < untouched.size(); i += kUntouchedSampleEvery) proof.push_back(untouched[i]);
    // One star in the sample disproves the shortcut, so the measurement is abandoned rather than
    // reported with unplayed wins left out.
    for (const PlanResult& r : player.PlayAll(proof, 1))
        if (!r.refused && r.starsHigh > 0)
            throw Platform::FatalError("a piece away from every walker's way changed the play: the pieces must all be played");
    figure.untouchedPlayed = static_cast<int>(proof.size());
    // Played to the stars they settle on, so both a win of any stars and one of three are known.
    const std::vector<PlanResult> results = player.PlayAll(plans, 1);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const PlanResult& r = results[i];
        if (r.refused) continue;
        // From here each result counts with its weight, so a box play standing for four aims adds
        // four plays and, if it wins, four wins.
        figure.plays += weights[i];
        if (r.starsLow >= 1) figure.wins += weights[i];
        if (r.starsLow >= 3) {
            figure.threeStarWins += weights[i];
            const int energy = info.costs[static_cast<std::size_t>(
                std::find(info.kinds.begin(), info.kinds.end(), plans[i].front().kind) - info.kinds.begin())];
            // The empty move marks that no three-star win has been found yet. The strict
            // comparison keeps the first of several equally cheap ones.
            if (figure.cheapestWinMove.empty() || energy < figure.cheapestWinEnergy) {
                const std::string text = PlanMoves(plans[i]);
                figure.cheapestWinEnergy = energy;
                // Only the first line of the plan's moves is kept.
                figure.cheapestWinMove = text.substr(0, text.find('\n'));
            }
        }
        // Tracked for any number of stars, apart from the cheapest win, so a level that no single
        // piece wins with three stars still shows how close one comes.
        if (r.starsLow > figure.bestStars) {
            figure.bestStars = r.starsLow;
            const std::string text = PlanMoves(plans[i]);
            figure.bestMove = text.substr(0, text.find('\n'));
        }
    }
    return figure;
}

fs::path VerdictsPath(const fs::path& assets) {
    return assets / "levels" / "verdicts.json";
}

// Returns 16 hex digits that change when any file the verdict depends on changes, even in its
// spacing, since raw bytes are hashed. The files are found by following names from the level and
// the rules files.
std::string LevelFingerprint(const fs::path& assets, const std::string& levelFile) {
    // Every JSON asset the level and the rules name, and what those name in turn.
    std::set<std::string> files;
    std::vector<std::string> pending{levelFile};
    for (const char* rules : kRulesFiles) pending.push_back(rules);
    while (!pending.empty()) {
        const std::string path = pending.back();
        pending.pop_back();
        // The set doubles as the list of visited files, which ends the walk when two files name
        // each other. A path that decides nothing is not followed either, so what it names counts
        // only if another file names it too.
        if (DecidesNothingOfAPlay(path) || !files.insert(path).second) continue;
        // A string that ends in ".json" need not be a file under the assets; such a name stays in
        // the set but is not hashed.
        if (!fs::is_regular_file(assets / path)) continue;
        std::vector<std::string> named;
        CollectJsonPaths(Platform::ReadJsonFile(assets / path), named);
        for (std::string& n : named)
            if (!files.count(n)) pending.push_back(std::move(n));
    }
    Fnv fnv;
    fnv.Add(kChecksVersion);
    // The set iterates in sorted order, so the hash does not depend on the order in which the
    // files were discovered.
    for (const std::string& path : files) {
        if (!fs::is_regular_file(assets / path)) continue;
        fnv.Add(path);
        fnv.Add(ReadBytes(assets / path));
    }
    const fs::path solution = SolutionPath(assets, levelFile);
    // The solution is not reached through the JSON names, so it is added separately. A missing one
    // hashes as empty, and creating it changes the fingerprint.
    fnv.Add("solution");
    fnv.Add(ReadBytes(solution));
    return fmt::format("{:016x}", fnv.h);
}

// Reads one level's entry and checks it strictly: a missing member, a wrong type or contradictory
// counts throws a DataError. The name is the record's file and the path is the entry's place in
// it, extended for each member so that the message points at the exact spot.
LevelVerdict VerdictFromJson(const Platform::Json& l, const std::string& name, const std::string& path) {
    const auto need = [&](const Platform::Json& object, const std::string& at, const char* key) -> const Platform::Json& {
        if (!object.is_object() || !object.contains(key))
            throw Platform::DataError(name, at, fmt::format("expected the member '{}'", key));
        return object[key];
    };
    const auto integer = [&](const Platform::Json& object, const std::string& at, const char* key) {
        const Platform::Json& v = need(object, at, key);
        // The upper limit keeps the value within an int. A number written with a fraction, such as
        // 3.0, is not accepted as a count.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100000000)
            throw Platform::DataError(name, at + "/" + key, "expected a count, got " + Platform::DescribeJsonType(v));
        return v.get<int>();
    };
    const auto text = [&](const Platform::Json& object, const std::string& at, const char* key) {
        const Platform::Json& v = need(object, at, key);
        if (!v.is_string())
            throw Platform::DataError(name, at + "/" + key, "expected a string, got " + Platform::DescribeJsonType(v));
        return v.get<std::string>();
    };
    if (!l.is_object()) throw Platform::DataError(name, path, "expected an object, got " + Platform::DescribeJsonType(l));
    LevelVerdict v;
    v.fingerprint = text(l, path, "fingerprint");
    const Platform::Json& d = need(l, path, "difficulty");
    v.uniformThreeStars = integer(d, path + "/difficulty", "threeStars");
    v.uniformPlans = integer(d, path + "/difficulty", "plans");
    const Platform::Json& t = need(l, path, "tolerance");
    v.tolerance.threeStars = integer(t, path + "/tolerance", "threeStars");
    v.tolerance.plays = integer(t, path + "/tolerance", "plays");
    v.tolerance.refused = integer(t, path + "/tolerance", "refused");
    const Platform::Json& o = need(l, path, "onePiece");
    v.onePiece.plays = integer(o, path + "/onePiece", "plays");
    v.onePiece.untouched = integer(o, path + "/onePiece", "untouched");
    v.onePiece.untouchedPlayed = integer(o, path + "/onePiece", "untouchedPlayed");
    v.onePiece.wins = integer(o, path + "/onePiece", "wins");
    v.onePiece.threeStarWins = integer(o, path + "/onePiece", "threeStarWins");
    v.onePiece.bestStars = integer(o, path + "/onePiece", "bestStars");
    v.onePiece.bestMove = text(o, path + "/onePiece", "bestMove");
    v.referencePieces = integer(l, path, "referencePieces");
    const Platform::Json& c = need(l, path, "cheaper");
    // The member has to be present even when there is no cheaper win; null says so, and the energy
    // then stays unset.
    if (!c.is_null()) {
        v.cheaperEnergy = integer(c, path + "/cheaper", "energy");
        v.cheaperMove = text(c, path + "/cheaper", "move");
    }
    if (l.contains("floor")) {
        const Platform::Json& f = l["floor"];
        // A level's own floor can only lower the common one, never raise it, and must come with a
        // reason.
        if (!f.is_number() || f.get<double>() < 0.0 || f.get<double>() > kToleranceFloor)
            throw Platform::DataError(name, path + "/floor",
                                      fmt::format("expected a share from 0 to {}, got {}", kToleranceFloor, f.dump()));
        v.floor = f.get<double>();
        v.why = text(l, path, "why");
        if (v.why.empty()) throw Platform::DataError(name, path + "/why", "a lower floor needs its reason");
    }
    // Each count may be valid alone and still contradict another, so the pairs are compared once
    // all are read: 5 wins out of 3 plays is refused.
    const auto check = [&](bool holds, const std::string& at) {
        if (!holds) throw Platform::DataError(name, at, "counts that cannot be: more wins than plays, or past three stars");
    };
    check(v.uniformThreeStars <= v.uniformPlans, path + "/difficulty");
    check(v.tolerance.threeStars <= v.tolerance.plays, path + "/tolerance");
    check(v.onePiece.threeStarWins <= v.onePiece.wins && v.onePiece.wins <= v.onePiece.plays &&
              v.onePiece.untouchedPlayed <= v.onePiece.untouched && v.onePiece.bestStars <= 3,
          path + "/onePiece");
    return v;
}

Platform::Json VerdictJson(const LevelVerdict& v) {
    Platform::Json l = Platform::Json::object();
    l["fingerprint"] = v.fingerprint;
    // The shares are for a reader of the file; the counts are what is read back.
    l["difficulty"] = {{"share", Rounded(v.Difficulty())}, {"threeStars", v.uniformThreeStars}, {"plans", v.uniformPlans}};
    l["tolerance"] = {{"share", Rounded(v.tolerance.Share())},
                      {"threeStars", v.tolerance.threeStars},
                      {"plays", v.tolerance.plays},
                      {"refused", v.tolerance.refused}};
    l["onePiece"] = {{"plays", v.onePiece.plays},
                     {"untouched", v.onePiece.untouched},
                     {"untouchedPlayed", v.onePiece.untouchedPlayed},
                     {"wins", v.onePiece.wins},
                     {"threeStarWins", v.onePiece.threeStarWins},
                     {"bestStars", v.onePiece.bestStars},
                     {"bestMove", v.onePiece.bestMove}};
    l["referencePieces"] = v.referencePieces;
    if (v.cheaperEnergy)
        l["cheaper"] = {{"energy", *v.cheaperEnergy}, {"move", v.cheaperMove}};
    else
        l["cheaper"] = nullptr;
    // The floor and its reason are written together or not at all, as the reader demands the
    // reason whenever the floor is there.
    if (v.floor) {
        l["floor"] = *v.floor;
        l["why"] = v.why;
    }
    return l;
}

// Reads the whole record or throws: one bad entry fails the call, and no partial map is returned.
std::map<std::string, LevelVerdict> ReadVerdicts(const fs::path& file) {
    const Platform::Json record = Platform::ReadJsonFile(file);
    const std::string name = file.string();
    if (!record.is_object() || !record.contains("levels") || !record["levels"].is_object())
        throw Platform::DataError(name, "/levels", "expected an object of levels by name");
    const Platform::Json& levels = record["levels"];
    std::map<std::string, LevelVerdict> verdicts;
    for (auto it = levels.begin(); it != levels.end(); ++it)
        verdicts.emplace(it.key(), VerdictFromJson(it.value(), name, "/levels/" + it.key()));
    return verdicts;
}

// Gives the full text of the record, ready to be written to a file. A level in the order without a
// verdict is passed over.
std::string VerdictsText(const std::map<std::string, LevelVerdict>& verdicts, const std::vector<std::string>& order) {
    Platform::Json levels = Platform::Json::object();
    const auto add = [&](const std::string& level, const LevelVerdict& v) { levels[level] = VerdictJson(v); };
    // The level list's order first, then any level the list no longer holds, by name.
    for (const std::string& level : order)
        if (auto it = verdicts.find(level); it != verdicts.end()) add(level, it->second);
    // Verdicts outside the list are kept rather than dropped; the map's sorting gives their order.
    for (const auto& [level, v] : verdicts)
        if (std::find(order.begin(), order.end(), level) == order.end()) add(level, v);
    Platform::Json record = Platform::Json::object();
    record["levels"] = std::move(levels);
    std::string out;
    Render(record, 0, "", "", out);
    return out;
}

}  // namespace Walkers
