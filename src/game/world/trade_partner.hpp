#pragma once
// What a trading character asks of the friendly character it sits on.

#include <string>

namespace qf {

/// The friendly character behind a trader, as the trader drives it: one of its states ("talk",
/// "give", "idle") entered on this device alone, whatever body and states the character has.
class TradePartner {
public:
    virtual ~TradePartner() = default;
    /// Enters the state of that name here only, turned to the player of that nickname when the
    /// state faces someone; false when the character has no such state.
    virtual bool EnterLocalState(const std::string& nameState, const std::string& playerName) = 0;
};

} // namespace qf
