// A bench card: its EEPROM kept in the bench state, unplugging, the video status and several
// threads at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <mutex>

#include "support/BenchFixture.h"
#include "hwsim/bench/Bench.h"
#include "hwsim/chips/PllTuner.h"
#include "platform/TestThread.h"
#include "platform/durablefile.h"

namespace hwsim {
namespace {

// Every test builds its bench from this text: card 0 is a 713x BDA card on tuner 95 with its
// EEPROM seeded from three bytes, card 1 a 713x_4 card on tuner 5 with no seed, and one station
// sits at 49750 kHz.
constexpr const char* kTwoCards = R"({"cards": [
    {"kind": "713x BDA Analog Capture", "tuner": 95, "eeprom": {"hex": "11 22 33"}},
    {"kind": "713x_4 TV Card Capture", "tuner": 5}],
  "stations": [{"kHz": 49750}]})";

class CardTest : public BenchFixture {
protected:
    // A sub-addressed one-byte write through the card's own bus to the EEPROM at 8-bit bus address
    // 0xA0, with `offset` as the sub-address; callers assert Ack.
    static I2CResult WriteByte(Card& card, BYTE offset, BYTE value) { return card.Bus().WriteSub(0xA0, offset, &value, 1); }
};

TEST_F(CardTest, EepromWrittenInOneRunIsThereAtTheNext) {
    std::string stateFile;
    {
        std::mutex lock;
        std::vector<std::string> calls;
        platform::RecordFileCalls([&](const std::string& call) {
            std::lock_guard<std::mutex> guard(lock);
            calls.push_back(call);
        });
        auto bench = Bench::FromText(kTwoCards);
        Card& card = *bench->Cards()[0];
        stateFile = card.StateFile();
        // The name is the kind with spaces turned to underscores, plus the card's index: "713x BDA
        // Analog Capture" at index 0 gives 713x_BDA_Analog_Capture-0.bin.
        EXPECT_EQ((dir / "state" / "eeprom" / "713x_BDA_Analog_Capture-0.bin").string(), stateFile);
        EXPECT_FALSE(std::filesystem::exists(stateFile));  // nothing written yet
        // The first store makes the file through a temporary, which takes five calls. The second
        // only syncs the file in place, which takes one, giving the six checked below.
        ASSERT_EQ(I2CResult::Ack, WriteByte(card, 0x41, 0x5A));
        ASSERT_EQ(I2CResult::Ack, WriteByte(card, 0x42, 0x5B));
        EXPECT_TRUE(card.StateKept());
        platform::RecordFileCalls(nullptr);
        // The folder made kept in its parent; the file made whole beside its place, synced,
        // renamed in; each later store synced in its place.
        ASSERT_EQ(calls.size(), 6u);
        // The temporary's name is taken from the second call by dropping its six-character "write
        // " prefix.
        const std::string made = calls[1].substr(6);
        // rfind from position 0 checks that the name starts with the state file's path and a dot.
        EXPECT_EQ(made.rfind(stateFile + ".", 0), 0u) << made;
        EXPECT_EQ(calls, (std::vector<std::string>{"sync-folder " + (dir / "state").string(), "write " + made,
                                                   "sync " + made, "rename " + made + " " + stateFile,
                                                   "sync-folder " + (dir / "state" / "eeprom").string(),
                                                   "sync " + stateFile}));
        // Written through: the file has the whole chip at once.
        auto bytes = ReadBytes(stateFile);
        ASSERT_EQ(256u, bytes.size());
        // Byte 0 comes from the bench seed, not from any write in this run.
        EXPECT_EQ(0x11, bytes[0]);
        EXPECT_EQ(0x5A, bytes[0x41]);
        ASSERT_EQ(I2CResult::Ack, WriteByte(card, 0xFF, 0x01));
        EXPECT_EQ(0x01, ReadBytes(stateFile)[0xFF]);
        EXPECT_FALSE(std::filesystem::exists(Bench::StateFileFor(bench->Cards()[1]->Kind(), 0)));
    }
    // A killed run's temporary (of a process number past the kernel's limit) is removed at the
    // next start; a live process's stays.
    const std::string left = stateFile + ".99999999-1.new", live = stateFile + "." + std::to_string(getppid()) + "-1.new";
    for (const std::string& path : {left, live}) std::ofstream(path) << "cut";
    // A new bench on the same folder loads card 0's EEPROM from the kept file rather than from the
    // bench seed alone.
    auto bench = Bench::FromText(kTwoCards);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(live));
    Card& card = *bench->Cards()[0];
    BYTE value = 0;
    ASSERT_EQ(I2CResult::Ack, card.Bus().ReadSub(0xA0, 0x41, &value, 1));
    EXPECT_EQ(0x5A, value);
    EXPECT_EQ(0x01, card.Eeprom().Peek(0xFF));
    EXPECT_EQ(0x11, card.Eeprom().Peek(0));
    // The other card still starts from the bench.
    EXPECT_EQ(std::vector<BYTE>(256, 0xFF), bench->Cards()[1]->Eeprom().Contents());
}

TEST_F(CardTest, StateFileThatIsNoImageIsRefused) {
    const auto* kind = FindCardKind("713x BDA Analog Capture");
    std::filesystem::create_directories(dir / "state" / "eeprom");
    std::ofstream(Bench::StateFileFor(*kind, 0), std::ios::binary) << "short";
    try {
        Bench::FromText(kTwoCards);
        FAIL() << "a 5-byte state file was taken for an EEPROM";
    } catch (const BenchError& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find("holds 5 bytes")) << error.what();
    }
}

