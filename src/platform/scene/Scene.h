#pragma once

#include <string>

namespace Platform {

/// A loaded scene: what its objects belong to. The engine owns scenes; the special scene of objects kept
/// across loads has build index -1.
class Scene {
public:
    Scene(std::string name, std::string path, int buildIndex)
        : _name(std::move(name)), _path(std::move(path)), _buildIndex(buildIndex) {}

    const std::string& name() const { return _name; }
    const std::string& path() const { return _path; }
    int buildIndex() const { return _buildIndex; }

private:
    std::string _name;
    std::string _path;
    int _buildIndex;
};

}  // namespace Platform
