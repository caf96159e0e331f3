#include "platform/services/Application.h"

namespace Platform {

namespace {
std::string& Language() {
    static std::string language = "en";
    return language;
}
}  // namespace

const std::string& Application::DeviceLanguage() {
    return Language();
}
void Application::SetDeviceLanguage(std::string code) {
    Language() = std::move(code);
}

}  // namespace Platform
