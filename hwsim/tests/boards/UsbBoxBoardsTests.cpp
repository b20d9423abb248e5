// The boards of the Wolbry, Elgrin and Wandry boxes and the Fimbrel card: each kind's driver,
// EEPROM address, key controller wiring and devices, the line that holds a fitted Xceive chip
// in reset, and the Fimbrel encoder's own settings set.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/BenchParts.h"
#include "dshow.h"
#include "hwsim/bench/BenchDevices.h"
#include "hwsim/boards/EncoderFilter.h"
#include "hwsim/chips/I2CKeyController.h"
#include "hwsim/chips/XceiveTuner.h"
#include "hwsim/drivers/BoxDriver.h"
#include "hwsim/drivers/FimbrelDriver.h"
#include "hwsim/drivers/VendorCommandDriver.h"
#include "support/BenchFixture.h"

namespace hwsim {
namespace {

// Holds one board kind's expectations: its driver, the EEPROM's 7-bit address, the key
// controller's ready and key registers, which optional devices exist, and the host line mask that
// resets an Xceive tuner.
struct BoardRow {
    const char* kind;
    bool (*driverIs)(KsDriver& driver);
    BYTE eeprom7;
    BYTE readyRegister;
    BYTE keyRegister;
    bool tunerDevice;
    bool tvAudioAndEncoder;
    DWORD xceiveReset;
};

// Instantiated per driver type, so each row can hold a plain function pointer.
template <class Driver>
bool Is(KsDriver& driver) {
    return dynamic_cast<Driver*>(&driver) != nullptr;
}

// The Wolbry box has the BoxDriver and an EEPROM at 0x51, as the MPEG-2 box does; only Fimbrel
// moves the key registers, to 0xAA and 0xAB.
const BoardRow kRows[] = {
    {"vorlane Wolbry Device", &Is<BoxDriver>, 0x51, 0x30, 0x31, true, false, BoxDriver::kTunerResetLine},
    {"Elgrin Capture", &Is<VendorCommandDriver>, 0x50, 0x30, 0x31, false, false, 1u << 1},
    {"Wandry Capture", &Is<VendorCommandDriver>, 0x50, 0x30, 0x31, false, false, 1u << 1},
    {"Conexant Fimbrel Video Capture", &Is<FimbrelDriver>, 0x50, 0xAA, 0xAB, true, true, FimbrelDriver::kTunerResetLine},
};

class UsbBoxBoardsTest : public BenchFixture {
protected:
    void Plug(const std::string& card) {
        // The devices are built over the bench, so they go before the bench is replaced.
        devices.reset();
        bench = Bench::FromText(R"({"cards": [)" + card + "]}");
        devices = std::make_unique<BenchDevices>(*bench);
    }
    void TearDown() override {
        devices.reset();
        bench.reset();
        BenchFixture::TearDown();
    }
    Card& Board() { return bench_parts::CardOf(bench.get(), 0); }

    std::unique_ptr<Bench> bench;
    std::unique_ptr<BenchDevices> devices;
};

TEST_F(UsbBoxBoardsTest, EachKindHasItsDriverEepromKeyControllerAndDevices) {
    for (const BoardRow& row : kRows) {
        Plug(std::string(R"({"kind": ")") + row.kind + R"(", "tuner": 5, "keys": [7]})");
        Card& board = Board();
        EXPECT_TRUE(row.driverIs(devices->Driver(board))) << row.kind;
        EXPECT_EQ(row.eeprom7, board.Eeprom().Address()) << row.kind;
        I2CKeyController& keys = board.KeyController();
        EXPECT_EQ(0x5D, keys.Address()) << row.kind;
        EXPECT_EQ(row.readyRegister, keys.Wiring().readyRegister) << row.kind;
        EXPECT_EQ(row.keyRegister, keys.Wiring().keyRegister) << row.kind;
        // The one key given on the bench leaves the ready register at 1 and the key register at 7,
        // both read by Peek.
        EXPECT_EQ(1, keys.Peek(row.readyRegister)) << row.kind;
        EXPECT_EQ(7, keys.Peek(row.keyRegister)) << row.kind;
        EXPECT_NE(0, devices->CaptureDevice(board)) << row.kind;
        EXPECT_NE(0, devices->CrossbarDevice(board)) << row.kind;
        // Elgrin and Wandry have no tuner device, and only Fimbrel has TV audio and an encoder.
        EXPECT_EQ(row.tunerDevice, devices->TunerDevice(board) != 0) << row.kind;
        EXPECT_EQ(row.tvAudioAndEncoder, devices->TVAudioDevice(board) != 0) << row.kind;
        EXPECT_EQ(row.tvAudioAndEncoder, devices->EncoderDevice(board) != 0) << row.kind;
    }
}

TEST_F(UsbBoxBoardsTest, AnXceiveChipIsHeldInResetByItsKindsLineOnly) {
    for (const BoardRow& row : kRows) {
        // Tuner 91 fits an Xceive chip, and every kind must accept one in the tuner role.
        Plug(std::string(R"({"kind": ")") + row.kind + R"(", "tuner": 91})");
        auto* chip = dynamic_cast<XceiveTuner*>(Board().Chip("tuner"));
        ASSERT_NE(nullptr, chip) << row.kind;
        Saa713x& lines = Board().Bridge();
        lines.DriveHostLines(1u << 18, 0);  // the SAA713x boards' line does nothing here
        EXPECT_FALSE(chip->InReset()) << row.kind;
        // Driving the kind's mask low holds the chip in reset; driving the same bits high releases
        // it.
        lines.DriveHostLines(row.xceiveReset, 0);
        EXPECT_TRUE(chip->InReset()) << row.kind;
        lines.DriveHostLines(row.xceiveReset, row.xceiveReset);
        EXPECT_FALSE(chip->InReset()) << row.kind;
    }
}

TEST_F(UsbBoxBoardsTest, FimbrelEncoderTakesItsSettingsOnItsOwnSetOnly) {
    Plug(R"({"kind": "Conexant Fimbrel Video Capture", "tuner": 5})");
    CComPtr<IKsPropertySet> settings;
    ASSERT_EQ(S_OK, platform::BindDevice(devices->EncoderDevice(Board()), IID_IKsPropertySet,
                                         reinterpret_cast<void**>(&settings)));
    BYTE bytes[4] = {1, 2, 3, 4};
    // The same id and bytes are taken on the Fimbrel set and refused on the general encoder set.
    EXPECT_EQ(S_OK, settings->Set(kFimbrelEncoderSet, 5, bytes, 4, bytes, 4));
    EXPECT_NE(S_OK, settings->Set(kEncoderPropertySet, 5, bytes, 4, bytes, 4));
    BYTE back[4] = {};
    DWORD returned = 0;
    EXPECT_EQ(S_OK, settings->Get(kFimbrelEncoderSet, 5, back, 4, back, 4, &returned));
    // The read-back returns the stored bytes, here 3 at index 2.
    EXPECT_EQ(3, back[2]);
}

}  // namespace
}  // namespace hwsim