TEST_F(CardTest, UnplugRunsEveryHookOnceAndTellsLateComersAtOnce) {
    auto bench = Bench::FromText(kTwoCards);
    Card& card = *bench->Cards()[0];
    int first = 0, removed = 0, late = 0;
    card.OnUnplug([&] { ++first; });
    const int id = card.OnUnplug([&] { ++removed; });
    card.RemoveUnplugHook(id);
    card.Unplug();
    card.Unplug();
    EXPECT_FALSE(card.IsPlugged());
    EXPECT_TRUE(bench->Cards()[1]->IsPlugged());
    EXPECT_EQ(1, first);
    EXPECT_EQ(0, removed);
    // On a card that is already unplugged, a new hook runs at once, inside OnUnplug.
    card.OnUnplug([&] { ++late; });
    EXPECT_EQ(1, late);
}

TEST_F(CardTest, VideoStatusFollowsTheTunerOntoAStation) {
    auto bench = Bench::FromText(kTwoCards);
    Card& card = *bench->Cards()[1];  // tuner 5: PLL at 0xC0
    EXPECT_EQ(0u, card.Bridge().Read(Saa713x::kVideoStatus) & 1);
    // Integer arithmetic: (38900 + 49750) * 16 = 1418400, and over 1000 that gives 1418, or
    // 0x058A. It is sent high byte first as 0x05 then 0x8A, followed by two control bytes.
    const WORD n = WORD((38900 + 49750) * 16 / 1000);
    const BYTE program[4] = {BYTE(n >> 8), BYTE(n), 0xCE, 0x01};
    ASSERT_EQ(I2CResult::Ack, card.Bus().WriteRaw(0xC0, program, 4));
    EXPECT_EQ(1u, card.Bridge().Read(Saa713x::kVideoStatus) & 1);
    // Removing the station clears the bit with no retune, so the status follows the RF side.
    bench->Rf().RemoveStation(49750);
    EXPECT_EQ(0u, card.Bridge().Read(Saa713x::kVideoStatus) & 1);
}

TEST_F(CardTest, ChipsOfARoleCanBeRefitted) {
    auto bench = Bench::FromText(kTwoCards);
    Card& card = *bench->Cards()[0];
    PllTuner::Options options;
    options.address7 = 0x63;
    // Adding under a role that is taken replaces the chip: the old tuner at 7-bit 0x61 leaves the
    // bus, and the new one answers at 0x63.
    card.AddChip("tuner", std::make_unique<PllTuner>(card.Rf(), options));
    EXPECT_EQ(nullptr, card.Bus().DeviceAt(0x61));
    EXPECT_EQ(card.Chip("tuner"), card.Bus().DeviceAt(0x63));
    card.RemoveChip("tuner");
    EXPECT_EQ(nullptr, card.Chip("tuner"));
    EXPECT_EQ(nullptr, card.Bus().DeviceAt(0x63));
}

TEST_F(CardTest, SeveralThreadsUseOneCardAtOnce) {
    auto bench = Bench::FromText(kTwoCards);
    Card& card = *bench->Cards()[0];
    std::atomic<bool> writing{true};
    platform::test::TestThread writer([&] {
        // Offset k gets 255 - k, so offset 0 gets 0xFF and offset 0xFF gets 0. The checks at the
        // end rely on this pattern.
        for (int offset = 0; offset < 256; ++offset) ASSERT_EQ(I2CResult::Ack, WriteByte(card, BYTE(offset), BYTE(255 - offset)));
        writing = false;
    });
    platform::test::TestThread reader([&] {
        while (writing) {
            BYTE block[8];
            ASSERT_EQ(I2CResult::Ack, card.Bus().ReadSub(0xA0, 0x80, block, 8));
        }
    });
    platform::test::TestThread tuner([&] {
        // These are the same divider bytes that 49750 kHz gives in the video status test.
        const BYTE program[4] = {0x05, 0x8A, 0xCE, 0x01};
        const BYTE openGate[2] = {0x21, 0xC0};  // the model-95 tuner sits behind the TDA8290's gate
        ASSERT_EQ(I2CResult::Ack, card.Bus().WriteRaw(0x96, openGate, 2));
        while (writing) {
            ASSERT_EQ(I2CResult::Ack, card.Bus().WriteRaw(0xC2, program, 4));
            BYTE status = 0;
            ASSERT_EQ(I2CResult::Ack, card.Bus().ReadRaw(0xC3, &status, 1));
            card.Bridge().Read(Saa713x::kVideoStatus);
        }
    });
    platform::test::TestThread gpio([&] {
        // The pattern (i & 3) << 12 cycles through 0x0000, 0x1000, 0x2000 and 0x3000.
        for (DWORD i = 0; writing; ++i) {
            card.Bridge().Write(Saa713x::kGpioMode, 0x3000);
            card.Bridge().Write(Saa713x::kGpioMode, 0x80003000);
            card.Bridge().Write(Saa713x::kGpioStatus, (i & 3) << 12);
            card.Bridge().Read(Saa713x::kGpioStatus);
        }
    });
    platform::test::TestThread unplugWatcher([&] { card.OnUnplug([] {}); });
    writer.Join();
    reader.Join();
    tuner.Join();
    gpio.Join();
    unplugWatcher.Join();
    // Every byte, in the chip and in the state file, matches the writer's pattern, so the
    // concurrent traffic lost no store.
    for (int offset = 0; offset < 256; ++offset) ASSERT_EQ(BYTE(255 - offset), card.Eeprom().Peek(offset));
    auto bytes = ReadBytes(card.StateFile());
    ASSERT_EQ(256u, bytes.size());
    for (int offset = 0; offset < 256; ++offset) ASSERT_EQ(BYTE(255 - offset), bytes[offset]);
}

}  // namespace
}  // namespace hwsim
