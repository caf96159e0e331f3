#pragma once

#include "core/localization/LocalizationParams.h"
#include "platform/data/Dictionary.h"

namespace Hypercasual::Template::Localization {

/// Translations by identifier; keys are exact and case-sensitive.
using LocalizationParamsDictionary = Platform::Dictionary<LocalizationParams>;

}  // namespace Hypercasual::Template::Localization
