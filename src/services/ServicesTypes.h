#pragma once

namespace Platform {
class TypeRegistry;
}

namespace Hypercasual::Template {

/// Registers the proxies of the outside services (adverts, analytics, social).
void RegisterServicesTypes(Platform::TypeRegistry& registry);

}  // namespace Hypercasual::Template
