/*
 * Enters the advert, analytics and social proxies, in that order, in the registry the caller
 * supplies, and touches no other state.
 */
#include "services/ServicesTypes.h"

#include "platform/data/TypeRegistry.h"
#include "services/AdsProxy.h"
#include "services/FbProxy.h"
#include "services/GameAnaylticsProxy.h"

namespace Hypercasual::Template {

void RegisterServicesTypes(Platform::TypeRegistry& registry) {
    registry.Register<Services::AdsProxy>();
    registry.Register<Services::GameAnaylticsProxy>();
    registry.Register<Services::FbProxy>();
}

}  // namespace Hypercasual::Template
