#pragma once

#include "platform/scene/Event.h"

namespace Hypercasual::Template::GameplaySystem {

/// The planning phase's energy budget. Unbounded both ways: callers ask `CanAfford` before they spend.
class EnergyController {
public:
    explicit EnergyController(int initialNum) : _energy(initialNum) {}

    int Energy() const { return _energy; }
    /// Equal is affordable.
    bool CanAfford(int num) const { return _energy >= num; }
    /// Spends without any check; the value may go below zero.
    void Spend(int num);
    void Add(int num);

    /// Raised after every `Spend` and `Add`, never on construction.
    Platform::Event<> EnergyNumChanged;

private:
    int _energy;
};

}  // namespace Hypercasual::Template::GameplaySystem
