/*
 * Records the consent answer first, then passes it on to the service proxies, skipping any that
 * has no instance.
 */
#include "ui/UIConsent.h"

#include "core/Consent.h"
#include "services/AdsProxy.h"
#include "services/FbProxy.h"
#include "services/GameAnaylticsProxy.h"

namespace Hypercasual::Template::UI {

void AcceptConsent() {
    Consent::Set(Consent::kAccepted);
    if (auto* analytics = Services::GameAnaylticsProxy::Instance()) {
        analytics->Init();
        // Has to follow Init, because the analytics proxy drops events until it is initialised.
        analytics->GDPRAccept();
    }
    if (auto* social = Services::FbProxy::Instance()) social->Init();
    if (auto* ads = Services::AdsProxy::Instance()) ads->Init();
}

void DeclineConsent() {
    // Read before Set replaces the answer; read afterwards it would be false, and no proxy would
    // be stopped.
    const bool wasAccepted = Consent::IsAccepted();
    Consent::Set(Consent::kDeclined);
    // A first "no" has nothing to stop: nothing was started.
    if (!wasAccepted) return;
    if (auto* analytics = Services::GameAnaylticsProxy::Instance()) analytics->Stop();
    if (auto* social = Services::FbProxy::Instance()) social->Stop();
    if (auto* ads = Services::AdsProxy::Instance()) ads->Stop();
}

}  // namespace Hypercasual::Template::UI
