#include "core/action/Say.h"

#include <cmath>

#include "core/PublishedGameTime.h"
#include "core/perception/GameState.h"

namespace action {

Say::Say(const std::string& text) : mSayText(text) {}

int Say::timeStamp(std::optional<float> gameTime) {
    if (!gameTime)
        return 0;
    // Rounded, as the hearing side rounds its own time: times come with two decimals, and
    // the float nearest to 0.12 is a little less than 0.12.
    const double hundredths = std::round(static_cast<double>(*gameTime) * 100.0);
    // Far beyond any game's length, and well within what a long long counts exactly.
    if (!(hundredths >= 0.0 && hundredths < 1e15))
        return 0;
    return static_cast<int>(static_cast<long long>(hundredths) % 100);
}

std::string Say::command() const {
    const char letter = perception::GameState::getTeamIndex() == serversetting::TI_LEFT ? 'L' : 'R';
    std::string text = "(say ";
    text += letter;
    text += std::to_string(timeStamp(core::PublishedGameTime::newest()));
    text += ',';
    text += mSayText;
    text += ')';
    return text;
}

}  // namespace action
