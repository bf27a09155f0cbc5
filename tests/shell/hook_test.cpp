// The F1 hook of dialog boxes.
#include <gtest/gtest.h>

#include "shell/skeleton.h"
#include "shell/state.h"

namespace {

LRESULT CALLBACK plainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

int earlierHookCalls;
// Stands for the hook installed before ours. Its 7 differs from the 0 and 1 the help hook gives
// itself, so the result alone shows who answered.
LRESULT CALLBACK earlierHook(int code, WPARAM, LPARAM) {
    ++earlierHookCalls;
    return 7;
}

// Sets by hand the globals the hook works with, its message number and the earlier hook, so the
// hook can be called directly without running a dialog.
class HelpHook : public testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = plainProc;
            wc.lpszClassName = "HookTestWindow";
            registered = RegisterClass(&wc);
        }
        dialog = CreateWindowEx(0, "HookTestWindow", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        group = CreateWindowEx(0, "HookTestWindow", "", WS_CHILD, 5, 5, 50, 50, dialog, nullptr, nullptr, nullptr);
        // The control sits two levels below the dialog, so a hook that looked only at the direct
        // parent would post to the group.
        control = CreateWindowEx(0, "HookTestWindow", "", WS_CHILD, 5, 5, 20, 20, group, nullptr, nullptr, nullptr);
        MyHelpMessage = RegisterWindowMessage("ScreenSaver.ZEPHYR");
        fnNextMsgFilterHookFunc = earlierHook;
        earlierHookCalls = 0;
    }
    void TearDown() override {
        // Destroying the dialog takes the group and the control with it, which the window count
        // below relies on.
        DestroyWindow(dialog);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        EXPECT_EQ(ZephyrLiveObjects(ZK_WINDOW), 0);
    }
    // Takes every help message off the queue but counts only those addressed to h, so a second
    // call finds nothing left from before.
    int helpMessagesFor(HWND h) {
        int n = 0;
        MSG m;
        while (PeekMessage(&m, nullptr, MyHelpMessage, MyHelpMessage, PM_REMOVE)) n += m.hwnd == h;
        return n;
    }
    HWND dialog, group, control;
};

}  // namespace

TEST_F(HelpHook, F1OnANestedControlReachesTheDialog) {
    MSG msg{control, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    // The result 1 tells the dialog's loop that the key is used up; the help message itself is
    // posted and waits in the queue.
    EXPECT_EQ(HelpMessageFilterHookFunction(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&msg)), 1);
    EXPECT_EQ(helpMessagesFor(dialog), 1);
    EXPECT_EQ(earlierHookCalls, 0);
}

TEST_F(HelpHook, F1WithoutAWindowIsConsumedAndPostsNothing) {
    MSG msg{nullptr, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_EQ(HelpMessageFilterHookFunction(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&msg)), 1);
    // A message posted to a null window would land in the thread's own queue with a null handle,
    // so this count would catch it.
    EXPECT_EQ(helpMessagesFor(nullptr), 0);
}

TEST_F(HelpHook, OtherDialogMessagesAndNegativeCodesGoToTheEarlierHook) {
    // VK_F1 + 1 is F2, a key the hook has no use for.
    MSG key{control, WM_KEYDOWN, VK_F1 + 1, 0, 0, {0, 0}};
    EXPECT_EQ(HelpMessageFilterHookFunction(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&key)), 7);
    MSG f1{control, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    // By the rule for hooks, a negative code is passed on without looking at the message, so even
    // F1 goes to the earlier hook.
    EXPECT_EQ(HelpMessageFilterHookFunction(-1, 0, reinterpret_cast<LPARAM>(&f1)), 7);
    EXPECT_EQ(earlierHookCalls, 2);
    EXPECT_EQ(helpMessagesFor(dialog), 0);
}

TEST_F(HelpHook, OtherModalLoopsNeitherConsumeNorPassOn) {
    // The same F1 that a dialog box would use gives 0 here, leaving the key to the loop that
    // asked, and the earlier hook is not called.
    MSG f1{control, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    for (int code : {MSGF_MESSAGEBOX, MSGF_MENU, MSGF_SCROLLBAR})
        EXPECT_EQ(HelpMessageFilterHookFunction(code, 0, reinterpret_cast<LPARAM>(&f1)), 0);
    EXPECT_EQ(earlierHookCalls, 0);
    EXPECT_EQ(helpMessagesFor(dialog), 0);
}
