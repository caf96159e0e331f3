#pragma once

namespace Hypercasual::Template::UI {

/// The player's consent answer, the same whether it comes from the consent panel or, later, from the
/// settings: accepting keeps the answer and starts the analytics, social and ads services; declining keeps
/// the answer and stops what each of them can stop (see their `Stop`).
void AcceptConsent();
void DeclineConsent();

}  // namespace Hypercasual::Template::UI
