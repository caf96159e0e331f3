#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Ref.h"

namespace Platform {
class Engine;
class GameObject;
}  // namespace Platform

namespace Walkers {

/// `walkers --watch`: rebuilds the level being played when its file, or a template it is built from, is
/// saved. Polls the files' times from the frame loop; the new level keeps the camera where it was and the
/// placed pieces that still fit, and starts in planning. A file that does not read or build leaves the
/// running level as it was and shows the error on screen and in the log until a save mends it.
class LevelWatcher {
public:
    /// How often the files are looked at, in seconds of real time.
    static constexpr double kPollSeconds = 0.25;

    explicit LevelWatcher(Platform::Engine& engine) : _engine(engine) {}
    ~LevelWatcher();
    LevelWatcher(const LevelWatcher&) = delete;
    LevelWatcher& operator=(const LevelWatcher&) = delete;

    /// Once a frame, before it runs; `now` is real time in seconds.
    void Tick(double now);
    /// Looks at the files now, whatever the time.
    void Poll();

    /// The asset paths being watched (the level's file first).
    std::vector<std::string> Watched() const;
    /// The last reload's error; empty once a reload succeeded.
    const std::string& Error() const { return _error; }
    int Reloads() const { return _reloads; }
    /// Pieces put back by the last reload, and how many there were.
    int PiecesKept() const { return _kept; }
    int PiecesBefore() const { return _piecesBefore; }

private:
    struct Stamp {
        std::pair<long long, long> modified{}, changed{};  // seconds and nanoseconds
        std::uintmax_t size = 0;
        std::uintmax_t inode = 0;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };
    struct Piece {
        int kind;
        glm::vec3 position;
        float yaw;
    };

    Stamp StampOf(const std::string& path) const;
    /// Stamps the level's files; gives those whose text differs from what built the level.
    std::vector<std::string> Watch();
    std::vector<Piece> PlacedPieces() const;
    static bool SamePieces(const std::vector<Piece>& a, const std::vector<Piece>& b);
    void Reload(const std::vector<std::string>& changed);
    void Restore();
    void ShowError(const std::string& message);
    void HideError();

    Platform::Engine& _engine;
    std::string _level;
    std::map<std::string, Stamp> _stamps;
    double _lastPoll = -1.0;
    std::string _error;
    int _reloads = 0;
    Platform::Ref<Platform::GameObject> _overlay;
    // The state a reload carries over, put back once the new level has started.
    int _restoreFrames = -1;
    bool _wasStarted = false;
    bool _hadCamera = false;
    glm::vec3 _camera{0.0f};
    std::vector<std::string> _stale;  // files to rebuild from at the next poll
    std::vector<Piece> _plan;         // the pieces the player placed, put back by every reload
    std::vector<Piece> _restored;     // what the last reload put back
    int _kept = 0;
    int _piecesBefore = 0;
};

}  // namespace Walkers
