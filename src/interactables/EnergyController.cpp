/*
 * Changes the energy first and raises the event afterwards, so a listener already reads the new
 * value.
 */
#include "interactables/EnergyController.h"

namespace Hypercasual::Template::GameplaySystem {

void EnergyController::Spend(int num) {
    _energy -= num;
    EnergyNumChanged.Invoke();
}

void EnergyController::Add(int num) {
    _energy += num;
    EnergyNumChanged.Invoke();
}

}  // namespace Hypercasual::Template::GameplaySystem
