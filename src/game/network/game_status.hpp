#pragma once
// The match status and its notices.

#include "engine/scene/component.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace qf {

/// The match status and its notices.
class GameStatus : public Component {
public:
    /// Players who reached the exit, so that their leaving reads as a finish.
    std::vector<std::string> finished;
    void FinishPlayer(const std::string& nickname) {
        if (std::find(finished.begin(), finished.end(), nickname) == finished.end())
            finished.push_back(nickname);
    }
};

} // namespace qf
