// The parts of a bench that fixtures hand out to their tests: a part that is not there, or not of
// the kind asked, fails the test that asked with the part's name (an exception the test runner
// reports), rather than taking the whole test binary down.
#pragma once

#include <stdexcept>
#include <string>

#include "hwsim/bench/Bench.h"
#include "hwsim/boards/Card.h"

namespace bench_parts {

template <class Part>
Part& Present(Part* part, const std::string& what)
{
    if (part == nullptr) throw std::logic_error(what + " is not there");
    return *part;
}

// Card `index` of the bench.
inline hwsim::Card& CardOf(const hwsim::Bench* bench, size_t index)
{
    const hwsim::Bench& plugged = Present(bench, "the bench");
    if (index >= plugged.Cards().size()) throw std::logic_error("the bench has no card " + std::to_string(index));
    return *plugged.Cards()[index];
}

// The card's chip in `role`, as the chip kind the test drives.
template <class Chip>
Chip& ChipOf(const hwsim::Card& card, const std::string& role)
{
    return Present(dynamic_cast<Chip*>(card.Chip(role)),
                   std::string("a chip of that kind as \"") + role + "\" on " + card.FriendlyName());
}

}  // namespace bench_parts
