/*
 * Starts the social SDK only when two conditions hold: the player's consent, which Awake checks
 * before it calls Init, and the settings switch, which Init checks itself. Init does not look at
 * consent, so any other caller must have the answer first.
 */
#include "services/FbProxy.h"

#include "core/CommonSettings.h"
#include "platform/services/ServiceCallSink.h"
#include "platform/services/SocialSdk.h"
#include "core/Consent.h"

namespace Hypercasual::Template::Services {

void FbProxy::Awake() {
    if (Consent::IsAccepted()) Init();
}

void FbProxy::Stop() {
    Platform::ReportServiceCall("FbProxy.Stop()");
    _isInited = false;
}

void FbProxy::Init() {
    Platform::ReportServiceCall("FbProxy.Init()");
    const CommonSettings& settings = CommonSettings::Required();
    // The call has been reported by now, but the SDK is not started and IsInited keeps its value.
    if (!settings.UseFacebook()) return;
    Platform::SocialStartOptions options;  // no client token, no authorisation response, locale "en_US"
    options.cookie = true;
    options.logging = true;
    options.status = true;
    options.pageMarkup = false;
    options.frictionlessRequests = true;
    options.locale = "en_US";
    Platform::SocialSdk::Start(settings.FbAppId(), options);
    _isInited = true;
}

}  // namespace Hypercasual::Template::Services
