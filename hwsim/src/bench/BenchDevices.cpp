// The bench's cards as the PC's device tree lists them: each card's driver with its filters.
#include "hwsim/bench/BenchDevices.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "hwsim/boards/CaptureFilter.h"
#include "hwsim/boards/CrossbarFilter.h"
#include "hwsim/drivers/DeviceDriver.h"
#include "hwsim/boards/DvbcBoard.h"
#include "hwsim/boards/EmpAudioDevice.h"
#include "hwsim/boards/EncoderFilter.h"
#include "hwsim/boards/TVAudioFilter.h"
#include "hwsim/boards/WisBox.h"
#include "hwsim/drivers/KsDeviceControlDriver.h"
#include "hwsim/boards/TunerFilter.h"
#include "platform/dshow/VfwCompressorFilter.h"
#include "ksmedia.h"
#include "platform/winuser.h"
#include "uuids.h"

namespace hwsim {

namespace {

// The system's MPEG-4 video compressors, by FriendlyName (two blanks on each side of VKI).
struct VideoCompressor {
    // Shown as the device's FriendlyName in the video compressor category.
    const wchar_t* name;
    // The four-character code handed to VfwCompressorFilter when this compressor is bound.
    DWORD fourcc;
};

const VideoCompressor kVideoCompressors[] = {
    {L"Microsoft MPEG-4  VKI  Codec V1", 0x3447504D},  // MPG4
    {L"Microsoft MPEG-4  VKI  Codec V2", 0x3234504D},  // MP42
    {L"Microsoft MPEG-4  VKI  Codec V3", 0x3334504D},  // MP43
};

// Widens byte by byte: each char becomes one wchar_t, with no UTF-8 decoding, so only plain ASCII
// names come out as written.
std::wstring Wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

// The DevicePath of one of a board's filters, as a driver exposes a device's filter factories:
// the board's device instance (its slot on the bench), the category's interface class, then the
// filter's reference string. Every filter of one board shares the part before "#{".
std::wstring BoardDevicePath(size_t slot, REFGUID category, const wchar_t* reference) {
    // Forty characters hold a braced GUID's 38 plus the terminator.
    wchar_t guid[40] = {};
    StringFromGUID2(category, guid, 40);
    const std::wstring instance = std::to_wstring(slot);
    // For example, slot 2 and reference "capture" give \\?\pci#bench_slot_2#4&2&0&0010#{category
    // GUID}\capture. The slot number appears twice, in the bus part and in the instance part.
    return L"\\\\?\\pci#bench_slot_" + instance + L"#4&" + instance + L"&0&0010#" + guid + L"\\" + reference;
}

// The links whose upstream device is there.
std::vector<platform::UpstreamLink> Links(std::initializer_list<platform::UpstreamLink> links) {
    // A link whose device id is 0 names a device that was never added, such as a card without a
    // tuner device, and is dropped. So a TV audio filter on a card without a tuner device gets no
    // upstream links.
    std::vector<platform::UpstreamLink> present;
    for (const platform::UpstreamLink& link : links) {
        if (link.device) present.push_back(link);
    }
    return present;
}

// Answers a bind with a new filter made by `make`.
template <class Make>
platform::DeviceFilterFactory Factory(Make make) {
    // The factory keeps its own copy of `make` and calls it on every bind, so each bind gets a
    // filter of its own. A null ppv is refused before any filter is made.
    return [make](REFIID riid, void** ppv) -> HRESULT {
        if (!ppv) return E_POINTER;
        auto* filter = make();
        const HRESULT hr = filter->QueryInterface(riid, ppv);
        // The filter is released right after the query. What the caller keeps is the reference
        // QueryInterface handed out, and when the query fails nothing holds the new filter.
        filter->Release();
        return hr;
    };
}

}  // namespace

// One card's record: its driver and the ids of the devices it added, where an id of 0 means that
// device was not added. The WireLog lives on the heap, so the pointer the encoder factory captures
// stays valid however m_cards grows. An unplugHook of 0 means no hook.
struct BenchDevices::Plugged {
    Card* card = nullptr;
    std::shared_ptr<KsDriver> driver;
    platform::DeviceId tuner = 0;
    platform::DeviceId crossbar = 0;
    platform::DeviceId capture = 0;
    platform::DeviceId secondCapture = 0;
    platform::DeviceId tvAudio = 0;
    platform::DeviceId encoder = 0;
    std::unique_ptr<WireLog> encoderLog = std::make_unique<WireLog>();
    int unplugHook = 0;

