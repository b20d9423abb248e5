// One plugged card of the bench.
#include "hwsim/boards/Card.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "hwsim/bench/TunerFitting.h"

namespace hwsim {

namespace {

// Builds the EEPROM chip's options from the spec. The kind's eepromAddress is shifted right by one
// to give the 7-bit bus address, e.g. 0xA0 becomes 0x50.
Eeprom24C02::Options EepromOptions(const CardSpec& desc) {
    Eeprom24C02::Options options;
    options.writeProtect = desc.writeProtect;
    options.writeCycleMs = desc.writeCycleMs;
    options.address7 = static_cast<BYTE>(desc.kind->eepromAddress >> 1);
    return options;
}

}  // namespace

// Copies the spec into the card. A crossbarPins of zero takes the kind's own count. Interleaving
// needs both the kind's support and the spec's request. The EEPROM state is sized to the kind's
// EEPROM and starts from what the state file holds, falling back to the spec's eeprom bytes only
// when Load yields nothing.
Card::Card(const CardSpec& desc, const RfEnvironment& rf, const std::string& stateFile)
    : m_kind(desc.kind),
      m_instance(desc.instance),
      m_tunerModel(desc.tunerModel),
      m_remote(desc.remote),
      m_keys(desc.keys),
      m_driverChoice(desc.driver),
      m_crossbarPins(desc.crossbarPins != 0 ? desc.crossbarPins : desc.kind->crossbarPins),
      m_interleaved(desc.kind->interleavedCapture && desc.interleaved),
      m_tunerDevice(desc.tunerDevice),
      m_tunerTypeCode(desc.tunerTypeCode),
      m_rf(rf),
      m_encoder(desc.encoder),
      m_encoderStopsAfterMs(desc.encoderStopsAfterMs),
      m_encoderStopsAfterBytes(desc.encoderStopsAfterBytes),
      m_threadsHeldAtMs(desc.threadsHeldAtMs),
      m_threadsHeldForMs(desc.threadsHeldForMs),
      m_remoteFault(desc.remoteFault),
      m_composite(desc.composite),
      m_svideo(desc.svideo),
      m_state(stateFile, EepromStateFile::Load(stateFile, desc.kind->eepromSize).value_or(desc.eeprom),
              desc.kind->eepromSize) {
    // A kind with a controller layout gets an on-board controller and any other kind gets a
    // low-bit key presenter, so exactly one of the two is set here. WithKeyReceiver depends on
    // that when no I2C key controller is fitted.
    if (desc.kind->controllerLayout != nullptr) {
        m_controller = std::make_unique<OnboardController>(m_bridge, desc.kind->controllerLayout());
    } else {
        m_keyPresenter = std::make_unique<LowBitKeyPresenter>(m_bridge);
    }
    auto eeprom = std::make_unique<Eeprom24C02>(EepromOptions(desc));
    // The chip starts from the persisted bytes in m_state, not from the spec directly.
    eeprom->Load(m_state.Contents());
    // Every byte the chip programs is forwarded to m_state, and the second callback lets the chip
    // wait until the state has kept them. Both capture this, so the chip must not outlive the
    // card.
    eeprom->SetStoreObserver([this](BYTE offset, BYTE value) { m_state.Store(offset, value); },
                             [this] { m_state.Kept(); });
    // AddChip takes ownership. m_eeprom is a non-owning pointer into the chip table under the role
    // "eeprom".
    m_eeprom = static_cast<Eeprom24C02*>(AddChip("eeprom", std::move(eeprom)));
    FitTuner(*this, desc.tunerModel);
    if (desc.kind->keyController != nullptr) {
        AddChip(kKeyControllerRole, std::make_unique<I2CKeyController>(*desc.kind->keyController));
    }
    // Kind-specific chips are fitted after the common ones; AddChip replaces whatever chip already
    // holds a role they reuse.
    if (desc.kind->fitChips != nullptr) desc.kind->fitChips(*this);
    // Faults come after every chip is fitted, because ApplyFault throws BenchError for a role the
    // table lacks.
    for (const FaultSpec& fault : desc.faults) ApplyFault(fault);
    // Keys go in last, once every receiver and fault is in place. A non-zero repeat sends the
    // whole list as one repeating round; otherwise each key is pressed once, in order.
    if (desc.keysRepeatMs != 0) {
        RepeatKeys(desc.keys, desc.keysRepeatMs);
    } else {
        for (BYTE key : desc.keys) PressKey(key);
    }
}

// Three cases: with no override the kind's tuner name is used, an empty override gives nullptr,
// and any other override gives its own string.
const char* Card::TunerDeviceName() const {
    if (!m_tunerDevice) return m_kind->tunerName;
    return m_tunerDevice->empty() ? nullptr : m_tunerDevice->c_str();
}

// Throws when the kind had no controller layout and RefitController was never called.
OnboardController& Card::Controller() {
    if (!m_controller) throw std::logic_error(std::string(FriendlyName()) + " has no on-board controller");
    return *m_controller;
}

LowBitKeyPresenter& Card::KeyPresenter() {
    if (!m_keyPresenter) throw std::logic_error(std::string(FriendlyName()) + " has no key presenter");
    return *m_keyPresenter;
}

// Looks the chip up by role and type, so a chip of another type fitted under kKeyControllerRole
// counts as absent.
I2CKeyController& Card::KeyController() {
    auto* keys = dynamic_cast<I2CKeyController*>(Chip(kKeyControllerRole));
    if (!keys) throw std::logic_error(std::string(FriendlyName()) + " has no I2C key controller");
    return *keys;
}

// Picks one receiver: the I2C key controller chip if fitted, else the on-board controller, else
// the key presenter. The generic lambda lets one call serve all three types.
template <class Use>
void Card::WithKeyReceiver(Use use) {
    if (auto* keys = dynamic_cast<I2CKeyController*>(Chip(kKeyControllerRole))) {
        use(*keys);
    } else if (m_controller) {
        use(*m_controller);
    } else {
        use(*m_keyPresenter);
    }
}

// Models the remote's fault. NoKeys hears nothing. With no fault, or with nothing pressed, the
// keys pass through unchanged. Any other fault latches the first key ever heard, since the
// exchange only takes while m_stuckKey holds -1, and reports that key in place of every press. For
// example, pressing 5 and then the round {9, 3} yields {5} and then {5, 5}.
std::vector<BYTE> Card::Heard(const std::vector<BYTE>& pressed) {
    if (m_remoteFault == CardSpec::RemoteFault::NoKeys) return {};
    if (m_remoteFault == CardSpec::RemoteFault::None || pressed.empty()) return pressed;
    int expected = -1;
    m_stuckKey.compare_exchange_strong(expected, pressed.front());
    return std::vector<BYTE>(pressed.size(), BYTE(m_stuckKey.load()));
}

void Card::PressKey(BYTE code) {
    // Under NoKeys the loop is empty and no receiver is called.
    for (BYTE heard : Heard({code})) WithKeyReceiver([heard](auto& receiver) { receiver.PressKey(heard); });
}

void Card::RepeatKeys(const std::vector<BYTE>& round, ULONGLONG pauseMs) {
    // A deaf receiver hears no round; an empty round still stops the rounds.
    const std::vector<BYTE> heard = Heard(round);
    // Only NoKeys turns a non-empty round into an empty one. An empty round given by the caller
    // still reaches the receiver.
    if (heard.empty() && !round.empty()) return;
    WithKeyReceiver([&](auto& receiver) { receiver.RepeatKeys(heard, pauseMs); });
}

// The old controller is destroyed before the new one is made, so two controllers never exist over
// m_bridge at once.
void Card::RefitController(const ControllerPinLayout& layout) {
    m_controller.reset();
    m_controller = std::make_unique<OnboardController>(m_bridge, layout);
}

// Output 0 sets the video route and output 1 the audio route. Any other output changes neither
// route but still marks the card as routed.
void Card::SetRoute(long output, long input, Source source) {
    if (output == 0) {
        m_videoRoute.store(input);
        m_videoSource.store(source);
    }
    if (output == 1) {
        m_audioRoute.store(input);
        m_audioSource.store(source);
    }
    m_routed.store(true);
}

// Detaches every chip from the bus under the table lock. The chips themselves are freed
// afterwards, when m_chips is destroyed.
Card::~Card() {
    std::lock_guard<std::mutex> lock(m_chipsLock);
    for (auto& [role, chip] : m_chips) m_bus.Detach(chip.get());
}

// Unknown roles throw BenchError naming the card, its instance number and the role. Nack passes
// transfer, byte and count through to the chip.
void Card::ApplyFault(const FaultSpec& fault) {
    I2CDevice* chip = Chip(fault.chip);
    if (!chip) {
        throw BenchError(std::string(FriendlyName()) + " #" + std::to_string(m_instance) + ": fault names chip \"" +
                         fault.chip + "\", which the card does not carry");
    }
    switch (fault.kind) {
    case FaultSpec::Kind::Nack: chip->NackTransfers(fault.transfer, fault.byte, fault.count); break;
    case FaultSpec::Kind::Stuck: chip->SetStuck(true); break;
    case FaultSpec::Kind::Absent: chip->SetAbsent(true); break;
    }
}

// The returned pointer stays valid only until that role is replaced or removed.
I2CDevice* Card::Chip(const std::string& role) const {
    std::lock_guard<std::mutex> lock(m_chipsLock);
    auto it = m_chips.find(role);
    return it == m_chips.end() ? nullptr : it->second.get();
}

I2CDevice* Card::AddChip(const std::string& role, std::unique_ptr<I2CDevice> chip) {
    // The bus is taken outside the chip table's lock: a transfer in progress may look a chip up.
    I2CDevice* fitted = chip.get();
    // Holds the replaced chip so it is detached and destroyed only after the lock is released.
    std::unique_ptr<I2CDevice> previous;
    {
        std::lock_guard<std::mutex> lock(m_chipsLock);
        previous = std::exchange(m_chips[role], std::move(chip));
    }
    // The replaced chip is detached before the new one is attached, so both are never on the bus
    // together.
    if (previous) m_bus.Detach(previous.get());
    try {
        m_bus.Attach(fitted);
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_chipsLock);
        m_chips.erase(role);
        throw;
    }
    return fitted;
}

