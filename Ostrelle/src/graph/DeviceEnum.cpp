// The walk over the devices of a DirectShow device category.
#include "graph/DeviceEnum.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "graph/NameText.h"

namespace {

// A text property of a device's property bag. FALSE when the bag or the property cannot be read.
BOOL ReadBagText(IMoniker* moniker, LPCOLESTR property, std::wstring* text) {
    CComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
        return FALSE;
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    if (bag->Read(property, &value, nullptr) != S_OK) {
        VariantClear(&value);
        return FALSE;
    }
    BOOL read = value.vt == VT_BSTR ? TRUE : FALSE;
    if (read) *text = value.bstrVal != nullptr ? value.bstrVal : L"";
    VariantClear(&value);
    return read;
}

// The FriendlyName of a device into `name` (`size` bytes). FALSE when the property bag or the name
// cannot be read.
BOOL ReadFriendlyName(IMoniker* moniker, char* name, size_t size) {
    std::wstring text;
    if (!ReadBagText(moniker, L"FriendlyName", &text)) return FALSE;
    WideToNameText(name, size, text.c_str());
    return TRUE;
}

}  // namespace

HRESULT ForEachDevice(REFGUID category, const DeviceVisitor& visit, size_t nameSize) {
    CComPtr<ICreateDevEnum> devices;
    HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                  reinterpret_cast<void**>(&devices));
    if (FAILED(hr)) return hr;
    CComPtr<IEnumMoniker> monikers;
    hr = devices->CreateClassEnumerator(category, &monikers, 0);
    if (hr != S_OK) return hr;
    monikers->Reset();
    for (;;) {
        CComPtr<IMoniker> moniker;
        hr = monikers->Next(1, &moniker, nullptr);
        if (hr != S_OK) return hr;
        std::vector<char> name(nameSize);
        if (!ReadFriendlyName(moniker, name.data(), nameSize)) continue;
        if (visit(moniker, name.data())) return S_OK;
    }
}

std::string ReadDevicePath(IMoniker* moniker) {
    std::wstring text;
    if (moniker == nullptr || !ReadBagText(moniker, L"DevicePath", &text)) return std::string();
    // Device paths are ASCII.
    std::string path;
    for (wchar_t c : text) path += c < 0x80 ? char(c) : '?';
    return path;
}

std::string DeviceBoardOf(const std::string& devicePath) {
    const size_t interfaceClass = devicePath.rfind("#{");
    if (interfaceClass == std::string::npos || interfaceClass == 0) return std::string();
    std::string board = devicePath.substr(0, interfaceClass);
    std::transform(board.begin(), board.end(), board.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return board;
}
