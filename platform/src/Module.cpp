// The process's module, folders and environment. Paths come back with '\' separators, as the
// system's code cuts and joins them.
#include <errno.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "FileErrors.h"
#include "platform/durablefile.h"
#include "platform/runtime.h"
#include "platform/winfile.h"

using platform::files::Injected;

namespace {

// The one module of the process; its address is the module handle.
char gModule;

// Every handle this code gives out for the process is the address of gModule, so comparing a
// handle against this value is how the module is recognised.
HMODULE ProcessModule() {
    return reinterpret_cast<HMODULE>(&gModule);
}

// Uses the target of /proc/self/exe, or the invocation name if that link cannot be read, and keeps
// only the last path component.
std::string ExecutableName() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = program_invocation_name;
    return exe.filename().string();
}

std::string WindowsPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// A lone "/" is kept so the root folder stays non-empty; "/home/u//" becomes "/home/u".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Copies `text` with its terminator when it fits: returns its length. Otherwise returns the
// size it needs, terminator included, and leaves the buffer alone.
DWORD CopyOut(const std::string& text, char* buffer, DWORD size) {
    // With text "abc", size 4 copies four bytes and returns 3, while size 3 returns 4 and writes
    // nothing; a null buffer always gets the needed size.
    if (!buffer || text.size() >= size) return DWORD(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return DWORD(text.size());
}

}  // namespace

// Only a null handle or the process's own handle is accepted; the name reported is the home folder
// joined with the executable's file name.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (Injected("GetModuleFileNameA", ERROR_MOD_NOT_FOUND)) return 0;
    if (module && module != ProcessModule()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // The trailing slash is stripped first so joining with "/" never doubles it; the whole path
    // then gets backslashes.
    std::string path = WindowsPath(WithoutTrailingSlash(platform::HomeDir()) + "/" + ExecutableName());
    if (size == 0 || !fileName) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Unlike CopyOut, this returns the buffer size on truncation: an 11-character path with size 8
    // gets seven characters plus a terminator, returns 8 and sets ERROR_INSUFFICIENT_BUFFER.
    if (path.size() >= size) {
        // Cut to the buffer and terminated.
        std::memcpy(fileName, path.data(), size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    return DWORD(path.size());
}

// A null name means the process module; otherwise only the final component of the converted name
// is compared, ignoring case, against the executable name with or without ".exe", so with an
// executable "app" both "APP.EXE" and "app" match.
HMODULE GetModuleHandleA(LPCSTR name) {
    if (Injected("GetModuleHandleA", ERROR_MOD_NOT_FOUND)) return nullptr;
    if (!name) return ProcessModule();
    std::string exe = ExecutableName();
    std::string asked = std::filesystem::path(platform::NativePath(name)).filename().string();
    if (strcasecmp(asked.c_str(), exe.c_str()) == 0 || strcasecmp(asked.c_str(), (exe + ".exe").c_str()) == 0)
        return ProcessModule();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    if (Injected("GetWindowsDirectoryA", ERROR_PATH_NOT_FOUND)) return 0;
    // The folder is created before its path is returned, so callers can use it at once.
    std::string folder = WithoutTrailingSlash(platform::StateDir()) + "/windows";
    platform::MakeFoldersDurably(folder);
    return CopyOut(WindowsPath(folder), buffer, size);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    if (Injected("GetCurrentDirectoryA", ERROR_PATH_NOT_FOUND)) return 0;
    std::error_code ec;
    std::filesystem::path current = std::filesystem::current_path(ec);
    if (ec) {
        // The filesystem error code is mapped as an errno value to the matching error code.
        SetLastError(platform::files::ErrorFromErrno(ec.value()));
        return 0;
    }
    return CopyOut(WindowsPath(current.string()), buffer, size);
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    if (Injected("GetTempPathA", ERROR_PATH_NOT_FOUND)) return 0;
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) temp = "/tmp";
    // The result always ends in exactly one separator: "/tmp/" becomes "/tmp", then "/tmp/", then
    // "\tmp\".
    return CopyOut(WindowsPath(WithoutTrailingSlash(temp.string()) + "/"), buffer, size);
}

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    if (Injected("GetEnvironmentVariableA", ERROR_ENVVAR_NOT_FOUND)) return 0;
    // A null name behaves like an unset variable.
    const char* value = name ? getenv(name) : nullptr;
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    return CopyOut(value, buffer, size);
}
