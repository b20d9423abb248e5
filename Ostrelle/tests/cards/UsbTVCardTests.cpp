// The EM28xx USB box cards opened as the station opens them (AddDeviceFilter) on each simulated
// box: the tuner from the box controller's type code or the EEPROM, the USB tuner at 0xC6 with
// its lock from the box's decoder, the crossbars' decoder input mode, the audio switch on the
// bridge GPIO bits, remote keys, the EEPROM through CEm2800Access; and the family's answers to
// missing access objects and failed reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/BenchParts.h"
#include "access/CustomDataAccess.h"
#include "cards/usb/Em2800Filter.h"
#include "cards/usb/Em2820Filter.h"
#include "cards/usb/Em2821Filter.h"
#include "cards/usb/UsbCard2881Filter.h"
#include "cards/usb/UsbTVBoxFilter.h"
#include "hwsim/bench/Bench.h"
#include "hwsim/bench/CardKind.h"
#include "hwsim/boards/Em28xxBox.h"
#include "hwsim/chips/VideoDecoder.h"
#include "hwsim/drivers/EmpiaDriver.h"
#include "platform/runtime.h"
#include "support/CardBench.h"
#include "tuners/TunerModuleOverrides.h"
#include "tuners/UsbTuner.h"

namespace {

// The EM28xx boxes, and those of them with the box controller, as the card-kind rows tell.
const std::vector<std::string> kBoxes =
    hwsim::CaptureNamesWhere([](const hwsim::CardKind& kind) { return hwsim::IsEm28xxBox(kind.captureName); });
// These are the EM28xx boxes that also carry a box controller, as their card-kind rows tell.
const std::vector<std::string> kControllerBoxes = hwsim::CaptureNamesWhere(
    [](const hwsim::CardKind& kind) { return hwsim::HasEm28xxBoxController(kind.captureName); });
constexpr float kStationKHz = 471250.0f;

class UsbBoxes : public CardBench {
protected:
    // The fixture loads nothing here; each test builds its own bench through Box.
    void SetUp() override {}

