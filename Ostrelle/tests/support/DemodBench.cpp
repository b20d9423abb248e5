/*
 * Gives each test a bench with one card. Fit replaces the bench with a single 713x_4 card carrying
 * the chosen tuner model, wraps it in a card object over the Qel access, and has the card make the
 * tuner. Registers and WritesTo then read back what the tuner code did to the chips and the bus.
 */
#include "support/DemodBench.h"

#include "hwsim/bus/RegisterFileDevice.h"

void DemodBench::TearDown()
{
    tuner.reset();
    card.reset();
    CardBench::TearDown();
}

void DemodBench::Fit(int model, const std::string& stations, const std::string& fmStations)
{
    // Old objects are dropped before Load replaces the bench they were bound to.
    tuner.reset();
    card.reset();
    // For model 5 with the defaults, this gives {"cards": [{... "tuner": 5}], "stations": [],
    // "fmStations": []}.
    const std::string bench = R"({"cards": [{"kind": "713x_4 TV Card Capture", "tuner": )" + std::to_string(model) +
                              R"(}], "stations": )" + stations + R"(, "fmStations": )" + fmStations + "}";
    Load(bench.c_str());
    card = MakeCard<CQelCardFilter>(Board(), ACCESS_KIND_QEL);
    if (model == 0) return;
    tuner = card->CreateTuner(model);
    ASSERT_NE(nullptr, tuner);
    // Clearing the log here leaves out the tuner's own setup traffic, so WritesTo sees only what
    // the test does.
    Board().Bus().ClearLog();
}

std::vector<BYTE> DemodBench::Registers(const hwsim::I2CDevice* chip)
{
    auto* file = dynamic_cast<const hwsim::RegisterFileDevice*>(chip);
    if (file == nullptr) return {};
    return {file->Peek(0), file->Peek(1), file->Peek(2)};
}

std::vector<std::vector<BYTE>> DemodBench::WritesTo(BYTE address)
{
    std::vector<std::vector<BYTE>> writes;
    for (const hwsim::I2CTransfer& transfer : Board().Bus().Log())
        if (transfer.address == address && transfer.nackAt < 0) writes.push_back(transfer.data);
    return writes;
}
