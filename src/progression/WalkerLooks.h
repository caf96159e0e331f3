#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Hypercasual::Template::GameplaySystem {

class Progression;
struct LookData;

/// The walker looks the player owns and the one they wear, kept in the preferences under keys of their
/// own ("looksOwned": a JSON array of look names; "lookChosen": one name).
///
/// A purchase is written so that a kill at any point keeps the stars and the look together: first a
/// record of the purchase ("lookPurchase": the look, its price, the stars before), then the spent stars
/// (the progression record), then the owned list and the choice, and last the record goes. A load that
/// finds the record finishes the purchase, paying for it when the stars were not saved yet, so the look
/// is bought exactly once. A stored value the game cannot read is kept verbatim under
/// "<key>.unreadable.1" (older ones moving down to ".5") and play goes on with what could be read; owned
/// names no longer in the settings are kept, never shown.
class WalkerLooks {
public:
    static constexpr const char* kOwnedKey = "looksOwned";
    static constexpr const char* kChosenKey = "lookChosen";
    static constexpr const char* kPurchaseKey = "lookPurchase";
    /// How many unreadable values of one key are kept.
    static constexpr int kUnreadableKept = 5;
    /// "<key>.unreadable.<n>", n from 1 (the latest) to `kUnreadableKept`: where values that could not be
    /// read are kept.
    static std::string UnreadableKey(std::string_view key, int n = 1);

    enum class BuyResult { Bought, AlreadyOwned, UnknownLook, NotEnoughStars };

    /// Loads the owned looks and the choice, and finishes a purchase that a kill cut short. Pays through
    /// `progression`, which must outlive this.
    explicit WalkerLooks(Progression& progression);

    /// Owned looks in the order they were bought, the free first look first.
    const std::vector<std::string>& Owned() const { return _owned; }
    bool IsOwned(std::string_view name) const;
    /// The look the walkers wear: always one the settings know and the player owns.
    const std::string& Chosen() const { return _chosen; }
    /// The settings' entry of `Chosen`.
    const LookData& ChosenLook() const;

    /// Pays the look's price, owns it and wears it, and saves all of it; nothing changes unless it gives
    /// `Bought`.
    BuyResult Buy(const std::string& name);
    /// Wears an owned look; false (and nothing changes) for one not owned.
    bool Choose(const std::string& name);

private:
    void LoadOwned();
    void LoadChosen();
    void FinishPurchase();
    void SaveOwnedAndChosen();
    void Own(const std::string& name);

    Progression& _progression;
    std::vector<std::string> _owned;
    std::string _chosen;
};

}  // namespace Hypercasual::Template::GameplaySystem
