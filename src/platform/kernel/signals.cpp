// The handler only writes one byte into a pipe and raises a flag: the queue does the rest when
// it next looks, outside the handler.
#include "platform/kernel/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/win/zephyr.h"

namespace platform {

namespace {

int wakePipe[2] = {-1, -1};

constexpr unsigned char kFromUser = 0x80;

void onEndSignal(int number, siginfo_t* info, void*) {
    int saved = errno;
    // A code of zero or below: a process sent it (kill, sigqueue), not the kernel for a
    // terminal's interrupt or hang-up.
    bool fromUser = info && info->si_code <= 0 && (info->si_uid == getuid() || info->si_uid == 0);
    unsigned char record = static_cast<unsigned char>(number) | (fromUser ? kFromUser : 0);
    // Only a flood of signals that the queue has not yet taken fills the pipe; the record is lost.
    ssize_t written = write(wakePipe[1], &record, 1);
    (void)written;
    endSignalPending = 1;
    errno = saved;
}

}  // namespace

volatile sig_atomic_t endSignalPending = 0;

int signalWakeFd() { return wakePipe[0]; }

bool takeEndSignal(EndSignal& s) {
    if (!endSignalPending) return false;
    // Lowered before the read: a signal that comes after it raises it again.
    endSignalPending = 0;
    unsigned char record;
    if (read(wakePipe[0], &record, 1) != 1) return false;
    endSignalPending = 1;  // more may wait
    s.number = record & ~kFromUser;
    s.fromUser = (record & kFromUser) != 0;
    return true;
}

}  // namespace platform

void ZephyrCatchEndSignals(void) {
    if (platform::wakePipe[0] >= 0 || pipe2(platform::wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa {};
    sa.sa_sigaction = platform::onEndSignal;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigset_t ours;
    sigemptyset(&ours);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(number, &sa, nullptr);
        sigaddset(&ours, number);
    }
    // A starter that held them back until the program can take them (blocked across the exec):
    // one sent in the meantime is taken now.
    sigprocmask(SIG_UNBLOCK, &ours, nullptr);
}
