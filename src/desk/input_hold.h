#pragma once
// Mouse and key input is never handled in the middle of an operation (a press on a card, a save
// pass, a presentation, a move between folders, a change-poll tick, the card editor's save).
// Where an operation lets pending events run, timers, paints and the results of other threads
// run as usual, but mouse and key input among them is dropped, as the desk's busy rule refuses
// it: the second click of a double click must not run inside the first one's save pass.

namespace tavlo {

// Lets pending events run; mouse and key input among them is dropped. A modal window that one
// of these events opens still takes its input.
void letPendingEventsRun();

// One operation for as long as it lives; operations nest. When the outermost one ends, input
// that arrived during it and is still waiting is dropped too, not handled afterwards as if it
// were new.
class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;
};

} // namespace tavlo