    // The board's devices in the order they leave the tree: the encoder, the capture filter,
    // then upstream.
    std::vector<platform::DeviceId> Devices() const {
        std::vector<platform::DeviceId> devices;
        // Devices that were not added (id 0) are skipped, so the record of a card that was
        // unplugged from the start yields an empty list.
        for (platform::DeviceId device : {encoder, capture, secondCapture, crossbar, tvAudio, tuner}) {
            if (device) devices.push_back(device);
        }
        return devices;
    }
};

BenchDevices::BenchDevices(Bench& bench) {
    for (const auto& card : bench.Cards()) {
        auto plugged = std::make_unique<Plugged>();
        plugged->card = card.get();
        const CardKind& kind = card->Kind();
        // The "deviceControl" choice replaces the kind's driver factory with a
        // KsDeviceControlDriver on the same card. The bench reader only accepts that choice for
        // kinds that offer it.
        plugged->driver = card->DriverChoice() == "deviceControl" ? std::make_shared<KsDeviceControlDriver>(*card)
                                                                 : kind.makeDriver(*card);
        // Runs for every card, plugged or not, before any of its devices is added.
        InstallDeviceServices(plugged->driver);
        // A card unplugged from the start gets a driver but no devices, and all its ids stay 0.
        if (card->IsPlugged()) {
            Card* board = card.get();
            std::shared_ptr<KsDriver> driver = plugged->driver;
            std::shared_ptr<KsDriver> tunerDriver;
            // Three cases by setsOn. Capture leaves the tuner filter with a null driver. Tuner
            // gives the card's driver to the tuner filter and a fresh DeviceDriver to the capture
            // side. Any other value lets both share the card's driver.
            if (kind.setsOn != SetsOn::Capture) tunerDriver = driver;
            if (kind.setsOn == SetsOn::Tuner) driver = std::make_shared<DeviceDriver>(*card);
            // There is no tuner device when the name is null, and then Links drops every link
            // below that names the tuner.
            if (const char* tunerName = card->TunerDeviceName()) {
                plugged->tuner = platform::AddDevice(
                    {KSCATEGORY_TVTUNER, Wide(tunerName),
                     Factory([board, tunerDriver] { return new TunerFilter(*board, tunerDriver); }), {},
                     kTunerFilterClsid});
            }
            if (kind.tvAudioName) {
                plugged->tvAudio = platform::AddDevice(
                    {AM_KSCATEGORY_TVAUDIO, Wide(kind.tvAudioName), Factory([board] { return new TVAudioFilter(*board); }),
                     Links({{plugged->tuner, L"Analog Audio", TVAudioFilter::kInputPin}}), kTVAudioFilterClsid});
            }
            if (kind.crossbarName) {
                // The crossbar's "Audio Tuner In" is fed from the TV audio filter's output when
                // that filter was added. Otherwise it comes straight from the tuner's "Analog
                // Audio" pin, and that link is dropped too when there is no tuner.
                const platform::UpstreamLink tunerAudio =
                    plugged->tvAudio ? platform::UpstreamLink{plugged->tvAudio, TVAudioFilter::kOutputPin, L"Audio Tuner In"}
                                     : platform::UpstreamLink{plugged->tuner, L"Analog Audio", L"Audio Tuner In"};
                plugged->crossbar = platform::AddDevice({AM_KSCATEGORY_CROSSBAR, Wide(kind.crossbarName),
                                                         Factory([board] { return new CrossbarFilter(*board); }),
                                                         Links({{plugged->tuner, L"Analog Video", L"Video Tuner In"},
                                                                tunerAudio}),
                                                         kCrossbarFilterClsid});
            }
            // Without a crossbar the capture device has no upstream links at all.
            std::vector<platform::UpstreamLink> upstream;
            if (plugged->crossbar) {
                upstream = {{plugged->crossbar, L"Capture", L"Analog Video In"},
                            {plugged->crossbar, L"Audio Decoder Out", L"Analog Audio In"}};
            }
            auto made = kind.makeCaptureFilter;
            const bool interleaved = card->InterleavedCapture();
            // A kind with its own capture factory gets a GUID_NULL class id; otherwise the shared
            // CaptureFilter is used with kCaptureFilterClsid. The category falls back to the video
            // input category when the kind names none.
            const platform::DeviceEntry captureEntry{
                kind.category ? *kind.category : CLSID_VideoInputDeviceCategory, Wide(card->FriendlyName()),
                made ? Factory([driver, made] { return made(driver); })
                     : Factory([driver, interleaved]() -> platform::dshow::FilterBase* {
                           return new CaptureFilter(driver, interleaved);
                       }),
                upstream, made ? GUID_NULL : kCaptureFilterClsid};
            // The slot is this card's index in m_cards. Unplugged cards are pushed too, so slots
            // follow the bench file's card order.
            const size_t slot = m_cards.size();
            platform::DeviceEntry placed = captureEntry;
            placed.devicePath = BoardDevicePath(slot, placed.category, L"capture");
            plugged->capture = platform::AddDevice(placed);
            // The second capture device reuses the whole entry with only the reference string
            // changed. Both therefore share the board's instance part of the path and the same
            // factory.
            placed.devicePath = BoardDevicePath(slot, placed.category, L"capture2");
            if (kind.captureDevices > 1) plugged->secondCapture = platform::AddDevice(placed);
            // The encoder is added when the kind names one or the bench entry asked for one. Its
            // links go to the capture device's "656" and "I2S" pins, added just above.
            if (kind.encoderName || card->HasEncoder()) {
                WireLog* log = plugged->encoderLog.get();
                const GUID set = kind.encoderSet ? *kind.encoderSet : kEncoderPropertySet;
                plugged->encoder = platform::AddDevice(
                    {KSCATEGORY_ENCODER, kind.encoderName ? Wide(kind.encoderName) : std::wstring(kEncoderDeviceName),
                     Factory([board, log, set] { return new EncoderFilter(*board, *log, set); }),
                     Links({{plugged->capture, L"656", L"656"}, {plugged->capture, L"I2S", L"I2S"}}),
                     kEncoderFilterClsid, BoardDevicePath(slot, KSCATEGORY_ENCODER, L"encoder")});
            }
            // The ids are copied into the hook now, so the hook never reads this object. On unplug
            // it removes them in the order Devices gives and broadcasts a device-node change to
            // windows that watch WM_DEVICECHANGE.
            const std::vector<platform::DeviceId> devices = plugged->Devices();
            plugged->unplugHook = card->OnUnplug([devices] {
                for (platform::DeviceId device : devices) platform::RemoveDevice(device);
                PostMessageA(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
            });
        }
        // Kept for unplugged cards too, so Find and the accessors answer for every card of the
        // bench.
        m_cards.push_back(std::move(plugged));
    }
    for (const SoundCardSpec& sound : bench.SoundCards()) {
        // Only the first sound card is made with true.
        m_soundCards.push_back(std::make_unique<SoundCard>(sound, m_soundCards.empty()));
    }
    for (const VideoCompressor& compressor : kVideoCompressors) {
        const DWORD fourcc = compressor.fourcc;
        // No device path or class id is given for the compressor devices.
        m_compressors.push_back(platform::AddDevice(
            {CLSID_VideoCompressorCategory, compressor.name,
             Factory([fourcc] { return new platform::dshow::VfwCompressorFilter(fourcc); })}));
    }
    m_packages = std::make_unique<InstalledPackages>(bench.Packages());
}

// The first DVB-C board's chip library is the PC's DM1105 library; the first EMP audio
// device's control object is the one in the class table.
void BenchDevices::InstallDeviceServices(const std::shared_ptr<KsDriver>& driver) {
    // Only the first DVB-C driver's library is installed; later DVB-C cards are not. The flag also
    // tells the destructor to uninstall it.
    if (auto dvbc = std::dynamic_pointer_cast<DvbcDriver>(driver); dvbc && !m_dm1105Installed) {
        platform::InstallDm1105Library(dvbc->SharedLibrary());
        m_dm1105Installed = true;
    }
    // The match is by FriendlyName, and only the first such card registers the control object.
    // m_empControl tells the destructor to unregister it.
    if (std::string_view(driver->GetCard().FriendlyName()) == kEmpAudioDeviceName && !m_empControl) {
        m_empControl = RegisterEmpAudioControl(std::static_pointer_cast<DeviceDriver>(driver));
    }
    // Runs for every WisBox driver, not just the first.
    if (std::dynamic_pointer_cast<WisBoxDriver>(driver)) InstallWisProfileFile();
}

BenchDevices::~BenchDevices() {
    // Teardown order: packages first, then compressors, sound cards and the installed services,
    // with each card's devices last.
    m_packages.reset();
    for (platform::DeviceId compressor : m_compressors) platform::RemoveDevice(compressor);
    m_soundCards.clear();
    if (m_dm1105Installed) platform::InstallDm1105Library(nullptr);
    if (m_empControl) platform::UnregisterComClass(m_empControl);
    for (const auto& plugged : m_cards) {
        // The hook is removed first, so an unplug after this object is gone does not remove the
        // ids a second time.
        if (plugged->unplugHook) plugged->card->RemoveUnplugHook(plugged->unplugHook);
        for (platform::DeviceId device : plugged->Devices()) platform::RemoveDevice(device);
    }
}

// The match is by address, not by name: a card of another bench with the same name still throws
// std::out_of_range.
const BenchDevices::Plugged& BenchDevices::Find(const Card& card) const {
    for (const auto& plugged : m_cards) {
        if (plugged->card == &card) return *plugged;
    }
    throw std::out_of_range(std::string(card.FriendlyName()) + " is not a card of this bench");
}

KsDriver& BenchDevices::Driver(const Card& card) const { return *Find(card).driver; }

// Like the other accessors, this throws for a card not of this bench, and the device accessors
// return 0 for a device that was not added.
platform::DeviceId BenchDevices::CaptureDevice(const Card& card) const { return Find(card).capture; }

platform::DeviceId BenchDevices::SecondCaptureDevice(const Card& card) const { return Find(card).secondCapture; }

platform::DeviceId BenchDevices::CrossbarDevice(const Card& card) const { return Find(card).crossbar; }

platform::DeviceId BenchDevices::TunerDevice(const Card& card) const { return Find(card).tuner; }

platform::DeviceId BenchDevices::TVAudioDevice(const Card& card) const { return Find(card).tvAudio; }

platform::DeviceId BenchDevices::EncoderDevice(const Card& card) const { return Find(card).encoder; }

WireLog& BenchDevices::EncoderLog(const Card& card) const { return *Find(card).encoderLog; }

}  // namespace hwsim
