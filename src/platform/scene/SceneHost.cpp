#include "platform/scene/SceneHost.h"

#include <algorithm>
#include <vector>

#include "platform/data/FatalError.h"

namespace Platform {

namespace {
// Live hosts, oldest first; the newest is current. A list, not a chain of "previous" pointers, so hosts may
// go in any order. Never freed, so logging from a static destructor still finds it.
std::vector<SceneHost*>& LiveHosts() {
    static auto* hosts = new std::vector<SceneHost*>();
    return *hosts;
}
}  // namespace

SceneHost& SceneHost::Current() {
    if (LiveHosts().empty()) throw FatalError("No engine is running");
    return *LiveHosts().back();
}

bool SceneHost::HasCurrent() {
    return !LiveHosts().empty();
}

void SceneHost::BecomeCurrent() {
    std::erase(LiveHosts(), this);
    LiveHosts().push_back(this);
}

void SceneHost::Leave() {
    std::erase(LiveHosts(), this);
}

}  // namespace Platform
