// The rules a note's schedule keeps, asked by every command and dialog that
// changes a reminder, an expiry or a category: a reminder never comes after
// the expiry, and an unforgettable note never expires. A refusal is the
// message that tells the user why; nullptr when the change keeps the rules.
#pragma once

#include <cstdint>
#include <vector>

#include "logic/logic_texts.h"
#include "objectstore/projector.h"

namespace pelinor {

const TMessage* ReminderRefusal(const TNoteSchedule& schedule, TDateTime reminder);
// Every rule an expiry meets: not before the reminder, none on an
// unforgettable note.
const TMessage* ExpiryRefusal(const TNoteSchedule& schedule, TDateTime expiry);
// The order of reminder and expiry alone: the logic's own setter leaves the
// category to the object store, which refuses such a note when it is
// written.
const TMessage* ExpiryOrderRefusal(const TNoteSchedule& schedule, TDateTime expiry);
const TMessage* CategoryRefusal(const TNoteSchedule& schedule, std::uint8_t category);

// Brings a schedule edited as a whole into line with the rules: an expiry
// before the reminder moves to the reminder, an unforgettable note loses
// its expiry. Returns the messages of the corrections made, in order.
std::vector<const TMessage*> CorrectSchedule(TNoteSchedule& schedule);

}  // namespace pelinor
