// Dialogs driven through the headless display: modal loops, EndDialog, timers under a message
// box, dialog keys, subclassing, owner drawing, data exchange and messages from worker threads.
#include <gtest/gtest.h>

#include <atomic>

#include "afxcmn.h"
#include "platform/runtime.h"
#include "platform/testoperator.h"
#include "platform/TestThread.h"

namespace {

constexpr UINT kMainDialog = 9001;
constexpr UINT kPage = 9002;
constexpr UINT kInner = 9003;

// Registers the templates so every test in this file can build its dialogs. The progress bar 1014
// lacks WS_VISIBLE, so it starts hidden. Button 1052 is owner-drawn and routed to OnFail. kPage is
// a child page and kInner a small popup holding only OK.
const AfxResourceRegistrar kResources({
    {kMainDialog, "Main", 0, 0, 200, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU,
     {{1013, "Static", "ready", 10, 5, 150, 12, WS_VISIBLE | SS_LEFT, 0},
      {1014, PROGRESS_CLASS, "", 10, 20, 150, 8, 0, 0},
      {IDOK, "Button", "OK", 30, 60, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
      {IDCANCEL, "Button", "Cancel", 100, 60, 40, 14, WS_VISIBLE | WS_TABSTOP, 0},
      {1050, "Edit", "17", 10, 40, 40, 12, WS_VISIBLE | ES_READONLY, 0},
      {1052, "Button", "FAIL", 150, 60, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0}}},
    {kPage, "", 0, 0, 180, 60, WS_CHILD,
     {{1053, "Button", "PASS", 10, 10, 40, 14, WS_VISIBLE | WS_TABSTOP, 0},
      {IDOK, "Button", "page OK", 60, 10, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0}}},
    {kInner, "Inner", 0, 0, 100, 50, WS_POPUP | WS_CAPTION,
     {{IDOK, "Button", "OK", 30, 20, 40, 14, WS_VISIBLE | WS_TABSTOP, 0}}},
});

// Opened from MainDialog::OnInitDialog when runInner is set, so that a second modal loop runs
// inside the first.
class InnerDialog : public CDialog {
public:
    InnerDialog(CWnd* parent) : CDialog(kInner, parent) {}
};

// Dialog built from kMainDialog that records what happens to it. Its flags are set by a test
// before DoModal, and its counters and lists are read after DoModal returns.
class MainDialog : public CDialog {
public:
    MainDialog() : CDialog(kMainDialog) {}
    // Calls the base first, then counts the call. With endInInit, the dialog ends before its modal
    // loop starts, so DoModal returns 77 and no queued step runs. With runInner, the nested
    // DoModal runs here during initialization and its result is kept in innerResult.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ++initCount;
        if (endInInit) EndDialog(77);
        if (runInner) {
            InnerDialog inner(this);
            innerResult = int(inner.DoModal());
        }
        return TRUE;
    }
    // Keeps each timer id in arrival order, so tests can count ticks and check which id fired.
    afx_msg void OnTimer(UINT_PTR id) {
        ticks.push_back(int(id));
        CDialog::OnTimer(id);
    }
    // Handles the private message 0x428 that worker threads post, keeping each parameter pair in
    // arrival order.
    afx_msg LRESULT OnProgress(WPARAM wParam, LPARAM lParam) {
        received.emplace_back(wParam, lParam);
        return 0;
    }
    afx_msg void OnFail() { ++fails; }

    bool endInInit = false;
    bool runInner = false;
    int initCount = 0;
    int innerResult = 0;
    int fails = 0;
    std::vector<int> ticks;
    std::vector<std::pair<WPARAM, LPARAM>> received;

    DECLARE_MESSAGE_MAP()
};

// Routes WM_TIMER, message 0x428 and BN_CLICKED from control 1052 to the handlers above.
BEGIN_MESSAGE_MAP(MainDialog, CDialog)
    ON_WM_TIMER()
    ON_MESSAGE(0x428, OnProgress)
    ON_BN_CLICKED(1052, OnFail)
END_MESSAGE_MAP()

class DialogTest : public testing::Test {
protected:
    // Drives the modal loops. Steps queued with Then run from inside a running modal loop, and
    // each When step runs once its condition is seen true.
    platform::TestOperator op;
};

// The step reads the status label and checks that the bar without WS_VISIBLE is hidden. It then
// clicks the owner-drawn button (one fail) and Cancel, which makes DoModal return IDCANCEL and
// leaves m_hWnd null.
TEST_F(DialogTest, OperatorStepsReadAndPressControlsOfTheModalDialog) {
    MainDialog dialog;
    std::string status;
    op.Then([&] {
        status = op.Text(1013);
        EXPECT_TRUE(op.IsVisible(1013));
        EXPECT_FALSE(op.IsVisible(1014));
        EXPECT_EQ(op.Text(1050), "17");
        EXPECT_TRUE(op.Click(1052));
        EXPECT_TRUE(op.Click(IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(status, "ready");
    EXPECT_EQ(dialog.fails, 1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogTest, EndDialogInOnInitDialogReturnsWithoutEnteringTheLoop) {
    MainDialog dialog;
    dialog.endInInit = true;
    bool stepRan = false;
    op.Then([&] { stepRan = true; });
    EXPECT_EQ(dialog.DoModal(), 77);
    EXPECT_EQ(dialog.initCount, 1);
    // No modal loop was entered, so the queued step never ran.
    EXPECT_FALSE(stepRan);
}

TEST_F(DialogTest, QuitEndsTheInnermostLoopAndThenTheOuterOne) {
    MainDialog dialog;
    dialog.runInner = true;
    op.Then([&] {
        // This step runs in the inner dialog's loop, whose active window has the five-character
        // caption.
        EXPECT_EQ(::GetWindowTextLengthA(op.ActiveWindow()), 5);  // "Inner"
        ::PostQuitMessage(3);
    });
    // The quit ends the inner loop with -1 and then the outer loop with -1.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.innerResult, -1);
    MSG msg;
    // The WM_QUIT with exit code 3 is still queued after both loops end.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(DialogTest, TimersKeepRunningUnderAMessageBox) {
    MainDialog dialog;
    int answer = 0;
    op.Then([&] {
        // Timer 0 at 50 ms is set before the box opens, so its ticks must reach OnTimer while
        // MessageBox runs its own loop.
        dialog.SetTimer(0, 50, nullptr);
        answer = dialog.MessageBox("是否使用补丁?", "Pelvatro", MB_YESNO);
        dialog.KillTimer(0);
        dialog.EndDialog(IDOK);
    });
    op.When([&] { return op.MessageBoxOpen(); }, [&] {
        EXPECT_EQ(op.Text(IDC_STATIC), "是否使用补丁?");
        // Item 0 of the box's system menu is its Close, which is greyed for MB_YESNO because that
        // box has no cancel answer.
        CMenu* menu = CWnd::FromHandle(op.ActiveWindow())->GetSystemMenu(FALSE);
        EXPECT_TRUE(menu && (menu->Items().at(0).flags & MF_GRAYED)) << "a box without Cancel greys its Close";
    });
    // Answering No only after three ticks shows that the box's loop dispatched them.
    op.When([&] { return dialog.ticks.size() >= 3; }, [&] { EXPECT_TRUE(op.AnswerMessageBox(IDNO)); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(answer, IDNO);
    EXPECT_GE(dialog.ticks.size(), 3u);
    EXPECT_EQ(dialog.ticks.front(), 0);
    ASSERT_EQ(op.MessageBoxes().size(), 1u);
    EXPECT_EQ(op.MessageBoxes()[0].text, "是否使用补丁?");
    EXPECT_EQ(op.MessageBoxes()[0].answer, IDNO);
}

// Each box: its Close live only where a cancel answer is, inside the screen with every line of
// its text however long, the icon its type asks for, and answered by its key.
TEST_F(DialogTest, MessageBoxesOfferCloseWhereTheyCancelLieOnTheScreenAndAnswerByTheirKeys) {
    // A long line with 48 'd' characters, used twice in the last row to check wrapping and that
    // the box still fits on the screen.
    const std::string record = "测试记录没有写入 /home/station/" + std::string(48, 'd') + "/Pass.txt，请记下本次结果。";
    struct Row {
        UINT type;
        std::string text;
        bool closeGrey;
        UINT key;
        int answer;
    } rows[] = {{MB_YESNO, "是否使用补丁?", true, 'N', IDNO},
                {MB_YESNOCANCEL, "是否使用补丁?", false, 'Y', IDYES},
                {MB_OKCANCEL, "是否使用补丁?", false, VK_ESCAPE, IDCANCEL},
                {MB_OK | MB_ICONERROR, record + "\n" + record, false, VK_RETURN, IDOK}};
    // Each row uses a fresh dialog. The When step checks Close greying, placement within 1024 by
    // 768, that the wrapped text fits the label, and that icon control 20 exists only for
    // MB_ICONERROR. It then presses the row's key.
    for (const Row& row : rows) {
        MainDialog dialog;
        int answer = 0;
        op.Then([&] {
            answer = dialog.MessageBox(row.text.c_str(), "Pelvatro", row.type);
            dialog.EndDialog(IDOK);
        });
        op.When([&] { return op.MessageBoxOpen(); }, [&] {
            HWND box = op.ActiveWindow();
            CMenu* menu = CWnd::FromHandle(box)->GetSystemMenu(FALSE);
            EXPECT_EQ(menu && (menu->Items().at(0).flags & MF_GRAYED), row.closeGrey) << row.text;
            RECT r{};
            ::GetWindowRect(box, &r);
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 1024 && r.bottom <= 768) << "on the screen";
            HWND label = ::GetDlgItem(box, IDC_STATIC);
            RECT inside{}, text{};
            ::GetClientRect(label, &inside);
            text.right = inside.right;
            HDC dc = ::GetDC(label);
            SelectObject(dc, HGDIOBJ(::SendMessageA(label, WM_GETFONT, 0, 0)));
            // With only right set, DT_CALCRECT measures the wrapped height at the label's width in
            // the label's own font; that height must not exceed the label's client height.
            EXPECT_LE(DrawTextA(dc, row.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX), inside.bottom)
                << "every line of the text in the box";
            ::ReleaseDC(label, dc);
            EXPECT_EQ(::GetDlgItem(box, 20) != nullptr, (row.type & MB_ICONERROR) != 0) << "the icon asked for";
            op.PressKey(row.key);
        });
        // Runs after the key press. If the box is still up, it records a failure and answers the
        // box so DoModal can still return.
        op.Then([&] {
            if (!op.MessageBoxOpen()) return;
            ADD_FAILURE() << "the key left the box open: " << row.text;
            op.AnswerMessageBox(row.answer);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(answer, row.answer) << row.text;
    }
}

// The queued No answers the first box. The second box has no queued answer, still returns IDOK,
// and both boxes are recorded in order.
TEST_F(DialogTest, QueuedAnswersAnswerMessageBoxesWithoutShowingThem) {
    op.AnswerNextMessageBox(IDNO);
    EXPECT_EQ(::MessageBoxA(nullptr, "Question", "Pelvatro", MB_YESNO), IDNO);
    EXPECT_EQ(::MessageBoxA(nullptr, "没有找到可用设备!", "Pelvatro", MB_OK), IDOK);
    ASSERT_EQ(op.MessageBoxes().size(), 2u);
    EXPECT_EQ(op.MessageBoxes()[1].text, "没有找到可用设备!");
}

TEST_F(DialogTest, PrivateMessagesFromWorkerThreadsArriveWithTheirParameters) {
    MainDialog dialog;
    std::vector<platform::test::TestThread> workers;
    op.Then([&] {
        HWND target = dialog.m_hWnd;
        for (int t = 0; t < 4; ++t) {
            // 0xFFFF0000 shifted left by 16 is 0xFFFF00000000, so wParam checks that bits above 32
            // arrive intact, with the thread number added. lParam counts from 1 to 50.
            workers.emplace_back([target, t] {
                for (int i = 1; i <= 50; ++i) ::PostMessageA(target, 0x428, WPARAM(0xFFFF0000ull << 16) + t, LPARAM(i));
            });
        }
        // Joining inside the step holds this loop until all 200 messages are posted.
        for (auto& w : workers) w.Join();
    });
    // Ends the dialog once all 4 × 50 messages have been handled.
    op.When([&] { return dialog.received.size() == 200; }, [&] { dialog.EndDialog(IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    std::vector<int> last(4, 0);
    // Threads may interleave, but each sender's lParam must rise by one from 1, so one thread's
    // messages keep their posting order.
    for (auto [w, l] : dialog.received) {
        int t = int(w - (WPARAM(0xFFFF0000ull << 16)));
        ASSERT_GE(t, 0);
        ASSERT_LT(t, 4);
        EXPECT_EQ(l, last[t] + 1);  // in order per sender
        last[t] = int(l);
    }
}

TEST_F(DialogTest, MessageBoxDisablesTheActiveWindowOfItsThreadWhileItIsUp) {
    MainDialog dialog;
    int answer = 0;
    op.Then([&] {
        // AfxMessageBox is owned by the active dialog. The dialog is disabled while the box is up
        // and enabled again once the box returns.
        answer = AfxMessageBox("没有找到可用设备!");
        EXPECT_TRUE(dialog.IsWindowEnabled()) << "enabled again when the box is gone";
        dialog.EndDialog(IDOK);
    });
    op.When([&] { return op.MessageBoxOpen(); },
            [&] {
                EXPECT_FALSE(dialog.IsWindowEnabled()) << "its owner is disabled while the box is up";
                EXPECT_EQ(::GetWindow(op.ActiveWindow(), GW_OWNER), dialog.m_hWnd);
                EXPECT_TRUE(op.AnswerMessageBox(IDOK));
            });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(answer, IDOK);
}

TEST_F(DialogTest, MessageBoxOfAnotherThreadShowsOverTheDialogAndTakesTheKeys) {
    MainDialog dialog;
    const DWORD ui = ::GetCurrentThreadId();
    struct Worker {
        HWND notify = nullptr;
        int answer = 0;
    } worker;
    HANDLE thread = nullptr;
    op.Then([&] {
        worker.notify = dialog.m_hWnd;
        // The worker shows an unowned box, then posts WM_NULL so the dialog's loop gets a message
        // after the box is answered.
        thread = ::CreateThread(
            nullptr, 0,
            [](LPVOID p) -> DWORD {
                auto* w = static_cast<Worker*>(p);
                w->answer = ::MessageBoxA(nullptr, "第1路 烧写失败", "Pelvatro", MB_OK);
                ::PostMessageA(w->notify, WM_NULL, 0, 0);
                return 0;
            },
            &worker, 0, nullptr);
    });
    // Seen from the dialog's own thread: the worker's box is the active window.
    op.When([&] { return ::GetCurrentThreadId() == ui && op.MessageBoxOpen(); },
            [&] {
                EXPECT_EQ(op.Text(IDC_STATIC), "第1路 烧写失败");
                op.SendKey(VK_ESCAPE);  // closes the box, never the dialog below it
            });
    // Both conditions hold only on the dialog's thread. A zero timeout just polls whether the
    // worker has ended.
    op.When([&] { return ::GetCurrentThreadId() == ui && ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; },
            [&] { dialog.EndDialog(IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Escape on an MB_OK box answers IDOK.
    EXPECT_EQ(worker.answer, IDOK);
    ::CloseHandle(thread);
}

}  // namespace
