/*
 * Answers questions about the device language and decides which web addresses may leave the game.
 * OpenURL checks an address with IsOpenableUrl, then hands it to the registered backend or, with
 * none, stores it in a list. The language belongs to the current engine, while the backend, the
 * list and the focus count are process-wide and carry over from one engine to the next.
 */
#include "platform/services/Application.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"

namespace Platform {

namespace {

Application::UrlBackend g_urlBackend = nullptr;
std::vector<std::string> g_openedUrls;
int g_focusLosses = 0;

// Only text is lowered, so prefix must already be lower case. The cast matters because tolower is
// undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Control characters would garble the log line; show them as '?'.
std::string Printable(const std::string& url) {
    std::string out = url.substr(0, 200);
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) ch = '?';
    }
    return out;
}

}  // namespace

const std::string& Application::DeviceLanguage() {
    static const std::string fallback = EngineOptions{}.deviceLanguage;
    return Engine::HasCurrent() ? Engine::Current().deviceLanguage() : fallback;
}

void Application::SetDeviceLanguage(std::string code) {
    Engine::Current().SetDeviceLanguage(std::move(code));
}

bool Application::IsOpenableUrl(const std::string& url) {
    std::size_t hostStart = 0;
    if (StartsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    if (hostStart >= url.size() || url[hostStart] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7F;
    });
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        // The refused address may hold anything, hence Printable, which also cuts it to 200 bytes.
        Log::Error("Application: refused to open '{}': only http and https addresses are opened",
                   Printable(url));
        return false;
    }
    if (g_urlBackend) {
        Log::Info("Application: opening {}", url);
        g_urlBackend(url);
        // True means the address was handed over; the backend returns nothing, so its outcome is
        // not known here.
        return true;
    }
    Log::Info("Application: no browser in this run; would open {}", url);
    g_openedUrls.push_back(url);
    return true;
}

void Application::NoteFocusLost() {
    ++g_focusLosses;
}

int Application::FocusLosses() {
    return g_focusLosses;
}

void Application::SetUrlBackend(UrlBackend backend) {
    g_urlBackend = backend;
}

const std::vector<std::string>& Application::OpenedUrls() {
    return g_openedUrls;
}

void Application::ClearOpenedUrls() {
    g_openedUrls.clear();
}

}  // namespace Platform
