#include "platform/services/Application.h"

#include "platform/loop/Engine.h"

namespace Platform {

const std::string& Application::DeviceLanguage() {
    static const std::string fallback = EngineOptions{}.deviceLanguage;
    return Engine::HasCurrent() ? Engine::Current().deviceLanguage() : fallback;
}

void Application::SetDeviceLanguage(std::string code) {
    Engine::Current().SetDeviceLanguage(std::move(code));
}

}  // namespace Platform
