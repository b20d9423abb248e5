// Files made durable: see platform/durablefile.h.
#include "platform/durablefile.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

std::atomic<bool> g_recording{false};

// What a temporary's name ends in.
const char kTemporary[] = ".new";

std::mutex& RecorderLock() {
    static auto* m = new std::mutex;
    return *m;
}

FileCallRecorder& Recorder() {
    static auto* r = new FileCallRecorder;
    return *r;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameIn(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process number in `name` when it is `stem`, a dot, a process, a dash, a count and
// `suffix`, as NameBeside makes them; 0 for any other name.
pid_t MakerOf(const std::string& name, const std::string& stem, const std::string& suffix) {
    if (name.size() < stem.size() + suffix.size() + 4 || name.compare(0, stem.size(), stem) != 0 ||
        name[stem.size()] != '.' || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return 0;
    }
    const std::string middle = name.substr(stem.size() + 1, name.size() - stem.size() - 1 - suffix.size());
    const size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size() || dash > 9) return 0;
    if (middle.find_first_not_of("0123456789-") != std::string::npos || middle.find('-', dash + 1) != std::string::npos)
        return 0;
    return pid_t(std::atol(middle.substr(0, dash).c_str()));
}

// A process that may still finish what it began: one that is there, whoever's it is.
bool Alive(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// A file system that cannot sync a folder (EINVAL) keeps its entries by other means.
bool SyncFolder(const std::string& folder) {
    RecordFileCall("sync-folder", folder);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Closes `fd` keeping the errno of what failed before.
void CloseKeepingError(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
}

}  // namespace

void RecordFileCalls(FileCallRecorder recorder) {
    std::lock_guard<std::mutex> lock(RecorderLock());
    g_recording.store(bool(recorder), std::memory_order_release);
    Recorder() = std::move(recorder);
}

void RecordFileCall(const char* call, const std::string& path, const std::string& to) {
    if (!g_recording.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(RecorderLock());
    if (Recorder()) Recorder()(std::string(call) + " " + path + (to.empty() ? "" : " " + to));
}

bool SyncFolderOf(const std::string& path) { return SyncFolder(FolderOf(path)); }

// The data and what is needed to read it back (its size); a changed time alone is not waited for.
bool SyncFile(int fd, const std::string& path) {
    RecordFileCall("sync", path);
    return ::fdatasync(fd) == 0;
}

bool SyncFileAndFolder(int fd, const std::string& path) { return SyncFile(fd, path) && SyncFolderOf(path); }

std::string NameBeside(const std::string& path, const char* suffix) {
    static std::atomic<unsigned> s_count{0};
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(++s_count) + suffix;
}

bool ReplaceDurably(const std::string& replacement, const std::string& replaced, mode_t mode) {
    struct stat old {};
    const bool exists = ::stat(replaced.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists) {
        if (S_ISDIR(old.st_mode)) {
            errno = EISDIR;
            return false;
        }
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            errno = EACCES;
            return false;
        }
        if (old.st_nlink > 1) {
            errno = EMLINK;
            return false;
        }
    }
    const int fd = ::open(replacement.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // The owner and group where the process may give them, else the group alone.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd, uid_t(-1), old.st_gid);
    }
    if (::fchmod(fd, exists ? old.st_mode & 07777 : mode) != 0 || !SyncFile(fd, replacement)) {
        CloseKeepingError(fd);
        return false;
    }
    ::close(fd);
    RecordFileCall("rename", replacement, replaced);
    if (::rename(replacement.c_str(), replaced.c_str()) != 0) return false;
    return SyncFolderOf(replaced);
}

bool MakeFoldersDurably(const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT || folder.empty()) return false;
    const std::string parent = FolderOf(folder);
    if (parent != folder && !MakeFoldersDurably(parent)) return false;
    if (::mkdir(folder.c_str(), 0777) != 0) {
        // Made by someone else meanwhile: in its parent once that is synced.
        if (errno != EEXIST || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    return SyncFolder(parent);
}

void RemoveLeftTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path), stem = NameIn(path);
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) return;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        const pid_t maker = MakerOf(name, stem, kTemporary);
        const std::string left = folder + "/" + name;
        struct stat st {};
        // Only a plain file of this user's, of a process that is gone: never a link, nor a file
        // another user or a live process holds.
        if (maker <= 0 || Alive(maker) || ::lstat(left.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            continue;
        }
        if (::unlink(left.c_str()) == 0) {
            PlatformTrace("platform: removed %s, left by process %d, which is gone\n", left.c_str(), int(maker));
        }
    }
    ::closedir(entries);
}

bool WriteFileDurably(const std::string& path, const void* data, size_t size, mode_t mode) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = NameBeside(path, kTemporary);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    RecordFileCall("write", temporary);
    const bool written = WriteAll(fd, static_cast<const char*>(data), size);
    CloseKeepingError(fd);
    if (written && ReplaceDurably(temporary, path, mode)) return true;
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
}

}  // namespace platform
