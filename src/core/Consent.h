#pragma once

namespace Hypercasual::Template {

/// The player's answer to the consent panel, kept in the preferences under "npa": -1 or absent not
/// answered, 0 accepted, 1 declined. The services start only after acceptance.
class Consent {
public:
    static constexpr const char* kKey = "npa";
    static constexpr int kNotAnswered = -1;
    static constexpr int kAccepted = 0;
    static constexpr int kDeclined = 1;

    /// The stored answer, `kNotAnswered` when there is none.
    static int Value();
    static bool IsAccepted() { return Value() == kAccepted; }
    /// Stores the answer (or `kNotAnswered`, to ask again).
    static void Set(int answer);
};

}  // namespace Hypercasual::Template