    // One box of `kind` with the tuner `model` fitted, a blank EEPROM and `extra` bench keys.
    hwsim::Card& Box(const std::string& kind, int model = 97, const std::string& extra = "") {
        // The box's saved state file is removed first, so each box starts with a blank EEPROM and
        // no state left over from earlier tests.
        std::filesystem::remove(hwsim::Bench::StateFileFor(*hwsim::FindCardKind(kind), 0));
        // `extra` is placed right after the tuner value inside the card object, so it must begin
        // with a comma. For example, model 92 with `, "tunerTypeCode": 6` gives `"tuner": 92,
        // "tunerTypeCode": 6`.
        const std::string bench = R"({"cards": [{"kind": ")" + kind + R"(", "tuner": )" + std::to_string(model) + extra +
                                  R"(}], "stations": [{"kHz": 471250}]})";
        Load(bench.c_str());
        return Board(0);
    }
    // The dynamic_cast yields null when the opened card is not a USB card.
    CUsbTVFilter* Open(hwsim::Card& board) { return dynamic_cast<CUsbTVFilter*>(OpenCard(board)); }
    CUsbTVCrossbarFilter* OpenCrossbar(hwsim::Card& board) {
        return dynamic_cast<CUsbTVCrossbarFilter*>(
            Graph().AddDeviceFilter(AM_KSCATEGORY_CROSSBAR, board.Kind().crossbarName, "Crossbar", 0, 0));
    }
    // This is a static_cast, so it is only valid on boards whose driver really is the Empia
    // driver.
    hwsim::EmpiaDriver& Empia(hwsim::Card& board) { return static_cast<hwsim::EmpiaDriver&>(Driver(board)); }
    static hwsim::RegisterFileDevice& Decoder(hwsim::Card& board) {
        return bench_parts::ChipOf<hwsim::RegisterFileDevice>(board, "decoder");
    }
    // Logged matches `text` as a substring anywhere in any line of the driver's log.
    bool Logged(hwsim::Card& board, const std::string& text) {
        const auto lines = Driver(board).Log().Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

// ---- which tuner ----

TEST_F(UsbBoxes, ControllerTypeCodeChoosesTheModelWithMakerT) {
    // Each pair maps a controller type code to the model it selects. Codes 7, 8 and 200 all end at
    // model 4.
    const std::pair<int, int> codes[] = {{1, 3}, {2, 2}, {3, 1}, {4, 14}, {5, 5}, {6, 11}, {7, 4}, {8, 4}, {200, 4}};
    for (const std::string& kind : kControllerBoxes) {
        for (auto [code, model] : codes) {
            // The full table runs only on "USB 2800 Video". The other controller boxes try only
            // codes 6 (model 11) and 200 (model 4).
            if (code != 6 && code != 200 && kind != "USB 2800 Video") continue;
            SCOPED_TRACE(kind + " code " + std::to_string(code));
            hwsim::Card& board = Box(kind, model, R"(, "tunerTypeCode": )" + std::to_string(code));
            CUsbTVFilter* card = Open(board);
            ASSERT_NE(nullptr, card);
            EXPECT_EQ(model, card->GetTunerModel());
            EXPECT_EQ('T', card->GetFactoryLetter());
        }
    }
}

TEST_F(UsbBoxes, TypeCode0LetsTheEepromDecideAndAnUnknownOrUnreadableModelIs93) {
    for (const std::string& kind : kBoxes) {
        SCOPED_TRACE(kind);
        // Only the 2821 keeps its maker letter and model at 0xD0 and 0xD1; the other boxes use
        // 0xC0 and 0xC1.
        const bool at_d0 = kind == "USB 2821 Video";
        hwsim::Card& board = Box(kind, 69);
        Poke(board, at_d0 ? 0xD0 : 0xC0, {'A', 69});
        CUsbTVFilter* card = Open(board);
        ASSERT_NE(nullptr, card);
        EXPECT_EQ(69, card->GetTunerModel());
        EXPECT_EQ('A', card->GetFactoryLetter());
    }
    hwsim::Card& unnamed = Box("USB 2800 Video", 93);
    // Model 250 is unknown, so the card falls back to 93. The box is opened a second time just to
    // read the model.
    Poke(unnamed, 0xC0, {'P', 250});
    ASSERT_NE(nullptr, Open(unnamed));
    EXPECT_EQ(93, Open(unnamed)->GetTunerModel());

    // With the EEPROM absent, both the model (93) and the letter ('T') are fallbacks.
    hwsim::Card& unreadable = Box("USB 2820 Video", 93, R"(, "faults": [{"chip": "eeprom", "kind": "absent"}])");
    CUsbTVFilter* card = Open(unreadable);
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(93, card->GetTunerModel());
    EXPECT_EQ('T', card->GetFactoryLetter());

    // A controller that does not answer reads as type code 0.
    hwsim::Card& silent = Box("USB 2800 Video", 92, R"(, "tunerTypeCode": 6, "faults": [{"chip": "remote", "kind": "absent"}])");
    Poke(silent, 0xC0, {'P', 92});
    ASSERT_NE(nullptr, (card = Open(silent)));
    EXPECT_EQ(92, card->GetTunerModel());
    EXPECT_EQ('P', card->GetFactoryLetter());
}

TEST_F(UsbBoxes, Model69InTheEepromWinsOverTheTypeCode) {
    // Type code 6 alone would choose model 11. Here model 69 read from the EEPROM decides, with
    // maker 'A'.
    hwsim::Card& board = Box("USB 2881 Video", 69, R"(, "tunerTypeCode": 6)");
    Poke(board, 0xC0, {'A', 69});
    CUsbTVFilter* card = Open(board);
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(69, card->GetTunerModel());
    EXPECT_EQ('A', card->GetFactoryLetter());
}

// The 2821 keeps its tuner at 0xD0 and 0xD1: read there on the first opening already, not only
// after its tuner was made.
TEST_F(UsbBoxes, The2821ReadsItsTunerAtD0AndD1FromTheFirstOpening) {
    hwsim::Card& board = Box("USB 2821 Video", 92);
    // The stale 'T' and 5 left at 0xC0 must be ignored on this box.
    Poke(board, 0xC0, {'T', 5});
    Poke(board, 0xD0, {'P', 92});
    CUsbTVFilter* card = Open(board);
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(92, card->GetTunerModel());
    EXPECT_EQ('P', card->GetFactoryLetter());
}

// ---- the USB tuner ----

TEST_F(UsbBoxes, Model97TunerWritesAtC6AndTakesItsLockFromTheBoxDecoder) {
    hwsim::Card& board = Box("USB 2800 Video", 97);
    Poke(board, 0xC0, {'P', 97});
    CUsbTVFilter* card = Open(board);
    ASSERT_NE(nullptr, card);
    auto* tuner = dynamic_cast<CTuner_P97*>(card->GetTuner());
    ASSERT_NE(nullptr, tuner);
    EXPECT_EQ(0xC6, tuner->GetWriteAddress());
    EXPECT_EQ(97, tuner->GetModelCode());
    BYTE demod = 0;
    ASSERT_TRUE(card->GetDemodAddress(&demod));
    EXPECT_EQ(0x4B, demod);

    // Before the first tune the tuner reports no lock. After tuning, the log shows a raw write at
    // 0xC6, and the lock is read from register 0x1F of the decoder at 0x4B.
    EXPECT_FALSE(card->GetTunerStatus());
    ASSERT_TRUE(card->SetTVChannelFreq(kStationKHz));
    EXPECT_TRUE(Logged(board, "raw C6 write"));
    EXPECT_TRUE(card->GetTunerStatus());
    EXPECT_TRUE(Logged(board, "i2c 4B sub 1F read"));
    // Switched to composite, the decoder no longer sees the tuner's picture; back on the tuner
    // it does again.
    CUsbTVCrossbarFilter* crossbar = OpenCrossbar(board);
    ASSERT_NE(nullptr, crossbar);
    ASSERT_TRUE(crossbar->SetVideoInput(1));
    EXPECT_FALSE(card->GetTunerStatus());
    ASSERT_TRUE(crossbar->SetVideoInput(0));
    EXPECT_TRUE(card->GetTunerStatus());
    // Tuning 20000 kHz above the only station loses the lock.
    ASSERT_TRUE(card->SetTVChannelFreq(kStationKHz + 20000));
    EXPECT_FALSE(card->GetTunerStatus());
}

TEST_F(UsbBoxes, OtherModelsGetTheUsbTunerAndADecoderAt42IsKept) {
    hwsim::Card& board = Box("Vorlane USB TV Box Video", 93);
    Poke(board, 0xC0, {'P', 93});
    CUsbTVFilter* card = Open(board);
    ASSERT_NE(nullptr, card);
    auto* usb = dynamic_cast<CUsbTuner*>(card->GetTuner());
    ASSERT_NE(nullptr, usb);
    EXPECT_EQ(93, usb->GetModelCode());
    EXPECT_EQ(0xC6, usb->GetWriteAddress());
    EXPECT_EQ(0x4B, usb->GetDecoderAddress());
    ASSERT_TRUE(card->SetTVChannelFreq(kStationKHz));
    EXPECT_TRUE(card->GetTunerStatus());

    hwsim::Card& two = Box("USB 2820 Video", 93);
    // Once a decoder answers at VideoDecoder::kAddress, the card reports 0x42 as its demodulator
    // address instead of 0x4B.
    two.AddChip("decoder42", std::make_unique<hwsim::VideoDecoder>(hwsim::VideoDecoder::kAddress, nullptr));
    ASSERT_NE(nullptr, (card = Open(two)));
    BYTE demod = 0;
    ASSERT_TRUE(card->GetDemodAddress(&demod));
    EXPECT_EQ(0x42, demod);
}

TEST_F(UsbBoxes, SetTunerModelMakesTheNewTunerAndKeepsTheWindow) {
    // Type code 6 first opens model 11. SetTunerModel(97) replaces it with a P97 tuner, switches
    // the letter to 'P', and carries the window over from the old tuner.
    hwsim::Card& board = Box("USB 2800 Video", 97, R"(, "tunerTypeCode": 6)");
    CUsbTVFilter* card = Open(board);
    ASSERT_NE(nullptr, card);
    KeyWindow window;
    card->GetTuner()->SetNotifyWindow(window.Window());
    ASSERT_TRUE(card->SetTunerModel(97));
    EXPECT_NE(nullptr, dynamic_cast<CTuner_P97*>(card->GetTuner()));
    EXPECT_EQ(97, card->GetTunerModel());
    EXPECT_EQ('P', card->GetFactoryLetter());
    EXPECT_EQ(window.Window(), card->GetTuner()->GetNotifyWindow());
    ASSERT_TRUE(card->SetTVChannelFreq(kStationKHz));
    EXPECT_TRUE(card->GetTunerStatus());
}

TEST_F(UsbBoxes, FindLockedAddressesSeesThePllOnceItLocks) {
    hwsim::Card& board = Box("USB 2800 Video", 97);
    CUsbTVFilter* card = Open(board);
    ASSERT_NE(nullptr, card);
    BYTE found[255] = {};
    auto has = [&](int count, BYTE address) { return std::find(found, found + count, address) != found + count; };
    // Before any tune, 0xC7 does not answer as locked.
    int count = card->FindLockedAddresses(found, 254);
    EXPECT_FALSE(has(count, 0xC7));
    ASSERT_TRUE(card->SetTVChannelFreq(kStationKHz));
    // The second argument is the highest address scanned, clamped to 254. With 0xC6 below, the
    // scan includes 0xC6 but never reaches 0xC7. A null buffer gives 0.
    count = card->FindLockedAddresses(found, 1000);  // stops at 254
    EXPECT_TRUE(has(count, 0xC6));
    EXPECT_TRUE(has(count, 0xC7));
    EXPECT_LE(count, 255);
    EXPECT_EQ(0, card->FindLockedAddresses(nullptr, 254));
    count = card->FindLockedAddresses(found, 0xC6);
    EXPECT_TRUE(has(count, 0xC6));
    EXPECT_FALSE(has(count, 0xC7));
}

// ---- the crossbars ----

TEST_F(UsbBoxes, CrossbarWritesTheInputModeIntoTheDecodersLowNibble) {
    hwsim::Card& board = Box("USB 2800 Video", 97);
    ASSERT_NE(nullptr, Open(board));
    CUsbTVCrossbarFilter* crossbar = OpenCrossbar(board);
    ASSERT_NE(nullptr, crossbar);
    EXPECT_NE(nullptr, dynamic_cast<CEm2800CrossbarFilter*>(crossbar));
    EXPECT_EQ(4, crossbar->GetAudioRoute(0));
    // Register 2 of the decoder keeps its high nibble (0xC). Only the low nibble is replaced:
    // input 2 writes 9 (0xC3 becomes 0xC9), input 0 writes 2 and input 1 writes 0. Input 7 still
    // returns TRUE and leaves 0xC0.
    Decoder(board).Poke(2, 0xC3);
    EXPECT_TRUE(crossbar->SetVideoInput(2));
    EXPECT_EQ(0xC9, Decoder(board).Peek(2));
    EXPECT_TRUE(crossbar->SetVideoInput(0));
    EXPECT_EQ(0xC2, Decoder(board).Peek(2));
    EXPECT_TRUE(crossbar->SetVideoInput(1));
    EXPECT_EQ(0xC0, Decoder(board).Peek(2));
    EXPECT_TRUE(crossbar->SetVideoInput(7));
    EXPECT_EQ(0xC0, Decoder(board).Peek(2));
}

TEST_F(UsbBoxes, The2820CrossbarRoutesItsPinsFirstAndThe2881sReachesItsBox) {
    hwsim::Card& board = Box("USB 2820 Video", 97);
    ASSERT_NE(nullptr, Open(board));
    CUsbTVCrossbarFilter* crossbar = OpenCrossbar(board);
    ASSERT_NE(nullptr, dynamic_cast<CEm2820CrossbarFilter*>(crossbar));
    // On the 2820, input 2 is first routed to pin 3 of the box, then mode 9 is written (0x53
    // becomes 0x59).
    EXPECT_EQ(3, crossbar->GetVideoRoute(2));
    Decoder(board).Poke(2, 0x53);
    EXPECT_TRUE(crossbar->SetVideoInput(2));
    EXPECT_EQ(3, board.VideoRoute());
    EXPECT_EQ(0x59, Decoder(board).Peek(2));

    hwsim::Card& box2881 = Box("USB 2881 Video", 97);
    ASSERT_NE(nullptr, Open(box2881));
    crossbar = OpenCrossbar(box2881);
    ASSERT_NE(nullptr, dynamic_cast<CUsbCard2881CrossbarFilter*>(crossbar));
    // On the 2881, input 0 uses route 1 and audio input 2 uses route 6; input 0 writes mode 2
    // (0xA0 becomes 0xA2).
    EXPECT_EQ(1, crossbar->GetVideoRoute(0));
    EXPECT_EQ(6, crossbar->GetAudioRoute(2));
    Decoder(box2881).Poke(2, 0xA0);
    EXPECT_TRUE(crossbar->SetVideoInput(0));
    EXPECT_EQ(0xA2, Decoder(box2881).Peek(2));
}

// The TV box's crossbar names a device that is no video input: FALSE, nothing written. A
// decoder that does not answer: FALSE, and no mode written over a byte never read.
TEST_F(UsbBoxes, CrossbarWritesNothingWithoutTheDeviceOrTheDecodersByte) {
    hwsim::Card& tvBox = Box("Vorlane USB TV Box Video", 97);
    ASSERT_NE(nullptr, Open(tvBox));
    CUsbTVCrossbarFilter* crossbar = OpenCrossbar(tvBox);
    ASSERT_NE(nullptr, dynamic_cast<CUsbTVBoxCrossbarFilter*>(crossbar));
    Decoder(tvBox).Poke(2, 0xC3);
    Driver(tvBox).Log().Clear();
    // The refusal happens before any bus traffic: the register keeps 0xC3 and the log stays empty.
    EXPECT_FALSE(crossbar->SetVideoInput(2));
    EXPECT_EQ(0xC3, Decoder(tvBox).Peek(2));
    EXPECT_EQ("", Driver(tvBox).Log().Text());

    hwsim::Card& board = Box("USB 2821 Video", 97);
    ASSERT_NE(nullptr, Open(board));
    crossbar = OpenCrossbar(board);
    ASSERT_NE(nullptr, dynamic_cast<CEm2821CrossbarFilter*>(crossbar));
    // With the decoder absent, register 2 is still read at 0x4B, but nothing is then sent to 0x4A.
    board.Chip("decoder")->SetAbsent(true);
    Driver(board).Log().Clear();
    EXPECT_FALSE(crossbar->SetVideoInput(2));
    EXPECT_TRUE(Logged(board, "i2c 4B sub 02 read"));
    EXPECT_FALSE(Logged(board, "i2c 4A")) << Driver(board).Log().Text();
}

// ---- audio switch, keys, EEPROM, access ----

TEST_F(UsbBoxes, AudioSourceSwitchesTheBridgeGpioBitsAfter300Ms) {
    hwsim::Card& board = Box("USB 2800 Video", 97);
    CUsbTVFilter* card = Open(board);
    ASSERT_NE(nullptr, card);
    auto lines = [&] { return board.Bridge().PinLevels() & 0xFF; };
    // GPIO_Write sets the starting bits. Worked values: from 0x05, source 1 gives 0x06, then
    // source 0 gives 0x05. From 0xF9, source 2 gives 0x08. From 0x05, source 1 with FALSE gives
    // 0x07. From 0xA1, source 3 leaves 0xA1.
    ASSERT_EQ(S_OK, card->GetAccess()->GPIO_Write(0x05, 0));
    const ULONGLONG start = platform::ClockNow();
    EXPECT_EQ(S_OK, card->SetAudioSource(1, TRUE));
    // The first switch takes at least 300 ms of the platform clock.
    EXPECT_GE(platform::ClockNow() - start, 300u);
    EXPECT_EQ(0x06u, lines());
    EXPECT_EQ(S_OK, card->SetAudioSource(0, TRUE));
    EXPECT_EQ(0x05u, lines());
    card->GetAccess()->GPIO_Write(0xF9, 0);
    EXPECT_EQ(S_OK, card->SetAudioSource(2, TRUE));
    EXPECT_EQ(0x08u, lines());
    card->GetAccess()->GPIO_Write(0x05, 0);
    EXPECT_EQ(S_OK, card->SetAudioSource(1, FALSE));
    EXPECT_EQ(0x07u, lines());
    card->GetAccess()->GPIO_Write(0xA1, 0);
    EXPECT_EQ(S_OK, card->SetAudioSource(3, TRUE));
    EXPECT_EQ(0xA1u, lines());
}

TEST_F(UsbBoxes, KeysComeFromTheBoxControllerAndTheTvBoxAcknowledgesAndWaits10Ms) {
    // The key queued on the bench (33) is read once; a second read finds nothing. A pressed 0xC4
    // comes back as it was pressed, not inverted.
    hwsim::Card& board = Box("USB 2821 Video", 97, R"(, "keys": [33])");
    CUsbTVFilter* card = Open(board);
    ASSERT_NE(nullptr, card);
    BYTE key = 0;
    ASSERT_TRUE(card->GetRemoteData(&key));
    EXPECT_EQ(33, key);
    EXPECT_FALSE(card->GetRemoteData(&key));
    board.PressKey(0xC4);  // not inverted
    ASSERT_TRUE(card->GetRemoteData(&key));
    EXPECT_EQ(0xC4, key);

    hwsim::Card& tvBox = Box("Vorlane USB TV Box Video", 97, R"(, "keys": [17])");
    ASSERT_NE(nullptr, (card = Open(tvBox)));
    Driver(tvBox).Log().Clear();
    const ULONGLONG start = platform::ClockNow();
    // The TV box waits at least 10 ms, then acknowledges by writing 00 to sub-register 0x30 at
    // 0xBB. The empty read that follows sends nothing to 0x60.
    ASSERT_TRUE(card->GetRemoteData(&key));
    EXPECT_GE(platform::ClockNow() - start, 10u);
    EXPECT_EQ(17, key);
    EXPECT_TRUE(Logged(tvBox, "i2c BB sub 30 write 00"));
    EXPECT_FALSE(card->GetRemoteData(&key));
    EXPECT_FALSE(Logged(tvBox, "i2c 60"));
}

TEST_F(UsbBoxes, RemoteThreadPostsTheBoxesKeysToTheWindow) {
    for (const char* kind : {"USB 2881 Video", "Vorlane USB TV Box Video"}) {
        SCOPED_TRACE(kind);
        hwsim::Card& board = Box(kind, 97, R"(, "keys": [33, 196])");
        CUsbTVFilter* card = Open(board);
        ASSERT_NE(nullptr, card);
        KeyWindow window;
        card->SetNotifyWindow(window.Window());
        ASSERT_TRUE(card->StartRemoteThread());
        // Both queued keys reach the window in order within 1000 ms.
        EXPECT_EQ((std::vector<WPARAM>{33, 196}), window.WaitForKeys(2, 1000));
        card->StopRemoteThread();
    }
}

TEST_F(UsbBoxes, EachBoxOpensItsAccessAndWritesTheWholeEeprom) {
    for (const std::string& kind : kBoxes) {
        SCOPED_TRACE(kind);
        hwsim::Card& board = Box(kind, 97);
        CUsbTVFilter* card = Open(board);
        ASSERT_NE(nullptr, card);
        const bool is2881 = kind == "USB 2881 Video";
        // The 2881 reports access kind 8 and the tuner name "USB 2881 TVTuner". Every other box
        // reports kind 4 and its own kind name.
        EXPECT_EQ(is2881 ? 8 : 4, card->GetAccessKind());
        EXPECT_STREQ(is2881 ? "USB 2881 TVTuner" : kind.c_str(), card->GetTunerName());
        ExpectWholeEepromThroughTheCard(*card, board, kind);
    }
}

TEST_F(UsbBoxes, CaptureSizeAc97AndRawRequestsReachTheBox) {
    hwsim::Card& board = Box("USB 2800 Video", 97);
    CUsbTVFilter* card = Open(board);
    ASSERT_NE(nullptr, card);
    SIZE size = {};
    // The maximum capture size is 720 by 576. A null output gives FALSE.
    ASSERT_TRUE(card->GetMaxCaptureSize(&size));
    EXPECT_EQ(720, size.cx);
    EXPECT_EQ(576, size.cy);
    EXPECT_FALSE(card->GetMaxCaptureSize(nullptr));

    // The AC97 write and read go to the driver's own AC97 register table, and the raw value at
    // 0x2000 is read back as written.
    EXPECT_TRUE(card->AC97Write(0x10, 0x1234));
    EXPECT_EQ(0x1234, Empia(board).Ac97Register(0x10));
    Empia(board).SetAc97Register(0x12, 0x5678);
    WORD value = 0;
    EXPECT_TRUE(card->AC97Read(0x12, &value));
    EXPECT_EQ(0x5678, value);
    DWORD stored = 7;
    EXPECT_TRUE(card->WriteRaw(0x2000, &stored));
    stored = 0;
    EXPECT_TRUE(card->ReadRaw(0x2000, &stored));
    EXPECT_EQ(7u, stored);
}

// ---- without a box ----

TEST(UsbCardWithoutAccess, NullPointersAndAMissingAccessAnswerBeforeAnyTraffic) {
    // With no access object, SetAudioSource answers E_POINTER. GetTunerInfo rejects a null model
    // pointer, but with both pointers it succeeds and reports the fallback model 93.
    TestCard<CEm2800Filter> card;
    EXPECT_EQ(E_POINTER, card.SetAudioSource(1, TRUE));
    BYTE key = 0;
    EXPECT_FALSE(card.GetRemoteData(&key));
    EXPECT_FALSE(card.AC97Write(0x10, 1));
    WORD word = 0;
    EXPECT_FALSE(card.AC97Read(0x10, &word));
    BYTE found[255];
    EXPECT_EQ(0, card.FindLockedAddresses(found, 254));
    BYTE demod = 0;
    EXPECT_FALSE(card.GetDemodAddress(&demod));
    int factory = 0;
    EXPECT_EQ(E_POINTER, card.GetTunerInfo(&factory, nullptr));
    int model = 0;
    EXPECT_EQ(S_OK, card.GetTunerInfo(&factory, &model));
    EXPECT_EQ(93, model);

    FakeBoardCard<CUsbTVBoxFilter> fake(CUsbTVFilter::kAccessKind);
    // A null key pointer is refused before the access object is read even once.
    EXPECT_FALSE(fake.card.GetRemoteData(nullptr));
    EXPECT_TRUE(fake.access->reads.empty());
}

TEST(UsbCardWithoutAccess, AFailedGpioReadIsAnsweredAndNothingIsWritten) {
    FakeBoardCard<CEm2820Filter> fake(CUsbTVFilter::kAccessKind);
    // Each scripted GPIO read fails; its HRESULT becomes the answer, and no GPIO write follows.
    // Once reads succeed with 0x05, source 1 writes 0x06 with a second value of 0.
    fake.access->script = {{E_ACCESSDENIED, 0}};
    EXPECT_EQ(E_ACCESSDENIED, fake.card.SetAudioSource(1, TRUE));
    fake.access->script = {{E_FAIL, 0}};
    EXPECT_EQ(E_FAIL, fake.card.SetAudioSource(0, FALSE));
    EXPECT_TRUE(fake.access->gpioWrites.empty());
    fake.access->gpio = 0x05;
    EXPECT_EQ(S_OK, fake.card.SetAudioSource(1, TRUE));
    EXPECT_EQ((std::vector<std::pair<DWORD, DWORD>>{{0x06, 0}}), fake.access->gpioWrites);
}

// Without an access object no tuner can be made: the card keeps the tuner, model and maker it has.
TEST(UsbCardWithoutAccess, SetTunerModelThatMakesNoTunerKeepsTheOldOne) {
    TestCard<CEm2821Filter> card;
    // The card has model 5 and an old tuner without an access object. SetTunerModel(97) cannot
    // build a new one, so it returns FALSE and leaves the old tuner, model 5 and letter 'N' in
    // place.
    card.SetTunerModelField(5);
    auto* old = new CUsbTuner(nullptr);
    ASSERT_TRUE(card.SetTuner(old));
    EXPECT_FALSE(card.SetTunerModel(97));
    EXPECT_EQ(old, card.GetTuner());
    EXPECT_EQ(5, card.GetTunerModel());
    EXPECT_EQ('N', card.GetFactoryLetter());
}

}  // namespace