// An unknown role is a no-op. The chip is moved out under the lock, then detached without it, and
// freed when removed leaves scope.
void Card::RemoveChip(const std::string& role) {
    std::unique_ptr<I2CDevice> removed;
    {
        std::lock_guard<std::mutex> lock(m_chipsLock);
        auto it = m_chips.find(role);
        if (it == m_chips.end()) return;
        removed = std::move(it->second);
        m_chips.erase(it);
    }
    m_bus.Detach(removed.get());
}

// Entries read "+role" on joining a graph and "-role" on leaving, e.g. "+capture".
void Card::NoteGraph(const char* role, bool joined) {
    std::lock_guard<std::mutex> lock(m_graphLogLock);
    m_graphLog.push_back((joined ? "+" : "-") + std::string(role));
}

std::vector<std::string> Card::GraphLog() const {
    std::lock_guard<std::mutex> lock(m_graphLogLock);
    return m_graphLog;
}

void Card::ClearGraphLog() {
    std::lock_guard<std::mutex> lock(m_graphLogLock);
    m_graphLog.clear();
}

// Only the first call does anything. The hooks are copied under the lock and run after it is
// released, so a hook may call OnUnplug or RemoveUnplugHook without deadlocking on the
// non-recursive mutex.
void Card::Unplug() {
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard<std::mutex> lock(m_hooksLock);
        if (!m_plugged.load(std::memory_order_relaxed)) return;
        m_plugged.store(false, std::memory_order_release);
        for (auto& [id, hook] : m_unplugHooks) hooks.push_back(hook);
    }
    for (auto& hook : hooks) hook();
}

// The flag is read under the same lock that Unplug uses to flip it and copy the hooks. A hook
// added before the unplug is therefore in Unplug's copy, and one added after sees the card
// unplugged and runs here at once, so each hook runs exactly once. The hook stays registered
// either way, and the id is for RemoveUnplugHook.
int Card::OnUnplug(std::function<void()> hook) {
    int id;
    bool unplugged;
    {
        std::lock_guard<std::mutex> lock(m_hooksLock);
        id = m_nextHook++;
        m_unplugHooks[id] = hook;
        unplugged = !m_plugged.load(std::memory_order_relaxed);
    }
    if (unplugged) hook();
    return id;
}

// Unknown ids are ignored. A hook already copied by a running Unplug still runs.
void Card::RemoveUnplugHook(int id) {
    std::lock_guard<std::mutex> lock(m_hooksLock);
    m_unplugHooks.erase(id);
}

}  // namespace hwsim
