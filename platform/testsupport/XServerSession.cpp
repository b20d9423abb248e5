/*
 * Gives tests a second Xlib connection to the fixture's Xvfb, beside the program's own X11
 * display. Start reads the display name from files named after PELVATRO_TEST_XVFB, opens the
 * connection, requires XTest and starts the platform X11 display. Every other method uses the
 * connection Start opened, so Start comes first. Input calls fake XTest events and XSync before
 * returning, so the events are at the server by then. RunInChild runs a session in a forked child
 * and collects its stderr and exit code, and Await turns a polled condition into a step of a
 * TestOperator with a real-time deadline.
 */
#include "XServerSession.h"

#include <sys/wait.h>
#include <unistd.h>

// gtest before Xlib, whose macros (None, Bool) its templates would meet.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <fstream>

#include "platform/display.h"

namespace testsupport {

namespace {

// A missing file and an empty first line both give "", which Start reads as "no display".
std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Row-major: pixel (c, y) sits at index y * width + c. For width 2, height 3, pixel (1, 2) is
// entry 5 of 6. Only the low 24 bits are kept. A failed XGetImage gives an empty vector.
std::vector<uint32_t> ReadPixels(::Display* x, Window window, int left, int top, int width, int height) {
    std::vector<uint32_t> out;
    XImage* image = XGetImage(x, window, left, top, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return out;
    out.reserve(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int c = 0; c < width; ++c) out.push_back(uint32_t(XGetPixel(image, c, y)) & 0xFFFFFF);
    XDestroyImage(image);
    return out;
}

// Asks only for a UTF8_STRING value of up to 1024 32-bit units. With format 8, count is the byte
// length. The title is empty when nothing comes back.
std::string Title(::Display* x, Window w) {
    Atom name = XInternAtom(x, "_NET_WM_NAME", False), utf8 = XInternAtom(x, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(x, w, name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

}  // namespace

// The platform display is stopped before this session's own connection closes.
XServerSession::~XServerSession() {
    platform::StopDisplay();
    if (m_x) XCloseDisplay(m_x);
}

bool XServerSession::Start(std::string* why) {
    const char* state = getenv("PELVATRO_TEST_XVFB");
    if (!state) {
        *why = "no X server fixture (run through ctest)";
        return false;
    }
    std::string display = ReadLine(std::string(state) + ".display");
    if (display.empty()) {
        // The fixture leaves .display empty when its server did not start, and may say why in
        // .reason.
        std::string reason = ReadLine(std::string(state) + ".reason");
        *why = reason.empty() ? "Xvfb did not start" : reason;
        return false;
    }
    setenv("DISPLAY", display.c_str(), 1);
    int event = 0, error = 0, major = 0, minor = 0;
    m_x = XOpenDisplay(display.c_str());
    // Every input method needs XTest, so a server without it counts as unusable.
    if (!m_x || !XTestQueryExtension(m_x, &event, &error, &major, &minor)) {
        *why = "the X server " + display + " cannot be opened or has no XTest";
        return false;
    }
    platform::StartDisplay(platform::DisplayKind::X11);
    platform::Display* d = platform::CurrentDisplay();
    // StartDisplay can leave no display or another kind current, so the kind is checked.
    if (!d || d->Kind() != platform::DisplayKind::X11) {
        *why = "the X11 display did not start on " + display;
        return false;
    }
    return true;
}

XWindowId XServerSession::Find(const std::string& title) const {
    Window root = DefaultRootWindow(m_x), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Only direct children of the root are searched, in XQueryTree's bottom-to-top order. The
    // first viewable one with the title wins.
    if (!XQueryTree(m_x, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(m_x, children[i], &a) && a.map_state == IsViewable && Title(m_x, children[i]) == title)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

POINT XServerSession::Origin(Window window) const {
    int x = 0, y = 0;
    Window child = 0;
    // The window's (0,0) in root coordinates. The call's result is ignored, so a failure gives
    // (0,0).
    XTranslateCoordinates(m_x, window, DefaultRootWindow(m_x), 0, 0, &x, &y, &child);
    return POINT{x, y};
}

SIZE XServerSession::ScreenSize() const {
    return SIZE{DisplayWidth(m_x, DefaultScreen(m_x)), DisplayHeight(m_x, DefaultScreen(m_x))};
}

long XServerSession::WindowManagerFunctions(Window window) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(m_x, window, XInternAtom(m_x, "_MOTIF_WM_HINTS", False), 0, 5, False, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    const long* hints = reinterpret_cast<long*>(data);
    // Bit 1 of the flags word says the functions word is set. The result is -1 when the property
    // is missing, is not format 32, has fewer than two entries, or lacks that bit.
    const long functions = data && format == 32 && count >= 2 && (hints[0] & 1) ? hints[1] : -1;
    if (data) XFree(data);
    return functions;
}

// Goes through the title, so windows sharing a title resolve to whichever Find meets first.
XWindowId XServerSession::Of(HWND topLevel) const {
    char text[512] = {};
    ::GetWindowTextA(topLevel, text, sizeof text);
    return Find(text);
}

void XServerSession::MoveTo(int x, int y) {
    XTestFakeMotionEvent(m_x, DefaultScreen(m_x), x, y, CurrentTime);
    XSync(m_x, False);
}

void XServerSession::Press(unsigned button) {
    XTestFakeButtonEvent(m_x, button, True, CurrentTime);
    XSync(m_x, False);
}

void XServerSession::Release(unsigned button) {
    XTestFakeButtonEvent(m_x, button, False, CurrentTime);
    XSync(m_x, False);
}

void XServerSession::Click(int x, int y) {
    MoveTo(x, y);
    Press();
    Release();
}

// Modifiers go down before the key and come up in reverse order.
void XServerSession::Key(unsigned long keysym, bool shift, bool alt) {
    KeyCode shiftKey = XKeysymToKeycode(m_x, XK_Shift_L), altKey = XKeysymToKeycode(m_x, XK_Alt_L);
    KeyCode key = XKeysymToKeycode(m_x, keysym);
    if (shift) XTestFakeKeyEvent(m_x, shiftKey, True, CurrentTime);
    if (alt) XTestFakeKeyEvent(m_x, altKey, True, CurrentTime);
    XTestFakeKeyEvent(m_x, key, True, CurrentTime);
    XTestFakeKeyEvent(m_x, key, False, CurrentTime);
    if (alt) XTestFakeKeyEvent(m_x, altKey, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(m_x, shiftKey, False, CurrentTime);
    XSync(m_x, False);
}

void XServerSession::KeyReleasedElsewhere(unsigned long keysym, XWindowId window) {
    KeyCode key = XKeysymToKeycode(m_x, keysym);
    Window focus = None;
    int revert = RevertToNone;
    XGetInputFocus(m_x, &focus, &revert);
    XSetInputFocus(m_x, window, RevertToNone, CurrentTime);
    XTestFakeKeyEvent(m_x, key, True, CurrentTime);
    // The sync delivers the press to `window` before focus moves to None. The release then reaches
    // no window, and the saved focus is put back.
    XSync(m_x, False);
    XSetInputFocus(m_x, None, RevertToNone, CurrentTime);
    XTestFakeKeyEvent(m_x, key, False, CurrentTime);
    XSync(m_x, False);
    XSetInputFocus(m_x, focus, revert, CurrentTime);
    XSync(m_x, False);
}

// The control's centre relative to its top-level's outer rectangle, placed at the X window's
// origin. Example: control left/right 110/150, top-level left 100, origin x 200 gives 200 + 130 -
// 100 = 230.
POINT XServerSession::CentreOf(HWND control) const {
    HWND top = control;
    while (::GetParent(top)) top = ::GetParent(top);
    RECT r, t;
    ::GetWindowRect(control, &r);
    ::GetWindowRect(top, &t);
    POINT origin = Origin(Of(top));
    return POINT{origin.x + (r.left + r.right) / 2 - t.left, origin.y + (r.top + r.bottom) / 2 - t.top};
}

void XServerSession::AskToClose(Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(m_x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(m_x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // An empty event mask sends the event to the client that created the window.
    XSendEvent(m_x, window, False, NoEventMask, &e);
    XSync(m_x, False);
}

std::vector<uint32_t> XServerSession::Pixels(Window window, int width, int height) const {
    return ReadPixels(m_x, window, 0, 0, width, height);
}

std::vector<uint32_t> XServerSession::ScreenPixels(const RECT& area) const {
    return ReadPixels(m_x, DefaultRootWindow(m_x), area.left, area.top, area.right - area.left, area.bottom - area.top);
}

void XServerSession::KillClientOf(Window window) {
    // XKillClient ends the connection of the client that created the window.
    XKillClient(m_x, window);
    XSync(m_x, False);
}

void XServerSession::Destroy(Window window) {
    XDestroyWindow(m_x, window);
    XSync(m_x, False);
}

ChildRun RunInChild(const std::function<int(XServerSession& x)>& body) {
    int err[2];
    ChildRun run;
    // Without a pipe there is no child, and the run keeps exit code -1.
    if (pipe(err) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], STDERR_FILENO);
        XServerSession x;
        std::string why;
        // _exit skips the parent's copied atexit handlers and static destructors. The exit code is
        // 77 when no server could be used.
        _exit(x.Start(&why) ? body(x) : 77);
    }
    close(err[1]);
    char buffer[512];
    // Reading to end-of-file before waitpid keeps a child that writes more than the pipe holds
    // from blocking forever.
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, size_t(n));
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

void Await(platform::TestOperator& op, std::function<bool()> ready, const char* what, std::function<void()> step,
           int seconds) {
    // Both lambdas outlive this call and share these values, hence the shared ownership.
    auto deadline = std::make_shared<std::chrono::steady_clock::time_point>();
    // What the last look saw: a condition on pixels that held may no longer hold a moment later.
    auto held = std::make_shared<bool>(false);
    // The deadline is set when op reaches this step, not when Await is called.
    op.Then([deadline, seconds] { *deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds); });
    // Polls until ready holds or the deadline passes, keeping ready's last answer so the check
    // judges the same look that ended the wait.
    op.When([=] { return (*held = ready()) || std::chrono::steady_clock::now() > *deadline; },
            [=] {
                EXPECT_TRUE(*held) << "never came: " << what;
                if (step) step();
            });
}

}  // namespace testsupport
