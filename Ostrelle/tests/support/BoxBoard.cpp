/*
 * Builds a simulated board for the box and Fimbrel tests: a card of a test-only kind with a blank
 * 256-byte EEPROM and a PLL module, the register-file chips of the family, the family's driver,
 * and a capture filter over that driver. The constructor goes card, chips, driver, filter, because
 * each is built on the one before; the destructor releases them in the reverse order. Tuner and
 * Chip find chips on the card by role, and Clear empties the driver's wire log and the bus log.
 */
#include "support/BoxBoard.h"

#include <atomic>
#include <filesystem>

#include "hwsim/boards/CaptureFilter.h"
#include "hwsim/drivers/BoxDriver.h"
#include "hwsim/drivers/FimbrelDriver.h"
#include "platform/runtime.h"

namespace {

// The last field is 0xA2 here and 0xA0 for the Fimbrel kind, the two EEPROM addresses the header
// gives.
const hwsim::CardKind kBoxKind{"Test Encoder Box", "Test Box Crossbar", "Test Box Tuner", &hwsim::StandardPinLayout,
                               0xA2};
const hwsim::CardKind kFimbrelKind{"Test Fimbrel Card", "Test Fimbrel Crossbar", "Test Fimbrel Tuner",
                                   &hwsim::StandardPinLayout, 0xA0};
constexpr int kPllModel = 4;  // a PLL module at 0xC0 with the 38.9 MHz IF

// The atomic counter gives each board its own board-N.bin, and the remove call makes the card
// start without state saved by an earlier run.
std::string FreshStateFile()
{
    static std::atomic<int> next{0};
    const std::filesystem::path dir = std::filesystem::path(platform::StateDir()) / "boxboards";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / ("board-" + std::to_string(next++) + ".bin");
    std::filesystem::remove(file);
    return file.string();
}

}  // namespace

BoxBoard::BoxBoard(Family family) : m_rf({{55250, "E3"}})
{
    hwsim::CardSpec desc;
    desc.kind = family == Family::Fimbrel ? &kFimbrelKind : &kBoxKind;
    desc.tunerModel = kPllModel;
    // 256 bytes of 0xFF, as in an erased EEPROM.
    desc.eeprom.assign(256, 0xFF);
    m_card = std::make_unique<hwsim::Card>(desc, m_rf, FreshStateFile());
    // Chips take 7-bit addresses; 0x5D shifted left is the 8-bit 0xBA of the remote controller,
    // and 0x61 gives the Wolbry chip's 0xC2.
    auto fit = [this](const char* role, BYTE address7) {
        m_card->AddChip(role, std::make_unique<hwsim::RegisterFileDevice>(address7, 256));
    };
    fit("remote", 0x5D);
    if (family == Family::Fimbrel) {
        m_driver = std::make_shared<hwsim::FimbrelDriver>(*m_card);
    } else {
        fit("decoder", 0x21);
        fit("device43", 0x43);
        if (family == Family::WolbryBox) fit("wolbry", 0x61);
        m_driver = std::make_shared<hwsim::BoxDriver>(*m_card);
    }
    auto* filter = new hwsim::CaptureFilter(m_driver);
    // From here on the filter is reached only through m_filter, which keeps the reference that
    // QueryInterface added.
    filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&m_filter));
    filter->Release();
}

// The filter goes first because it holds the driver, and the driver goes before the card it was
// built over.
BoxBoard::~BoxBoard()
{
    m_filter.Release();
    m_driver.reset();
    m_card.reset();
}

hwsim::PllTuner& BoxBoard::Tuner() { return bench_parts::ChipOf<hwsim::PllTuner>(Card(), "tuner"); }

hwsim::RegisterFileDevice& BoxBoard::Chip(const std::string& role)
{
    return bench_parts::ChipOf<hwsim::RegisterFileDevice>(Card(), role);
}

void BoxBoard::Clear()
{
    m_driver->Log().Clear();
    m_card->Bus().ClearLog();
}
