#pragma once
// The windows that show a card's colours besides the card itself (the floating window and the
// web viewer) follow the card editor's colour buttons, so that the user sees the new colours
// wherever the card's texts appear.

#include <functional>
#include <initializer_list>
#include <vector>

namespace tavlo {

class CardColourFollower {
public:
    virtual ~CardColourFollower() = default;
    // Card colour index 1..19 (19: transparent) chosen in the card editor.
    virtual void followCardColour(int index) = 0;
    // Text colour index 1..9 chosen in the card editor.
    virtual void followTextColour(int index) = 0;
};

// Several followers as one.
class CardColourFollowers : public CardColourFollower {
public:
    CardColourFollowers(std::initializer_list<std::reference_wrapper<CardColourFollower>> all)
        : all_(all) {}
    void followCardColour(int index) override {
        for (CardColourFollower &f : all_)
            f.followCardColour(index);
    }
    void followTextColour(int index) override {
        for (CardColourFollower &f : all_)
            f.followTextColour(index);
    }

private:
    std::vector<std::reference_wrapper<CardColourFollower>> all_;
};

} // namespace tavlo
